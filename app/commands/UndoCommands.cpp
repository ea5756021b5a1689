/*
 * Implements the inventory's undoable changes, each as a pair: Apply makes the change and Revert
 * takes it back. The base class calls them from redo and undo and announces the notice they
 * return, which names the kind, the place, the positions and the rows to show chosen. Changes
 * refer to records by index, not by pointer, so one can be reverted only when the inventory is
 * just as its Apply left it, which the history's order provides. Those that can fail return no
 * notice.
 */
#include "UndoCommands.h"

#include "InventoryDocument.h"
#include "RecordEdits.h"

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
    // A negative character means the account alone: {2, -1} gives account 2 and no character, {2,
    // 0} gives account 2 and its character 0.
    Selection shown{{where.account}, {}, std::move(items)};
    if (where.character >= 0)
        shown.characters.push_back(where.character);
    return shown;
}

ChangeNotice Notice(ChangeKind kind, Where where, std::vector<int> positions, Selection shown)
{
    // The {-1, -1} is the second place, which only a move between characters fills in afterwards.
    return {kind, where, std::move(positions), {-1, -1}, std::move(shown)};
}

// The items back in their positions of that character, chosen.
ChangeNotice ItemsBack(Where where, const std::vector<int>& positions)
{
    return Notice(ChangeKind::ItemsAdded, where, positions, Records(where, positions));
}

// The positions from `first` on, `count` of them.
std::vector<int> Run(int first, int count)
{
    // Run(5, 2) gives 5 and 6; a count of 0 gives no positions.
    std::vector<int> positions;
    for (int i = 0; i < count; ++i)
        positions.push_back(first + i);
    return positions;
}

} // namespace

// Also makes the change the first time, since QUndoStack calls redo when a command is pushed.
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
    // From now on a redo keeps the selection in its notice, because the user may have moved
    // elsewhere since.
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

ItemAdded::ItemAdded(InventoryDocument& document, Where where, Item item)
    : Change(document, QStringLiteral("Add Item")), m_where(where), m_item(std::move(item))
{
}

std::optional<ChangeNotice> ItemAdded::Apply()
{
    // The new item goes to the end, and its index is returned; a negative one means that nothing
    // was added.
    const int last = edit::AddItem(Accounts(), m_where, m_item);
    if (last < 0)
        return std::nullopt; // no memory
    // Read back so that a later redo adds the item just as the character holds it.
    m_item = *edit::CharacterAt(Accounts(), m_where).GetSingleItem(last); // as it is kept
    return Notice(ChangeKind::ItemsAdded, m_where, {last}, Records(m_where, {last}));
}

ChangeNotice ItemAdded::Revert()
{
    // The index is worked out before the removal, since the notice names the row that goes away.
    // The added item is the last one, because any later change has already been undone.
    const int last = edit::CharacterAt(Accounts(), m_where).GetCount() - 1;
    edit::RemoveLastItems(Accounts(), m_where, 1);
    return Notice(ChangeKind::ItemsRemoved, m_where, {last}, Records(m_where, {}));
}

ItemsDuplicated::ItemsDuplicated(InventoryDocument& document, Where where,
                                 std::vector<int> positions)
    : Change(document, QStringLiteral("Duplicate Item(s)")), m_where(where),
      m_positions(std::move(positions))
{
}

std::optional<ChangeNotice> ItemsDuplicated::Apply()
{
    // Taken before the copies are added, as it is the index of the first of them. With 5 items and
    // rows 1 and 3 duplicated, the copies are at 5 and 6.
    const int first = edit::CharacterAt(Accounts(), m_where).GetCount();
    if (!edit::DuplicateItems(Accounts(), m_where, m_positions))
        return std::nullopt;
    const std::vector<int> copies = Run(first, static_cast<int>(m_positions.size()));
    return Notice(ChangeKind::ItemsAdded, m_where, copies, Records(m_where, copies));
}

ChangeNotice ItemsDuplicated::Revert()
{
    const int count = static_cast<int>(m_positions.size());
    // Undoing that example finds 7 items: 7 - 2 = 5 is again the first copy. The originals are
    // then shown chosen.
    const int first = edit::CharacterAt(Accounts(), m_where).GetCount() - count;
    edit::RemoveLastItems(Accounts(), m_where, count);
    return Notice(ChangeKind::ItemsRemoved, m_where, Run(first, count),
                  Records(m_where, m_positions));
}

ItemEdited::ItemEdited(InventoryDocument& document, Where where, int index, Item before, Item after)
    : Change(document, QStringLiteral("Edit Item")), m_where(where), m_index(index),
      m_before(std::move(before)), m_after(std::move(after))
{
}

// Serves both directions: Apply passes the item as edited and Revert the item as it was, so the
// two differ in nothing else.
ChangeNotice ItemEdited::Show(const Item& item)
{
    edit::SetItem(Accounts(), m_where, m_index, item);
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
    // Only the positions are needed to remove; the copies held with them are for Revert.
    edit::RemoveItems(Accounts(), m_where, Positions(m_items));
    return Notice(ChangeKind::ItemsRemoved, m_where, Positions(m_items), Records(m_where, {}));
}

ChangeNotice ItemsRemoved::Revert()
{
    // The copies are not moved out, so the change can be redone and undone again.
    edit::PutBackItems(Accounts(), m_where, m_items);
    return ItemsBack(m_where, Positions(m_items));
}

