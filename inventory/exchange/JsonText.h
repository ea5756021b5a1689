#pragma once

#include <string_view>

namespace exchange
{

class OutputBuffer;

// A JSON string for UTF-8 text; any other bytes as {"hex": "..."}, so nothing is lost. One
// pass: runs of bytes that need nothing go out as they are.
void PutJsonText(OutputBuffer& out, std::string_view bytes);

} // namespace exchange
