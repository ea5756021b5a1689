#include "ReadCommands.h"

#include "AlignedPages.h"
#include "Counts.h"
#include "InventoryWalk.h"
#include "MatchAhead.h"
#include "NameRule.h"
#include "RowOutput.h"
#include "ShownText.h"
#include "VantryArray.h"

#include <algorithm>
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
std::string_view ShownView(std::string_view name, std::string& shown)
{
    if (HasOnlyAscii(name))
        return name;
    shown = Shown(CString(std::string(name)));
    return shown;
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
    SayWhyNotRead(dataFile, table, err);
    return false;
}

void SayWhyNotRead(const std::string& dataFile, const VantryArray& table, std::ostream& err)
{
    if (table.GetLoadProblem() == VantryArray::loadUnreadable) {
        err << "hoardwell: " << dataFile
            << " could not be read: " << table.GetLoadProblemReason().GetString() << "\n";
    } else {
        err << "hoardwell: " << dataFile << " is damaged: " << table.GetCount()
            << " account(s) were read\n";
    }
}

int List(const std::string& dataFile, const std::string& account, const std::string& character,
         RowFormat format, std::ostream& out, std::ostream& err)
{
    VantryArray table;
    if (!LoadForReading(dataFile, table, err))
        return kBadInput;
    if (account.empty()) {
        RowOutput rows(out, format, {"name"});
        for (int i = 0; i < table.GetCount(); ++i)
            rows.Row(Shown(table[i]->GetName()));
        return kDone;
    }
    Acct* acct = rules::FindAccount(table, account);
    if (!acct) {
        err << "hoardwell: no account named \"" << account << "\"\n";
        return kBadInput;
    }
    if (character.empty()) {
        RowOutput rows(out, format, {"name"});
        for (int i = 0; i < acct->GetCount(); ++i)
            rows.Row(Shown(acct->GetSingleChar(i)->GetName()));
        return kDone;
    }
    Char* holder = rules::FindCharacter(*acct, character);
    if (!holder) {
        err << "hoardwell: account \"" << account << "\" has no character named \"" << character
            << "\"\n";
        return kBadInput;
    }
    RowOutput rows(out, format, {"name"});
    for (int i = 0; i < holder->GetCount(); ++i)
        rows.Row(Shown(holder->GetSingleItem(i)->GetName()));
    return kDone;
}

int Search(const std::string& dataFile, const std::string& keyword, bool inDescriptions,
           bool matchCase, RowFormat format, std::ostream& out, std::ostream& err)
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
    RowOutput rows(out, format, {"account", "character", "item"});
    std::string shownName;
    // A second thread matches characters from the last while this walk writes the rows.
    PageArray<SearchHit> room;
    room.Reserve(static_cast<size_t>(std::max<long long>(1, table.CountItems())));
    MatchAhead ahead(table, word, inDescriptions, matchCase, &room[0]);
    const auto& characters = ahead.Characters();
    ahead.Walk(
        [&](size_t k) {
            rows.Lead(
                {Shown(characters[k].acct->GetName()), Shown(characters[k].character->GetName())});
        },
        [&](size_t k) {
            Char* holder = characters[k].character;
            for (int i = characters[k].from; i < characters[k].from + characters[k].count; ++i) {
                const Item* item = holder->GetSingleItem(i);
                if (!item->IsNull() && IsSearchHit(*item, word, inDescriptions, matchCase))
                    rows.Row(ShownView(item->NameView(), shownName));
            }
            return true;
        },
        [&](size_t k) {
            const SearchHit* hit = &room[characters[k].firstItem];
            for (size_t i = 0; i < ahead.Matched(k).hits; ++i)
                rows.Row(ShownView(hit[i].pItem->NameView(), shownName));
            return true;
        },
        [](size_t) { return true; });
    return rows.Wrote() ? kDone : kNothingFound;
}

int Check(const std::string& dataFile, std::ostream& out, std::ostream& err)
{
    VantryArray table;
    const bool complete = LoadForReading(dataFile, table, err);
    out << text::InventoryCounts(table) << "\n";
    return complete ? kDone : kBadInput;
}

} // namespace cli
