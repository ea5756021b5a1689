#pragma once

#include "VantryArray.h"

#include <utility>
#include <vector>

// The changes to an inventory's records, for every front end: the program's history
// performs and reverses them, the tool makes them. Records are found by position, and each
// change either happens whole or leaves every record as it was (answering false), so that
// what is undone, redone or saved afterwards is always an inventory that was shown.
// The rules of what may change (limits, names) are EditRules.h's; nothing here asks them.
namespace edit
{

// A character by position: account, and character (-1 where only the account is meant).
struct Where {
    int account;
    int character;
};

using PlacedItems = std::vector<std::pair<int, Item>>; // position in the character, item
using PlacedCharacters = std::vector<std::pair<int, Char>>;
using PlacedAccounts = std::vector<std::pair<int, Acct>>;

Char& CharacterAt(VantryArray& accounts, Where where);

// A copy of the item after the character's last one; answers its position, or -1 when
// memory ran out.
int AddItem(VantryArray& accounts, Where where, const Item& item);
// Copies of the items at those positions (ascending) after the character's last one, in
// their order; false when memory ran out.
bool DuplicateItems(VantryArray& accounts, Where where, const std::vector<int>& positions);
// The last `count` items of the character go.
void RemoveLastItems(VantryArray& accounts, Where where, int count);
void SetItem(VantryArray& accounts, Where where, int index, const Item& item);
// Removes the items at those positions (ascending).
void RemoveItems(VantryArray& accounts, Where where, const std::vector<int>& positions);
// Copies of the items back at their positions (ascending), the later ones moving up.
void PutBackItems(VantryArray& accounts, Where where, const PlacedItems& items);
// The items at those positions (ascending) of `from` go to the end of `to`, the highest
// first; false, with nothing moved, when `to` could not grow.
bool MoveItems(VantryArray& accounts, Where from, const std::vector<int>& positions, Where to);
// The reverse of MoveItems: the last items of `to` go, and `items` are back in `from`.
void ReturnItems(VantryArray& accounts, Where from, const PlacedItems& items, Where to);

// A character's name, or the account's with character -1.
void Rename(VantryArray& accounts, Where where, const CString& name);

// A copy of the character after the account's last one; its position, or -1.
int AddCharacter(VantryArray& accounts, int account, const Char& character);
void RemoveLastCharacter(VantryArray& accounts, int account);
void RemoveCharacters(VantryArray& accounts, int account, const std::vector<int>& positions);
void PutBackCharacters(VantryArray& accounts, int account, const PlacedCharacters& characters);

// A copy of the account after the last one; its position, or -1 when the table could not
// take it.
int AddAccount(VantryArray& accounts, Acct& account);
// The last account goes, and the slots beyond `capacity` that its arrival added.
void RemoveLastAccount(VantryArray& accounts, int capacity);
void RemoveAccounts(VantryArray& accounts, const std::vector<int>& positions);
void PutBackAccounts(VantryArray& accounts, PlacedAccounts& placed);

} // namespace edit
