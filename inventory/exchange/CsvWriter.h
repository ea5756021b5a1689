#pragma once

#include <memory>

namespace exchange
{

class RecordWriter;

// The inventory as CSV for spreadsheets (RFC 4180): one row per item, texts as shown
// (docs/formats.md). Streams: nothing but the accounts is held in memory.
std::unique_ptr<RecordWriter> CsvRecordWriter();

} // namespace exchange
