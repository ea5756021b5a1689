#pragma once

#include <memory>

namespace exchange
{

class RecordWriter;

// The inventory as an indented listing for reading and printing (docs/formats.md).
std::unique_ptr<RecordWriter> TextRecordWriter();

} // namespace exchange
