#pragma once

#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;

Bytes ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const Bytes& bytes);

// Joins byte runs: Concat({{0x01, 0x41}, LittleEndian32(1)}).
Bytes Concat(std::initializer_list<Bytes> parts);
Bytes LittleEndian32(int value);
Bytes TextBytes(const std::string& text);
// A length-prefixed string as the data file holds it.
Bytes StoredString(const std::string& text);
// The data file's fixed 250 leading bytes: F9 and the header text.
Bytes StoredHeader();
