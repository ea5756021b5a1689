#include "TextWriter.h"

#include "ShownText.h"
#include "AccountSource.h"
#include "Acct.h"

#include <ostream>
#include <string>
#include <vector>

namespace exchange
{

namespace
{

// The description's lines, for the listing: CR LF, LF or CR end a line.
std::vector<std::string> LinesOf(const std::string& text)
{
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

void WriteText(AccountSource& accounts, std::ostream& out)
{
    for (int a = 0; const Acct* const next = accounts.Account(a); ++a) {
        const Acct& acct = *next;
        out << ShownAsUtf8(acct.GetName()).Bytes() << "\n";
        for (int c = 0; c < acct.GetCount(); ++c) {
            const Char& holder = *acct.GetSingleChar(c);
            out << "    " << ShownAsUtf8(holder.GetName()).Bytes() << "\n";
            for (int i = 0; i < holder.GetCount(); ++i) {
                const Item& item = *holder.GetSingleItem(i);
                out << "        " << ShownAsUtf8(item.GetName()).Bytes() << "\n";
                const std::string desc = ShownAsUtf8(item.GetDesc()).Bytes();
                if (desc == Item::kBlankDesc || desc.empty())
                    continue; // no description
                for (const std::string& line : LinesOf(desc))
                    out << "            " << line << "\n";
            }
        }
    }
}

} // namespace exchange