ItemsMoved::ItemsMoved(InventoryDocument& document, Where from, PlacedItems items, Where to)
    : Change(document, QStringLiteral("Transfer")), m_from(from), m_items(std::move(items)),
      m_to(to)
{
}

std::optional<ChangeNotice> ItemsMoved::Apply()
{
    // A refused move returns before any notice is made, so redo drops the command.
    if (!edit::MoveItems(Accounts(), m_from, Positions(m_items), m_to))
        return std::nullopt;
    // The view stays on the source character with no item chosen; the destination is only named in
    // the notice.
    ChangeNotice notice =
        Notice(ChangeKind::ItemsMoved, m_from, Positions(m_items), Records(m_from, {}));
    notice.to = m_to;
    return notice;
}

ChangeNotice ItemsMoved::Revert()
{
    // Needs the copies with their positions as well as both places, since the items go back to
    // their old rows and not to the end.
    edit::ReturnItems(Accounts(), m_from, m_items, m_to);
    // One notice for both characters: the items back where they were, gone from the other.
    ChangeNotice notice = ItemsBack(m_from, Positions(m_items));
    notice.kind = ChangeKind::ItemsReturned;
    notice.to = m_to;
    return notice;
}

// A negative character index marks an account's rename, which sets the text the history shows.
NameChanged::NameChanged(InventoryDocument& document, Where where, CString before, CString after)
    : Change(document, where.character < 0 ? QStringLiteral("Rename Account")
                                           : QStringLiteral("Rename Character")),
      m_where(where), m_before(std::move(before)), m_after(std::move(after))
{
}

ChangeNotice NameChanged::Show(const CString& name)
{
    // One call covers accounts and characters, told apart by the place. The notice carries no
    // positions, as the place alone says which name changed.
    edit::Rename(Accounts(), m_where, name);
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
    // Adds at the end, like an item; the returned index becomes both the notice's position and the
    // character to show chosen.
    const int last = edit::AddCharacter(Accounts(), m_account, m_character);
    if (last < 0)
        return std::nullopt;
    // Later redos thus add the character as the account held it after the first time.
    m_character = *Accounts()[m_account]->GetSingleChar(last); // as the account keeps it
    return Notice(ChangeKind::CharactersAdded, {m_account, -1}, {last},
                  Records({m_account, last}, {}));
}

ChangeNotice CharacterAdded::Revert()
{
    // The count must be read while the character is still there, or the notice would name the row
    // before it.
    const int last = Accounts()[m_account]->GetCount() - 1;
    edit::RemoveLastCharacter(Accounts(), m_account);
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
    // The account stays chosen with no character, since the ones that were chosen are gone.
    edit::RemoveCharacters(Accounts(), m_account, Positions(m_characters));
    return Notice(ChangeKind::CharactersRemoved, {m_account, -1}, Positions(m_characters),
                  Records({m_account, -1}, {}));
}

ChangeNotice CharactersRemoved::Revert()
{
    edit::PutBackCharacters(Accounts(), m_account, m_characters);
    // Shows the selection from before the deletion, which the command took before this change was
    // applied.
    return Notice(ChangeKind::CharactersAdded, {m_account, -1}, Positions(m_characters), m_before);
}

// The table's capacity is noted here, before Apply can make it grow, so that Revert can hand it
// back when it removes the account.
AccountAdded::AccountAdded(InventoryDocument& document, Acct account, Selection shown)
    : Change(document, QStringLiteral("New Account")), m_account(std::move(account)),
      m_capacityBefore(document.Accounts().GetCapacity()), m_shown(std::move(shown))
{
}

std::optional<ChangeNotice> AccountAdded::Apply()
{
    // A table that could not grow took nothing.
    const int added = edit::AddAccount(Accounts(), m_account);
    if (added < 0)
        return std::nullopt;
    // The new account is named by its position, while the rows chosen stay those that were shown
    // before it was added. Revert shows the same ones.
    return Notice(ChangeKind::AccountsAdded, {-1, -1}, {added}, m_shown);
}

ChangeNotice AccountAdded::Revert()
{
    const int last = Accounts().GetCount() - 1;
    edit::RemoveLastAccount(Accounts(), m_capacityBefore);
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
    // Each account was copied whole with its position, so Revert does not depend on anything left
    // in the table.
    edit::RemoveAccounts(Accounts(), Positions(m_accounts));
    // With the empty selection nothing is shown chosen after a redo.
    return Notice(ChangeKind::AccountsRemoved, {-1, -1}, Positions(m_accounts), {});
}

ChangeNotice AccountsRemoved::Revert()
{
    edit::PutBackAccounts(Accounts(), m_accounts);
    return Notice(ChangeKind::AccountsAdded, {-1, -1}, Positions(m_accounts), m_before);
}

// Owns the other inventory. Each exchange swaps it with the document's, so after Apply it holds
// the old one and after Revert the new one again, with no copy made here.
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
    // No positions are given, because the whole inventory has changed and old rows mean nothing in
    // it.
    return Notice(ChangeKind::InventoryReplaced, {-1, -1}, {}, {});
}

ChangeNotice InventoryReplaced::Revert()
{
    // The same exchange as in Apply, which undoes itself when made twice; the old selection fits
    // again once the old records are back.
    Accounts().ExchangeWith(*m_other);
    return Notice(ChangeKind::InventoryReplaced, {-1, -1}, {}, m_before);
}

} // namespace undo
