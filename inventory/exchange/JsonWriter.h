#pragma once

#include <iosfwd>

class VantryArray;

namespace exchange
{

// The inventory as JSON, lossless: names and descriptions that are not UTF-8 are written as
// their bytes (docs/formats.md). Streams: nothing but the table is held in memory.
void WriteJson(VantryArray& table, std::ostream& out);

} // namespace exchange
