#include "JsonWriter.h"

#include "OutputBuffer.h"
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
void PutJsonText(OutputBuffer& out, std::string_view bytes)
{
    // Most texts need no escaping at all; only the others go through the JSON library.
    const bool plain = std::all_of(bytes.begin(), bytes.end(), [](char ch) {
        const auto byte = static_cast<unsigned char>(ch);
        return byte >= 0x20 && byte < 0x80 && byte != '"' && byte != '\\';
    });
    if (plain) {
        out << '"' << bytes << '"';
        return;
    }
    if (IsUtf8(std::string(bytes))) {
        out << nlohmann::json(std::string(bytes)).dump();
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

void WriteJson(VantryArray& table, std::ostream& stream)
{
    OutputBuffer out(stream);
    out << "{\"format\":\"hoardwell-inventory\",\"version\":1,\"accounts\":[";
    for (int a = 0; a < table.GetCount(); ++a) {
        const Acct& acct = *table[a];
        out << (a ? ",\n" : "\n") << "{\"name\":";
        PutJsonText(out, acct.GetName().Bytes());
        out << ",\"characters\":[";
        for (int c = 0; c < acct.GetCount(); ++c) {
            const Char& holder = *acct.GetSingleChar(c);
            out << (c ? ",\n" : "\n") << " {\"name\":";
            PutJsonText(out, holder.GetName().Bytes());
            out << ",\"items\":[";
            for (int i = 0; i < holder.GetCount(); ++i) {
                const Item& item = *holder.GetSingleItem(i);
                out << (i ? ",\n" : "\n") << "  {\"name\":";
                PutJsonText(out, item.NameView());
                out << ",\"description\":";
                PutJsonText(out, item.DescView());
                out << "}";
            }
            out << "]}";
        }
        out << "]}";
    }
    out << "\n]}\n";
}

} // namespace exchange
