#include "RecordEdits.h"

#include <new>

namespace edit
{

namespace
{

// Appends copies of the items of `source` at `positions` to `destination`, the highest first
// or in order; all or, when memory runs out, none.
template <typename Positions>
bool AppendCopies(const Char& source, Positions first, Positions last, Char& destination)
{
    const int before = destination.GetCount();
    try {
        for (Positions at = first; at != last; ++at) {
            const int count = destination.GetCount();
            // A copy first: an item of `source` may move when `destination` is it and grows.
            destination.AddItem(Item(*source.GetSingleItem(*at)));
            if (destination.GetCount() == count)
                throw std::bad_alloc();
        }
    } catch (const std::bad_alloc&) {
        while (destination.GetCount() > before)
            destination.DeleteItem(destination.GetCount() - 1);
        return false;
    }
    return true;
}

// The record just appended in slot last goes down to slot index, the ones between moving up
// a slot each: contents are exchanged, nothing is copied.
template <typename SlotAt> void SinkInto(int index, int last, SlotAt slotAt)
{
    for (int at = last; at > index; --at)
        swap(slotAt(at), slotAt(at - 1));
}

Acct& AccountAt(VantryArray& accounts, int account)
{
    return *accounts[account];
}

} // namespace

Char& CharacterAt(VantryArray& accounts, Where where)
{
    return *AccountAt(accounts, where.account).GetSingleChar(where.character);
}

int AddItem(VantryArray& accounts, Where where, const Item& item)
{
    Char& holder = CharacterAt(accounts, where);
    const int last = holder.GetCount();
    holder.AddItem(Item(item));
    return holder.GetCount() == last ? -1 : last;
}

bool DuplicateItems(VantryArray& accounts, Where where, const std::vector<int>& positions)
{
    Char& holder = CharacterAt(accounts, where);
    return AppendCopies(holder, positions.begin(), positions.end(), holder);
}

void RemoveLastItems(VantryArray& accounts, Where where, int count)
{
    Char& holder = CharacterAt(accounts, where);
    for (int i = 0; i < count; ++i)
        holder.DeleteItem(holder.GetCount() - 1);
}

void SetItem(VantryArray& accounts, Where where, int index, const Item& item)
{
    *CharacterAt(accounts, where).GetSingleItem(index) = item;
}

void RemoveItems(VantryArray& accounts, Where where, const std::vector<int>& positions)
{
    Char& holder = CharacterAt(accounts, where);
    for (auto at = positions.rbegin(); at != positions.rend(); ++at)
        holder.DeleteItem(*at);
}

void PutBackItems(VantryArray& accounts, Where where, const PlacedItems& items)
{
    Char& holder = CharacterAt(accounts, where);
    for (const auto& [index, item] : items) {
        holder.AddItem(Item(item));
        SinkInto(index, holder.GetCount() - 1,
                 [&](int at) -> Item& { return *holder.GetSingleItem(at); });
    }
}

bool MoveItems(VantryArray& accounts, Where from, const std::vector<int>& positions, Where to)
{
    // Highest position first, so the moved items arrive in reverse order of their positions.
    // All arrive before any leaves: a destination that cannot grow takes none, and the
    // source keeps them all.
    if (!AppendCopies(CharacterAt(accounts, from), positions.rbegin(), positions.rend(),
                      CharacterAt(accounts, to)))
        return false;
    RemoveItems(accounts, from, positions);
    return true;
}

void ReturnItems(VantryArray& accounts, Where from, const PlacedItems& items, Where to)
{
    RemoveLastItems(accounts, to, static_cast<int>(items.size()));
    PutBackItems(accounts, from, items);
}

void Rename(VantryArray& accounts, Where where, const CString& name)
{
    Acct& acct = AccountAt(accounts, where.account);
    if (where.character < 0)
        acct.Rename(name);
    else
        acct.GetSingleChar(where.character)->Rename(name);
}

int AddCharacter(VantryArray& accounts, int account, const Char& character)
{
    Acct& acct = AccountAt(accounts, account);
    const int last = acct.GetCount();
    acct.AddChar(Char(character));
    return acct.GetCount() == last ? -1 : last;
}

void RemoveLastCharacter(VantryArray& accounts, int account)
{
    Acct& acct = AccountAt(accounts, account);
    acct.DeleteChar(acct.GetCount() - 1);
}

void RemoveCharacters(VantryArray& accounts, int account, const std::vector<int>& positions)
{
    Acct& acct = AccountAt(accounts, account);
    for (auto at = positions.rbegin(); at != positions.rend(); ++at)
        acct.DeleteChar(*at);
}

void PutBackCharacters(VantryArray& accounts, int account, const PlacedCharacters& characters)
{
    Acct& acct = AccountAt(accounts, account);
    for (const auto& [index, character] : characters) {
        acct.AddChar(Char(character));
        SinkInto(index, acct.GetCount() - 1,
                 [&](int at) -> Char& { return *acct.GetSingleChar(at); });
    }
}

int AddAccount(VantryArray& accounts, Acct& account)
{
    return accounts.Add(&account) ? accounts.GetCount() - 1 : -1;
}

void RemoveLastAccount(VantryArray& accounts, int capacity)
{
    accounts.DeleteAcct(accounts.GetCount() - 1);
    accounts.ReleaseSlots(capacity);
}

void RemoveAccounts(VantryArray& accounts, const std::vector<int>& positions)
{
    for (auto at = positions.rbegin(); at != positions.rend(); ++at)
        accounts.DeleteAcct(*at);
}

void PutBackAccounts(VantryArray& accounts, PlacedAccounts& placed)
{
    // The deletion left the table's capacity as it was, so every account finds a slot.
    for (auto& [index, acct] : placed) {
        accounts.Add(&acct);
        SinkInto(index, accounts.GetCount() - 1, [&](int at) -> Acct& { return *accounts[at]; });
    }
}

} // namespace edit
