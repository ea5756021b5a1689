#pragma once

#include <iosfwd>
#include <memory>

namespace exchange
{

class AccountSource;
class RecordWriter;

// The inventory as an indented listing for reading and printing (docs/formats.md).
void WriteText(AccountSource& accounts, std::ostream& out);
std::unique_ptr<RecordWriter> TextRecordWriter();

} // namespace exchange
