#pragma once

// What the import fuzzers check of any bytes read as an inventory to import:
// - reading never crashes, and holds no more memory at its peak than a small multiple of
//   the records it read (plus its reading buffer), whatever else the input holds;
// - reading in chunks of a few bytes gives exactly what reading in whole mebibytes gives,
//   records and problems alike (every reader meets the ends of its buffer everywhere);
// - an inventory that is accepted builds, and its export in the same format imports again
//   and exports byte for byte the same.

#include <cstddef>
#include <cstdint>

int FuzzImport(const std::uint8_t* data, std::size_t size, const char* format);
