#pragma once

#include <iosfwd>

class VantryArray;

namespace exchange
{

// The inventory as CSV for spreadsheets (RFC 4180): one row per item, texts as shown
// (docs/formats.md). Streams: nothing but the table is held in memory.
void WriteCsv(VantryArray& table, std::ostream& out);

} // namespace exchange
