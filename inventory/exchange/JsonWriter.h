#pragma once

#include <memory>

namespace exchange
{

class RecordWriter;

// The inventory as JSON, lossless: names and descriptions that are not UTF-8 are written as
// their bytes (docs/formats.md). Streams: nothing but the accounts is held in memory.
std::unique_ptr<RecordWriter> JsonRecordWriter();

} // namespace exchange
