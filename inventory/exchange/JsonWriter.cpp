#include "JsonWriter.h"

#include "JsonText.h"
#include "OutputBuffer.h"
#include "AccountSource.h"
#include "Acct.h"

#include <ostream>

namespace exchange
{

void WriteJson(AccountSource& accounts, std::ostream& stream)
{
    OutputBuffer out(stream);
    out << "{\"format\":\"hoardwell-inventory\",\"version\":1,\"accounts\":[";
    for (int a = 0; const Acct* const next = accounts.Account(a); ++a) {
        const Acct& acct = *next;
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
