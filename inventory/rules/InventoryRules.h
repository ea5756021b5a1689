#pragma once

#include "Acct.h"
#include "Char.h"
#include "VantryArray.h"

#include <string_view>

// What an inventory allows, in one place for the program's commands, its dialogs and drops,
// and the imports of both front ends.
namespace rules
{

// A data file holds at most this many accounts, and New Account stops there.
constexpr int kMaxAccounts = VantryArray::kMaxStoredAccounts;
// New Character stops at this many characters in an account (a file may hold more).
constexpr int kMaxCharactersMade = Acct::kMaxChars;
// Items moved to a character, by Transfer To… or a drop, may bring it to this many at most
// (items added one by one, and a file, may bring it to more).
constexpr int kMaxItemsAfterMove = Char::kMaxItems;

// Whether `count` more items may be moved to the character.
inline bool HasRoomToMove(const Char& destination, int count)
{
    return destination.GetCount() + count <= kMaxItemsAfterMove;
}
inline int RoomToMove(const Char& destination)
{
    return kMaxItemsAfterMove - destination.GetCount();
}

// Blank as the name dialogs trim names: nothing but C white space. Asked of every item an
// import reads, and most names answer at their first byte: a plain loop, not a search of a
// set of bytes for each byte.
inline bool IsBlankName(std::string_view name)
{
    for (const char c : name) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\v' && c != '\f' && c != '\r')
            return false;
    }
    return true;
}

} // namespace rules
