#include "JsonWriter.h"

#include "ShownText.h"
#include "VantryArray.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <ostream>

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
    if (IsUtf8(bytes)) {
        out << nlohmann::json(bytes).dump();
        return;
    }
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const unsigned char byte : bytes) {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0x0F];
    }
    out << "{\"hex\":\"" << hex << "\"}";
}

} // namespace

void WriteJson(VantryArray& table, std::ostream& out)
{
    out << "{\"format\":\"hoardwell-inventory\",\"version\":1,\"accounts\":[";
    for (int a = 0; a < table.GetCount(); ++a) {
        const Acct& acct = *table[a];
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

} // namespace exchange
