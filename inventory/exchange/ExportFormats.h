#pragma once

#include <iosfwd>
#include <string>

class VantryArray;

// The whole inventory written out, streaming: nothing but the table is held in memory.
// The formats are described in docs/formats.md; the program and the command-line tool
// both write through these.
namespace exchange
{

// JSON, lossless: names and descriptions that are not UTF-8 are written as their bytes.
void WriteJson(VantryArray& table, std::ostream& out);
// CSV for spreadsheets (RFC 4180): one row per item, texts as shown.
void WriteCsv(VantryArray& table, std::ostream& out);
// An indented listing for reading and printing.
void WriteText(VantryArray& table, std::ostream& out);

// The export format a file name asks for by its extension: "csv", "text" (.txt) or "json"
// (anything else).
std::string ExportFormatOf(const std::string& fileName);
// Writes the table in `format` (json, csv or text) to out; false when out failed.
bool WriteInventory(VantryArray& table, const std::string& format, std::ostream& out);

} // namespace exchange
