/*
 * Turns the whole inventory table into bytes on an output stream, as JSON, as CSV or as an
 * indented listing. ExportFormatOf derives a format name from a file name, and WriteInventory
 * takes such a name, runs the matching writer and answers whether the stream is still good. The
 * writers walk accounts, characters and items by position and keep nothing between calls. JSON
 * keeps text that is not UTF-8 as hex digits, while the other two write what ShownAsUtf8 gives.
 */
#include "ExportFormats.h"

#include "ShownText.h"
#include "VantryArray.h"

#include <csv.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <ostream>
#include <vector>

namespace exchange
{

namespace
{

// A JSON string for UTF-8 text; any other bytes as {"hex": "..."}, so nothing is lost.
void PutJsonText(std::ostream& out, const CString& text)
{
    const std::string& bytes = text.Bytes();
    // Most texts need no escaping at all; only the others go through the JSON library.
    const bool plain = std::all_of(bytes.begin(), bytes.end(), [](char ch) {
        const auto byte = static_cast<unsigned char>(ch);
        return byte >= 0x20 && byte < 0x80 && byte != '"' && byte != '\\';
    });
    if (plain) {
        out << '"' << bytes << '"';
        return;
    }
    // The check comes before the library call because dump() throws on bytes that are not UTF-8.
    if (IsUtf8(bytes)) {
        out << nlohmann::json(bytes).dump();
        return;
    }
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    // High half first, two digits a byte: a text of the single byte 0xE9 becomes {"hex":"e9"}.
    for (const unsigned char byte : bytes) {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0x0F];
    }
    out << "{\"hex\":\"" << hex << "\"}";
}

// Asks csv_write for the length first, with no destination, then has it write the quoted field.
// The buffer is the caller's and only grows, so it may be longer than this field: just `needed`
// bytes of it go out.
void PutCsvField(std::ostream& out, const CString& text, std::vector<char>& buffer)
{
    const std::string shown = ShownAsUtf8(text).Bytes();
    const size_t needed = csv_write(nullptr, 0, shown.data(), shown.size());
    if (buffer.size() < needed)
        buffer.resize(needed);
    csv_write(buffer.data(), buffer.size(), shown.data(), shown.size());
    out.write(buffer.data(), static_cast<std::streamsize>(needed));
}

// A null field leaves nothing between its commas, so an account "Bank" without characters gives
// "Bank",,, while an empty text would still get its two quotes.
void PutCsvRow(std::ostream& out, const CString* fields[4], std::vector<char>& buffer)
{
    for (int i = 0; i < 4; ++i) {
        if (i > 0)
            out << ',';
        if (fields[i])
            PutCsvField(out, *fields[i], buffer);
    }
    out << "\r\n";
}

// The description's lines, for the listing: CR LF, LF or CR end a line.
std::vector<std::string> LinesOf(const std::string& text)
{
    // Starting with one line means the answer is not empty even for empty text. A break at the end
    // opens one more, empty line: "a\r\nb\n" gives "a", "b" and "".
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            lines.emplace_back();
        } else {
            lines.back() += text[i];
        }
    }
    return lines;
}

} // namespace

void WriteJson(VantryArray& table, std::ostream& out)
{
    out << "{\"format\":\"hoardwell-inventory\",\"version\":1,\"accounts\":[";
    for (int a = 0; a < table.GetCount(); ++a) {
        const Acct& acct = *table[a];
        // The separator goes before each record but the first, so the last one has no comma after
        // it; a table without accounts still closes as a valid empty array.
        out << (a ? ",\n" : "\n") << "{\"name\":";
        PutJsonText(out, acct.GetName());
        out << ",\"characters\":[";
        for (int c = 0; c < acct.GetCount(); ++c) {
            const Char& holder = *acct.GetSingleChar(c);
            out << (c ? ",\n" : "\n") << " {\"name\":";
            PutJsonText(out, holder.GetName());
            out << ",\"items\":[";
            for (int i = 0; i < holder.GetCount(); ++i) {
                const Item& item = *holder.GetSingleItem(i);
                out << (i ? ",\n" : "\n") << "  {\"name\":";
                PutJsonText(out, item.GetName());
                out << ",\"description\":";
                PutJsonText(out, item.GetDesc());
                out << "}";
            }
            out << "]}";
        }
        out << "]}";
    }
    out << "\n]}\n";
}

void WriteCsv(VantryArray& table, std::ostream& out)
{
    std::vector<char> buffer(256);
    const CString header[4] = {"Account", "Character", "Item", "Description"};
    const CString* headerFields[4] = {&header[0], &header[1], &header[2], &header[3]};
    PutCsvRow(out, headerFields, buffer);
    for (int a = 0; a < table.GetCount(); ++a) {
        const Acct& acct = *table[a];
        // The rows below hold pointers to this name, so it has to outlive them.
        const CString accountName = acct.GetName();
        // An account without characters gets a row of its own, since the loop below would write
        // none and its name would be lost.
        if (acct.GetCount() == 0) {
            const CString* fields[4] = {&accountName, nullptr, nullptr, nullptr};
            PutCsvRow(out, fields, buffer);
        }
        for (int c = 0; c < acct.GetCount(); ++c) {
            const Char& holder = *acct.GetSingleChar(c);
            const CString characterName = holder.GetName();
            if (holder.GetCount() == 0) {
                const CString* fields[4] = {&accountName, &characterName, nullptr, nullptr};
                PutCsvRow(out, fields, buffer);
            }
            for (int i = 0; i < holder.GetCount(); ++i) {
                const Item& item = *holder.GetSingleItem(i);
                const CString name = item.GetName(), desc = item.GetDesc();
                const CString* fields[4] = {&accountName, &characterName, &name, &desc};
                PutCsvRow(out, fields, buffer);
            }
        }
    }
}

void WriteText(VantryArray& table, std::ostream& out)
{
    for (int a = 0; a < table.GetCount(); ++a) {
        const Acct& acct = *table[a];
        out << ShownAsUtf8(acct.GetName()).Bytes() << "\n";
        for (int c = 0; c < acct.GetCount(); ++c) {
            const Char& holder = *acct.GetSingleChar(c);
            out << "    " << ShownAsUtf8(holder.GetName()).Bytes() << "\n";
            for (int i = 0; i < holder.GetCount(); ++i) {
                const Item& item = *holder.GetSingleItem(i);
                out << "        " << ShownAsUtf8(item.GetName()).Bytes() << "\n";
                const std::string desc = ShownAsUtf8(item.GetDesc()).Bytes();
                // A blank description may be stored as kBlankDesc and not as empty text, so both
                // are tested.
                if (desc == Item::kBlankDesc || desc.empty())
                    continue; // no description
                for (const std::string& line : LinesOf(desc))
                    out << "            " << line << "\n";
            }
        }
    }
}

std::string ExportFormatOf(const std::string& fileName)
{
    const size_t dot = fileName.rfind('.');
    const std::string extension = dot == std::string::npos ? "" : fileName.substr(dot + 1);
    // The extension is compared exactly, case included; whatever is neither csv nor txt, or has no
    // dot, becomes JSON.
    return extension == "csv" ? "csv" : extension == "txt" ? "text" : "json";
}

bool WriteInventory(VantryArray& table, const std::string& format, std::ostream& out)
{
    if (format == "csv")
        WriteCsv(table, out);
    else if (format == "text")
        WriteText(table, out);
    else
        WriteJson(table, out);
    // Flushed before the state is read: bytes still waiting in the stream's buffer can fail only
    // when they are written out, and a small export may reach its file only here.
    out.flush();
    return static_cast<bool>(out);
}

} // namespace exchange
