#include "CsvWriter.h"

#include "ItemColumns.h"
#include "ShownText.h"
#include "VantryArray.h"

#include <csv.h>

#include <ostream>
#include <vector>

namespace exchange
{

namespace
{

void PutCsvField(std::ostream& out, const CString& text, std::vector<char>& buffer)
{
    const std::string shown = ShownAsUtf8(text).Bytes();
    const size_t needed = csv_write(nullptr, 0, shown.data(), shown.size());
    if (buffer.size() < needed)
        buffer.resize(needed);
    csv_write(buffer.data(), buffer.size(), shown.data(), shown.size());
    out.write(buffer.data(), static_cast<std::streamsize>(needed));
}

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

} // namespace

void WriteCsv(VantryArray& table, std::ostream& out)
{
    std::vector<char> buffer(256);
    const CString header[4] = {kItemColumns[0], kItemColumns[1], kItemColumns[2], kItemColumns[3]};
    const CString* headerFields[4] = {&header[0], &header[1], &header[2], &header[3]};
    PutCsvRow(out, headerFields, buffer);
    for (int a = 0; a < table.GetCount(); ++a) {
        const Acct& acct = *table[a];
        const CString accountName = acct.GetName();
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

} // namespace exchange
