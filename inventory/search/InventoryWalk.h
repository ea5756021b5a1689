#pragma once

#include "MatchWholeWord.h"
#include "ShownText.h"
#include "VantryArray.h"

#include <type_traits>

// The search's walk over the inventory, in its order: every account, every character of
// it, every item of the character. Counts are read again before each step. onChar runs
// before a character's items (also for a character without items); onItem for each item.
// An onItem that answers bool ends the walk by answering false. Answers whether the walk
// reached the end.
template <typename OnChar, typename OnItem>
bool WalkInventory(VantryArray& accounts, OnChar onChar, OnItem onItem)
{
    for (int n = 0; n < accounts.GetCount(); ++n) {
        Acct* acct = accounts[n];
        if (acct->IsEmpty())
            continue;
        for (int c = 0; c < acct->GetCount(); ++c) {
            Char* character = acct->GetSingleChar(c);
            onChar(acct, character);
            if (character->IsEmpty())
                continue;
            for (int i = 0; i < character->GetCount(); ++i) {
                Item* item = character->GetSingleItem(i);
                if constexpr (std::is_same_v<decltype(onItem(acct, character, item)), bool>) {
                    if (!onItem(acct, character, item))
                        return false;
                } else {
                    onItem(acct, character, item);
                }
            }
        }
    }
    return true;
}

// A search's keyword with how it is matched, worked out once for the whole walk. A keyword
// of plain ASCII finds the same words in 8-bit text as in the text shown, so only other
// keywords (typed, so UTF-8) are matched against the text as shown.
struct SearchKeyword {
    explicit SearchKeyword(const CString& keyword)
        : text(keyword), asShown(!HasOnlyAscii(keyword)), exact(keyword.Bytes(), true),
          folded(keyword.Bytes(), false)
    {
    }
    CString text;
    bool asShown;
    WholeWordFinder exact;  // with Match case
    WholeWordFinder folded; // without
};

// An item is a hit by its name, or else, when asked, by a description it has. The texts are
// read where they lie; only a keyword matched as shown needs them converted.
inline bool IsSearchHit(std::string_view name, std::string_view desc, const SearchKeyword& keyword,
                        int inDesc, int matchCase)
{
    const WholeWordFinder& finder = matchCase ? keyword.exact : keyword.folded;
    const auto matches = [&](std::string_view text) {
        if (!keyword.asShown)
            return finder.Find(text) != -1;
        return finder.Find(ShownAsUtf8(CString(std::string(text))).Bytes()) != -1;
    };
    if (matches(name))
        return true;
    return inDesc && !desc.empty() && matches(desc);
}

inline bool IsSearchHit(const Item& item, const SearchKeyword& keyword, int inDesc, int matchCase)
{
    return IsSearchHit(item.NameView(), item.DescView(), keyword, inDesc, matchCase);
}
