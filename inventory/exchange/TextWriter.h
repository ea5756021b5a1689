#pragma once

#include <iosfwd>

class VantryArray;

namespace exchange
{

// The inventory as an indented listing for reading and printing (docs/formats.md).
void WriteText(VantryArray& table, std::ostream& out);

} // namespace exchange
