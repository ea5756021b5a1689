#pragma once

// What a record says when memory for its slots or texts runs out; the record stays as it was.
namespace slots
{

inline const char kNoMemoryMessage[] = "No enough memory.";

} // namespace slots
