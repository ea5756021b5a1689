#include "FormatTable.h"

#include "AccountSource.h"

#include "CsvInventoryReader.h"
#include "CsvWriter.h"
#include "JsonInventoryReader.h"
#include "JsonWriter.h"
#include "RecordWriter.h"
#include "TextWriter.h"

#include <ostream>

namespace exchange
{

const std::vector<Format>& Formats()
{
    static const std::vector<Format> formats = {
        {"json", "json", "JSON", JsonRecordWriter, ReadJsonInventory, "JSON"},
        {"csv", "csv", "CSV for spreadsheets", CsvRecordWriter, ReadCsvInventory, "CSV"},
        {"text", "txt", "Text", TextRecordWriter, nullptr, nullptr},
    };
    return formats;
}

const Format* FormatNamed(const std::string& name)
{
    for (const Format& format : Formats()) {
        if (name == format.name)
            return &format;
    }
    return nullptr;
}

std::string ExtensionOf(const std::string& fileName)
{
    // Of the file's own name: a dot in a folder's name ("exports.d/all") is no extension,
    // nor is the one that starts a hidden file's name.
    const size_t nameStart = fileName.rfind('/') == std::string::npos ? 0 : fileName.rfind('/') + 1;
    const size_t dot = fileName.rfind('.');
    // For "exports.d/all" the last dot is at 7 and the name starts at 10, so there is no
    // extension; ".json" has its dot at the name's start, which gives none either.
    if (dot == std::string::npos || dot <= nameStart)
        return "";
    return fileName.substr(dot + 1);
}

namespace
{

const Format* FormatOfFile(const std::string& fileName, bool readBack)
{
    const std::string extension = ExtensionOf(fileName);
    if (extension.empty())
        return nullptr;
    // The comparison is exact, so "LIST.JSON" matches no row. "list.txt" finds the text row for an
    // export but nothing for an import.
    for (const Format& format : Formats()) {
        if (extension == format.extension && (!readBack || format.read))
            return &format;
    }
    return nullptr;
}

} // namespace

std::vector<std::string> FormatNames(bool readBack)
{
    std::vector<std::string> names;
    for (const Format& format : Formats()) {
        if (!readBack || format.read)
            names.push_back(format.name);
    }
    return names;
}

std::string InWords(const std::vector<std::string>& names, const char* lastJoin)
{
    std::string words;
    // The first name is tested first, so a single name gets no joiner; of three, the second
    // follows ", " and the third lastJoin.
    for (size_t i = 0; i < names.size(); ++i)
        words += (i == 0 ? "" : i + 1 == names.size() ? lastJoin : ", ") + names[i];
    return words;
}

std::vector<std::string> DialogFilters(bool readBack)
{
    std::vector<std::string> filters;
    std::string every;
    for (const Format& format : Formats()) {
        if (readBack && !format.read)
            continue;
        const std::string pattern = std::string("*.") + format.extension;
        every += (every.empty() ? "" : " ") + pattern;
        filters.push_back(std::string(readBack ? format.readLabel : format.label) + " (" + pattern +
                          ")");
    }
    if (readBack)
        filters.insert(filters.begin(), "Inventories (" + every + ")");
    return filters;
}

bool NamesAnUnwrittenFormat(const std::string& fileName)
{
    return !ExtensionOf(fileName).empty() && !FormatOfFile(fileName, false);
}

std::string ExportFormatOf(const std::string& fileName)
{
    const Format* format = FormatOfFile(fileName, false);
    return format ? format->name : Formats().front().name;
}

std::string ImportFormatOf(const std::string& fileName)
{
    const Format* format = FormatOfFile(fileName, true);
    return format ? format->name : "";
}

bool WriteInventory(AccountSource& accounts, const std::string& format, std::ostream& out)
{
    const Format* chosen = FormatNamed(format);
    WriteRecords(accounts, *(chosen ? chosen : &Formats().front())->recordWriter(), out);
    out.flush();
    return static_cast<bool>(out);
}

bool WriteInventory(VantryArray& table, const std::string& format, std::ostream& out)
{
    TableAccounts accounts(table);
    return WriteInventory(accounts, format, out);
}

} // namespace exchange
