#include "ReadCommands.h"

#include "InventoryWalk.h"
#include "OutputBuffer.h"
#include "ShownText.h"
#include "VantryArray.h"

#include <ostream>
#include <sys/stat.h>

namespace cli
{

namespace
{

std::string Shown(const CString& name)
{
    return ShownAsUtf8(name).Bytes();
}

// Where it lies when it is plain ASCII, as most names are: a search may print every item.
void PutShown(exchange::OutputBuffer& out, std::string_view name)
{
    if (HasOnlyAscii(name))
        out << name;
    else
        out << Shown(CString(std::string(name)));
}

} // namespace

bool LoadForReading(const std::string& dataFile, VantryArray& table, std::ostream& err)
{
    struct stat info {
    };
    if (::stat(dataFile.c_str(), &info) != 0) {
        err << "hoardwell: " << dataFile << ": no such data file\n";
        return false;
    }
    if (table.LoadData(dataFile.c_str()) == 1)
        return true;
    if (table.GetLoadProblem() == VantryArray::loadUnreadable) {
        err << "hoardwell: " << dataFile
            << " could not be read: " << table.GetLoadProblemReason().GetString() << "\n";
    } else {
        err << "hoardwell: " << dataFile << " is damaged: " << table.GetCount()
            << " account(s) were read\n";
    }
    return false;
}

int List(const std::string& dataFile, const std::string& account, const std::string& character,
         std::ostream& out, std::ostream& err)
{
    VantryArray table;
    if (!LoadForReading(dataFile, table, err))
        return kBadInput;
    if (account.empty()) {
        for (int i = 0; i < table.GetCount(); ++i)
            out << Shown(table[i]->GetName()) << "\n";
        return kDone;
    }
    Acct* acct = table.Search(account.c_str());
    if (!acct) {
        err << "hoardwell: no account named \"" << account << "\"\n";
        return kBadInput;
    }
    if (character.empty()) {
        for (int i = 0; i < acct->GetCount(); ++i)
            out << Shown(acct->GetSingleChar(i)->GetName()) << "\n";
        return kDone;
    }
    Char* holder = acct->Search(character.c_str());
    if (!holder) {
        err << "hoardwell: account \"" << account << "\" has no character named \"" << character
            << "\"\n";
        return kBadInput;
    }
    for (int i = 0; i < holder->GetCount(); ++i)
        out << Shown(holder->GetSingleItem(i)->GetName()) << "\n";
    return kDone;
}

int Search(const std::string& dataFile, const std::string& keyword, bool inDescriptions,
           bool matchCase, std::ostream& out, std::ostream& err)
{
    CString trimmed(keyword.c_str());
    trimmed.TrimLeft();
    trimmed.TrimRight();
    if (trimmed.IsEmpty()) {
        err << "hoardwell: the keyword is blank\n";
        return kUsage;
    }
    VantryArray table;
    if (!LoadForReading(dataFile, table, err))
        return kBadInput;
    const SearchKeyword word(trimmed);
    exchange::OutputBuffer lines(out);
    std::string holderColumns; // "account<TAB>character<TAB>", made once per character
    WalkInventory(
        table,
        [&](Acct* acct, Char* holder) {
            holderColumns = Shown(acct->GetName()) + '\t' + Shown(holder->GetName()) + '\t';
        },
        [&](Acct*, Char*, Item* item) {
            if (!item->IsNull() && IsSearchHit(*item, word, inDescriptions, matchCase)) {
                lines << holderColumns;
                PutShown(lines, item->NameView());
                lines << '\n';
            }
        });
    return kDone;
}

int Check(const std::string& dataFile, std::ostream& out, std::ostream& err)
{
    VantryArray table;
    const bool complete = LoadForReading(dataFile, table, err);
    int characters = 0;
    for (int i = 0; i < table.GetCount(); ++i)
        characters += table[i]->GetCount();
    out << table.GetCount() << " accounts, " << characters << " characters, " << table.CountItems()
        << " items\n";
    return complete ? kDone : kBadInput;
}

} // namespace cli
