#include "UndoCommands.h"

#include "MainDlg.h"

namespace undo
{

namespace
{

std::vector<int> Positions(const PlacedItems& items)
{
    std::vector<int> positions;
    for (const auto& placed : items)
        positions.push_back(placed.first);
    return positions;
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

void Change::undo()
{
    Reverse();
    m_done = false;
}

void Change::redo()
{
    if (m_done)
        return; // the change itself did it
    Repeat();
    m_done = true;
}

Char& Change::CharAt(Where where)
{
    return *m_dlg.m_accounts[where.account]->GetSingleChar(where.character);
}

ItemAdded::ItemAdded(CMainDlg& dlg, Where where, Item item)
    : Change(dlg, QStringLiteral("Add Item")), m_where(where), m_item(std::move(item))
{
}

void ItemAdded::Reverse()
{
    Char& holder = CharAt(m_where);
    holder.DeleteItem(holder.GetCount() - 1);
    m_dlg.ShowRecords(m_where.account, m_where.character, {});
}

void ItemAdded::Repeat()
{
    Char& holder = CharAt(m_where);
    holder.AddItem(Item(m_item));
    m_dlg.ShowRecords(m_where.account, m_where.character, {holder.GetCount() - 1});
}

ItemEdited::ItemEdited(CMainDlg& dlg, Where where, int index, Item before, Item after)
    : Change(dlg, QStringLiteral("Edit Item")), m_where(where), m_index(index),
      m_before(std::move(before)), m_after(std::move(after))
{
}

void ItemEdited::Show(const Item& item)
{
    *CharAt(m_where).GetSingleItem(m_index) = item;
    m_dlg.ShowRecords(m_where.account, m_where.character, {m_index});
}

void ItemEdited::Reverse()
{
    Show(m_before);
}

void ItemEdited::Repeat()
{
    Show(m_after);
}

ItemsRemoved::ItemsRemoved(CMainDlg& dlg, Where where, PlacedItems items)
    : Change(dlg, QStringLiteral("Remove Item(s)")), m_where(where), m_items(std::move(items))
{
}

void Change::PutBack(Where where, const PlacedItems& items)
{
    Char& holder = CharAt(where);
    for (const auto& [index, item] : items)
        InsertItem(holder, index, item);
    m_dlg.ShowRecords(where.account, where.character, Positions(items));
}

void ItemsRemoved::Reverse()
{
    PutBack(m_where, m_items);
}

void ItemsRemoved::Repeat()
{
    Char& holder = CharAt(m_where);
    for (auto placed = m_items.rbegin(); placed != m_items.rend(); ++placed)
        holder.DeleteItem(placed->first);
    m_dlg.ShowRecords(m_where.account, m_where.character, {});
}

ItemsMoved::ItemsMoved(CMainDlg& dlg, Where from, PlacedItems items, Where to)
    : Change(dlg, QStringLiteral("Transfer")), m_from(from), m_items(std::move(items)), m_to(to)
{
}

void ItemsMoved::Reverse()
{
    Char& destination = CharAt(m_to);
    for (size_t i = 0; i < m_items.size(); ++i)
        destination.DeleteItem(destination.GetCount() - 1);
    PutBack(m_from, m_items);
}

void ItemsMoved::Repeat()
{
    // As the transfer moves them: highest position first, arriving in reverse order.
    Char& source = CharAt(m_from);
    Char& destination = CharAt(m_to);
    for (auto placed = m_items.rbegin(); placed != m_items.rend(); ++placed) {
        destination.AddItem(Item(*source.GetSingleItem(placed->first)));
        source.DeleteItem(placed->first);
    }
    m_dlg.ShowRecords(m_from.account, m_from.character, {});
}

NameChanged::NameChanged(CMainDlg& dlg, Where where, CString before, CString after)
    : Change(dlg, where.character < 0 ? QStringLiteral("Rename Account")
                                      : QStringLiteral("Rename Character")),
      m_where(where), m_before(std::move(before)), m_after(std::move(after))
{
}

void NameChanged::Show(const CString& name)
{
    Acct& acct = *m_dlg.m_accounts[m_where.account];
    if (m_where.character < 0)
        acct.Rename(name);
    else
        acct.GetSingleChar(m_where.character)->Rename(name);
    m_dlg.ShowRecords(m_where.account, m_where.character, {});
}

void NameChanged::Reverse()
{
    Show(m_before);
}

void NameChanged::Repeat()
{
    Show(m_after);
}

CharacterAdded::CharacterAdded(CMainDlg& dlg, int account, Char character)
    : Change(dlg, QStringLiteral("New Character")), m_account(account),
      m_character(std::move(character))
{
}

void CharacterAdded::Reverse()
{
    Acct& acct = *m_dlg.m_accounts[m_account];
    acct.DeleteChar(acct.GetCount() - 1);
    m_dlg.ShowRecords(m_account, -1, {});
}

void CharacterAdded::Repeat()
{
    Acct& acct = *m_dlg.m_accounts[m_account];
    acct.AddChar(Char(m_character));
    m_dlg.ShowRecords(m_account, acct.GetCount() - 1, {});
}

CharactersRemoved::CharactersRemoved(CMainDlg& dlg, int account, PlacedCharacters characters,
                                     Selection before)
    : Change(dlg, QStringLiteral("Delete Character(s)")), m_account(account),
      m_characters(std::move(characters)), m_before(std::move(before))
{
}

void CharactersRemoved::Reverse()
{
    Acct& acct = *m_dlg.m_accounts[m_account];
    for (const auto& [index, character] : m_characters) {
        acct.AddChar(Char(character));
        SinkInto(index, acct.GetCount() - 1,
                 [&](int at) -> Char& { return *acct.GetSingleChar(at); });
    }
    m_dlg.ShowSelection(m_before);
}

void CharactersRemoved::Repeat()
{
    Acct& acct = *m_dlg.m_accounts[m_account];
    for (auto placed = m_characters.rbegin(); placed != m_characters.rend(); ++placed)
        acct.DeleteChar(placed->first);
    m_dlg.ShowRecords(m_account, -1, {});
}

AccountAdded::AccountAdded(CMainDlg& dlg, Acct account, int capacityBefore, Selection shown)
    : Change(dlg, QStringLiteral("New Account")), m_account(std::move(account)),
      m_capacityBefore(capacityBefore), m_shown(std::move(shown))
{
}

void AccountAdded::Reverse()
{
    VantryArray& accounts = m_dlg.m_accounts;
    accounts.DeleteAcct(accounts.GetCount() - 1);
    accounts.ReleaseSlots(m_capacityBefore);
    m_dlg.ShowSelection(m_shown);
}

void AccountAdded::Repeat()
{
    m_dlg.m_accounts.Add(&m_account);
    m_dlg.ShowSelection(m_shown);
}

AccountsRemoved::AccountsRemoved(CMainDlg& dlg, PlacedAccounts accounts, Selection before)
    : Change(dlg, QStringLiteral("Delete Account(s)")), m_accounts(std::move(accounts)),
      m_before(std::move(before))
{
}

void AccountsRemoved::Reverse()
{
    // The deletion left the table's capacity as it was, so every account finds a slot.
    VantryArray& table = m_dlg.m_accounts;
    for (auto& [index, acct] : m_accounts) {
        table.Add(&acct);
        SinkInto(index, table.GetCount() - 1, [&](int at) -> Acct& { return *table[at]; });
    }
    m_dlg.ShowSelection(m_before);
}

void AccountsRemoved::Repeat()
{
    for (auto placed = m_accounts.rbegin(); placed != m_accounts.rend(); ++placed)
        m_dlg.m_accounts.DeleteAcct(placed->first);
    m_dlg.ShowSelection({});
}

InventoryReplaced::InventoryReplaced(CMainDlg& dlg, const QString& text,
                                     std::unique_ptr<VantryArray> replaced, Selection before)
    : Change(dlg, text), m_other(std::move(replaced)), m_before(std::move(before))
{
}

void InventoryReplaced::Reverse()
{
    m_dlg.m_accounts.ExchangeWith(*m_other);
    m_dlg.ShowSelection(m_before);
}

void InventoryReplaced::Repeat()
{
    m_dlg.m_accounts.ExchangeWith(*m_other);
    m_dlg.ShowSelection({});
}

} // namespace undo
