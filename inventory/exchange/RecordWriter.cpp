#include "RecordWriter.h"

#include "AccountSource.h"
#include "Acct.h"
#include "OutputBuffer.h"

#include <ostream>

namespace exchange
{

void WriteRecords(AccountSource& accounts, RecordWriter& writer, std::ostream& stream)
{
    OutputBuffer out(stream);
    writer.Head(out);
    for (int a = 0; const Acct* const next = accounts.Account(a); ++a) {
        const Acct& acct = *next;
        writer.Account(&out, a, acct.NameView(), acct.GetCount());
        for (int c = 0; c < acct.GetCount(); ++c) {
            const Char& holder = *acct.GetSingleChar(c);
            writer.Character(&out, c, holder.NameView(), holder.GetCount());
            for (int i = 0; i < holder.GetCount(); ++i) {
                const Item& item = *holder.GetSingleItem(i);
                writer.Item(&out, i, item.NameView(), item.DescView());
            }
            writer.CharacterEnd(&out);
        }
        writer.AccountEnd(&out);
        accounts.Written(a);
    }
    writer.Tail(out);
}

} // namespace exchange
