/*
 * Reads and writes whole files for the tests and builds the bytes they expect in them.
 * StoredString puts a length prefix before a text with the help of the smaller builders, and
 * StoredHeader applies it to a fixed text. The encoding is spelled out here without using the
 * archive class, so comparing the two is a real check.
 */
#include "Bytes.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

Bytes ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes joined;
    for (const auto& part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

Bytes LittleEndian32(int value)
{
    // Unsigned, so that the shifts work on the plain bit pattern: -1 gives four FF bytes.
    const auto bits = static_cast<unsigned>(value);
    return {static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
            static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 24)};
}

Bytes TextBytes(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

Bytes StoredString(const std::string& text)
{
    const size_t length = text.size();
    Bytes prefix;
    // 254 gives FE and 255 gives FF FF 00.
    if (length < 255) {
        prefix = {static_cast<unsigned char>(length)};
    } else if (length < 0xFFFE) {
        prefix = {0xFF, static_cast<unsigned char>(length),
                  static_cast<unsigned char>(length >> 8)};
    } else {
        prefix = Concat({{0xFF, 0xFF, 0xFF}, LittleEndian32(static_cast<int>(length))});
    }
    return Concat({prefix, TextBytes(text)});
}

Bytes StoredHeader()
{
    // 46 + 53 + 150 characters make 249, which still fits the one-byte prefix F9.
    const std::string text = std::string("     IMPORTANT: Do not modify any contents of ") +
                             "this file, or user data can be permanently corrupted." +
                             std::string(150, ' ');
    return StoredString(text);
}
