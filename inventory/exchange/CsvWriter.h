#pragma once

#include <iosfwd>
#include <memory>

namespace exchange
{

class AccountSource;
class RecordWriter;

// The inventory as CSV for spreadsheets (RFC 4180): one row per item, texts as shown
// (docs/formats.md). Streams: nothing but the accounts is held in memory.
void WriteCsv(AccountSource& accounts, std::ostream& out);
std::unique_ptr<RecordWriter> CsvRecordWriter();

} // namespace exchange
