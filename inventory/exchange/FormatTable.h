#pragma once

#include "ImportedRecords.h"

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

class VantryArray;

namespace exchange
{

class AccountSource;
class RecordWriter;
class ImportInput;
class ImportProblems;

// One format the program and the tool know. A new format is a row of the table
// (FormatTable.cpp), its writer (and reader), its part of docs/formats.md and a test: the
// tool's options and help and the program's file dialogs follow the table.
struct Format {
    const char* name;      // as the tool's --format takes it
    const char* extension; // of its files, without the dot
    const char* label;     // as the export dialog lists it: "label (*.extension)"
    // Its writer, told the records one by one (RecordWriter.h).
    std::unique_ptr<RecordWriter> (*recordWriter)();
    // Read back by imports; null for a format that is only written.
    void (*read)(ImportInput& input, AccountList& inventory, ImportProblems& problems,
                 const AccountRead& accountRead);
    const char* readLabel; // as the import dialog lists it
};

// Every format; the first is the one an export writes unless a name says otherwise.
const std::vector<Format>& Formats();
// The format of that name, or null.
const Format* FormatNamed(const std::string& name);

// The names of every format, or of those read back.
std::vector<std::string> FormatNames(bool readBack);
// Names as a sentence lists them: "json, csv or text" (lastJoin before the last).
std::string InWords(const std::vector<std::string>& names, const char* lastJoin = " or ");
// A file dialog's filters, "JSON (*.json)" and so on; for imports, every extension read
// back together comes first ("Inventories (*.json *.csv)").
std::vector<std::string> DialogFilters(bool readBack);

// What follows the last dot of the file's own name; empty when there is none.
std::string ExtensionOf(const std::string& fileName);
// Whether the file name has an extension that no format is written as ("list.xml").
bool NamesAnUnwrittenFormat(const std::string& fileName);
// The export format a file name asks for by its extension, else the first.
std::string ExportFormatOf(const std::string& fileName);
// The import format a file name asks for by its extension; empty for none.
std::string ImportFormatOf(const std::string& fileName);
// Writes the accounts in the format named to out; false when out failed.
bool WriteInventory(AccountSource& accounts, const std::string& format, std::ostream& out);
bool WriteInventory(VantryArray& table, const std::string& format, std::ostream& out);

} // namespace exchange
