#include "UndoCommands.h"

#include "InventoryDocument.h"

namespace undo
{

using doc::ChangeKind;
using doc::ChangeNotice;

namespace
{

// The positions of records kept with them.
template <typename Placed> std::vector<int> Positions(const Placed& records)
{
    std::vector<int> positions;
    for (const auto& placed : records)
        positions.push_back(placed.first);
    return positions;
}

// The account and character shown chosen, with those items.
Selection Records(Where where, std::vector<int> items)
{
    Selection shown{{where.account}, {}, std::move(items)};
    if (where.character >= 0)
        shown.characters.push_back(where.character);
    return shown;
}

ChangeNotice Notice(ChangeKind kind, Where where, std::vector<int> positions, Selection shown)
{
    return {kind, where, std::move(positions), {-1, -1}, std::move(shown)};
}

// The record just appended in slot last goes down to slot index, the ones between moving up
// a slot each: contents are exchanged, nothing is copied.
template <typename SlotAt> void SinkInto(int index, int last, SlotAt slotAt)
{
    for (int at = last; at > index; --at)
        swap(slotAt(at), slotAt(at - 1));
}

} // namespace

void InsertItem(Char& holder, int index, const Item& item)
{
    holder.AddItem(Item(item));
    SinkInto(index, holder.GetCount() - 1,
             [&](int at) -> Item& { return *holder.GetSingleItem(at); });
}

void Change::redo()
{
    std::optional<ChangeNotice> notice = Apply();
    if (!notice) {
        setObsolete(true); // nothing changed: the history keeps nothing of it
        return;
    }
    // Made the first time, the change leaves the rows chosen as the command left them.
    if (!m_madeBefore)
        notice->show.reset();
    m_madeBefore = true;
    m_document.Announce(*notice);
}

void Change::undo()
{
    m_document.Announce(Revert());
}

VantryArray& Change::Accounts()
{
    return m_document.Accounts();
}

Char& Change::CharAt(Where where)
{
    return *Accounts()[where.account]->GetSingleChar(where.character);
}

ChangeNotice Change::PutBack(Where where, const PlacedItems& items)
{
    Char& holder = CharAt(where);
    for (const auto& [index, item] : items)
        InsertItem(holder, index, item);
    return Notice(ChangeKind::ItemsAdded, where, Positions(items),
                  Records(where, Positions(items)));
}

ItemAdded::ItemAdded(InventoryDocument& document, Where where, Item item)
    : Change(document, QStringLiteral("Add Item")), m_where(where), m_item(std::move(item))
{
}

std::optional<ChangeNotice> ItemAdded::Apply()
{
    Char& holder = CharAt(m_where);
    const int last = holder.GetCount();
    holder.AddItem(Item(m_item));
    if (holder.GetCount() == last)
        return std::nullopt;              // no room, or no memory
    m_item = *holder.GetSingleItem(last); // as the character keeps it
    return Notice(ChangeKind::ItemsAdded, m_where, {last}, Records(m_where, {last}));
}

ChangeNotice ItemAdded::Revert()
{
    Char& holder = CharAt(m_where);
    const int last = holder.GetCount() - 1;
    holder.DeleteItem(last);
    return Notice(ChangeKind::ItemsRemoved, m_where, {last}, Records(m_where, {}));
}

ItemEdited::ItemEdited(InventoryDocument& document, Where where, int index, Item before, Item after)
    : Change(document, QStringLiteral("Edit Item")), m_where(where), m_index(index),
      m_before(std::move(before)), m_after(std::move(after))
{
}

ChangeNotice ItemEdited::Show(const Item& item)
{
    *CharAt(m_where).GetSingleItem(m_index) = item;
    return Notice(ChangeKind::ItemEdited, m_where, {m_index}, Records(m_where, {m_index}));
}

std::optional<ChangeNotice> ItemEdited::Apply()
{
    return Show(m_after);
}

ChangeNotice ItemEdited::Revert()
{
    return Show(m_before);
}

ItemsRemoved::ItemsRemoved(InventoryDocument& document, Where where, PlacedItems items)
    : Change(document, QStringLiteral("Remove Item(s)")), m_where(where), m_items(std::move(items))
{
}

std::optional<ChangeNotice> ItemsRemoved::Apply()
{
    Char& holder = CharAt(m_where);
    for (auto placed = m_items.rbegin(); placed != m_items.rend(); ++placed)
        holder.DeleteItem(placed->first);
    return Notice(ChangeKind::ItemsRemoved, m_where, Positions(m_items), Records(m_where, {}));
}

ChangeNotice ItemsRemoved::Revert()
{
    return PutBack(m_where, m_items);
}

ItemsMoved::ItemsMoved(InventoryDocument& document, Where from, PlacedItems items, Where to)
    : Change(document, QStringLiteral("Transfer")), m_from(from), m_items(std::move(items)),
      m_to(to)
{
}

std::optional<ChangeNotice> ItemsMoved::Apply()
{
    // Highest position first: the ones still to move keep their positions while the source
    // closes its gaps, and the moved items arrive in reverse order of their positions.
    Char& source = CharAt(m_from);
    Char& destination = CharAt(m_to);
    for (auto placed = m_items.rbegin(); placed != m_items.rend(); ++placed) {
        destination.AddItem(Item(*source.GetSingleItem(placed->first)));
        source.DeleteItem(placed->first);
    }
    ChangeNotice notice =
        Notice(ChangeKind::ItemsMoved, m_from, Positions(m_items), Records(m_from, {}));
    notice.to = m_to;
    return notice;
}

ChangeNotice ItemsMoved::Revert()
{
    Char& destination = CharAt(m_to);
    for (size_t i = 0; i < m_items.size(); ++i)
        destination.DeleteItem(destination.GetCount() - 1);
    // One notice for both characters: the items back where they were, gone from the other.
    ChangeNotice notice = PutBack(m_from, m_items);
    notice.kind = ChangeKind::ItemsReturned;
    notice.to = m_to;
    return notice;
}

NameChanged::NameChanged(InventoryDocument& document, Where where, CString before, CString after)
    : Change(document, where.character < 0 ? QStringLiteral("Rename Account")
                                           : QStringLiteral("Rename Character")),
      m_where(where), m_before(std::move(before)), m_after(std::move(after))
{
}

ChangeNotice NameChanged::Show(const CString& name)
{
    Acct& acct = *Accounts()[m_where.account];
    if (m_where.character < 0)
        acct.Rename(name);
    else
        acct.GetSingleChar(m_where.character)->Rename(name);
    return Notice(ChangeKind::NameChanged, m_where, {}, Records(m_where, {}));
}

std::optional<ChangeNotice> NameChanged::Apply()
{
    return Show(m_after);
}

ChangeNotice NameChanged::Revert()
{
    return Show(m_before);
}

CharacterAdded::CharacterAdded(InventoryDocument& document, int account, Char character)
    : Change(document, QStringLiteral("New Character")), m_account(account),
      m_character(std::move(character))
{
}

std::optional<ChangeNotice> CharacterAdded::Apply()
{
    Acct& acct = *Accounts()[m_account];
    const int last = acct.GetCount();
    acct.AddChar(Char(m_character));
    if (acct.GetCount() == last)
        return std::nullopt;
    m_character = *acct.GetSingleChar(last); // as the account keeps it
    return Notice(ChangeKind::CharactersAdded, {m_account, -1}, {last},
                  Records({m_account, last}, {}));
}

ChangeNotice CharacterAdded::Revert()
{
    Acct& acct = *Accounts()[m_account];
    const int last = acct.GetCount() - 1;
    acct.DeleteChar(last);
    return Notice(ChangeKind::CharactersRemoved, {m_account, -1}, {last},
                  Records({m_account, -1}, {}));
}

CharactersRemoved::CharactersRemoved(InventoryDocument& document, int account,
                                     PlacedCharacters characters, Selection before)
    : Change(document, QStringLiteral("Delete Character(s)")), m_account(account),
      m_characters(std::move(characters)), m_before(std::move(before))
{
}

std::optional<ChangeNotice> CharactersRemoved::Apply()
{
    Acct& acct = *Accounts()[m_account];
    for (auto placed = m_characters.rbegin(); placed != m_characters.rend(); ++placed)
        acct.DeleteChar(placed->first);
    return Notice(ChangeKind::CharactersRemoved, {m_account, -1}, Positions(m_characters),
                  Records({m_account, -1}, {}));
}

ChangeNotice CharactersRemoved::Revert()
{
    Acct& acct = *Accounts()[m_account];
    for (const auto& [index, character] : m_characters) {
        acct.AddChar(Char(character));
        SinkInto(index, acct.GetCount() - 1,
                 [&](int at) -> Char& { return *acct.GetSingleChar(at); });
    }
    return Notice(ChangeKind::CharactersAdded, {m_account, -1}, Positions(m_characters), m_before);
}

AccountAdded::AccountAdded(InventoryDocument& document, Acct account, Selection shown)
    : Change(document, QStringLiteral("New Account")), m_account(std::move(account)),
      m_capacityBefore(document.Accounts().GetCapacity()), m_shown(std::move(shown))
{
}

std::optional<ChangeNotice> AccountAdded::Apply()
{
    // A table that could not grow took nothing.
    if (!Accounts().Add(&m_account))
        return std::nullopt;
    return Notice(ChangeKind::AccountsAdded, {-1, -1}, {Accounts().GetCount() - 1}, m_shown);
}

ChangeNotice AccountAdded::Revert()
{
    VantryArray& accounts = Accounts();
    const int last = accounts.GetCount() - 1;
    accounts.DeleteAcct(last);
    accounts.ReleaseSlots(m_capacityBefore);
    return Notice(ChangeKind::AccountsRemoved, {-1, -1}, {last}, m_shown);
}

AccountsRemoved::AccountsRemoved(InventoryDocument& document, PlacedAccounts accounts,
                                 Selection before)
    : Change(document, QStringLiteral("Delete Account(s)")), m_accounts(std::move(accounts)),
      m_before(std::move(before))
{
}

std::optional<ChangeNotice> AccountsRemoved::Apply()
{
    for (auto placed = m_accounts.rbegin(); placed != m_accounts.rend(); ++placed)
        Accounts().DeleteAcct(placed->first);
    return Notice(ChangeKind::AccountsRemoved, {-1, -1}, Positions(m_accounts), {});
}

ChangeNotice AccountsRemoved::Revert()
{
    // The deletion left the table's capacity as it was, so every account finds a slot.
    VantryArray& table = Accounts();
    for (auto& [index, acct] : m_accounts) {
        table.Add(&acct);
        SinkInto(index, table.GetCount() - 1, [&](int at) -> Acct& { return *table[at]; });
    }
    return Notice(ChangeKind::AccountsAdded, {-1, -1}, Positions(m_accounts), m_before);
}

InventoryReplaced::InventoryReplaced(InventoryDocument& document, const QString& text,
                                     std::unique_ptr<VantryArray> replacement, Selection before)
    : Change(document, text), m_other(std::move(replacement)), m_before(std::move(before))
{
}

std::optional<ChangeNotice> InventoryReplaced::Apply()
{
    // Out of memory the table says so and nothing changed.
    if (Accounts().ExchangeWith(*m_other) != 1)
        return std::nullopt;
    return Notice(ChangeKind::InventoryReplaced, {-1, -1}, {}, {});
}

ChangeNotice InventoryReplaced::Revert()
{
    Accounts().ExchangeWith(*m_other);
    return Notice(ChangeKind::InventoryReplaced, {-1, -1}, {}, m_before);
}

} // namespace undo
