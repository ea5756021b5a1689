#pragma once

#include "MatchWholeWord.h"
#include "VantryArray.h"

// The search's walk over the inventory, in its order: every account, every character of
// it, every item of the character. Counts are read again before each step. onChar runs
// before a character's items (also for a character without items); onItem for each item.
template <typename OnChar, typename OnItem>
void WalkInventory(VantryArray& accounts, OnChar onChar, OnItem onItem)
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
            for (int i = 0; i < character->GetCount(); ++i)
                onItem(acct, character, character->GetSingleItem(i));
        }
    }
}

// An item is a hit by its name, or else, when asked, by a description it has.
inline bool IsSearchHit(const Item& item, const CString& keyword, int inDesc, int matchCase)
{
    if (MatchWholeWord(item.GetName(), 0, keyword, matchCase) != -1)
        return true;
    if (!inDesc)
        return false;
    const CString desc = item.GetDesc();
    return !desc.IsEmpty() && MatchWholeWord(desc, 0, keyword, matchCase) != -1;
}
