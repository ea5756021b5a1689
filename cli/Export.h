#pragma once

#include <iosfwd>
#include <string>

class VantryArray;

// The whole inventory written out, streaming: nothing but the table is held in memory.
// The formats are described in docs/formats.md.
namespace cli
{

// JSON, lossless: names and descriptions that are not UTF-8 are written as their bytes.
void WriteJson(VantryArray& table, std::ostream& out);
// CSV for spreadsheets (RFC 4180): one row per item, texts as shown.
void WriteCsv(VantryArray& table, std::ostream& out);
// An indented listing for reading and printing.
void WriteText(VantryArray& table, std::ostream& out);

// "hoardwell export": the format from `format`, else from the extension of `outFile`, else
// JSON; to `outFile`, or to out when it is empty.
int Export(const std::string& dataFile, std::string format, const std::string& outFile,
           std::ostream& out, std::ostream& err);

} // namespace cli
