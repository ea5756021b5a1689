#pragma once

#include "ChangeNotice.h"
#include "VantryArray.h"

#include <QUndoCommand>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class InventoryDocument;

// The changes to the inventory, each a command of the document's history: pushing it makes
// the change (redo()), undo() reverses it. Each keeps only what reverses it (the records
// removed or replaced, the old texts, the positions), never a copy of the inventory, and
// finds its records by position, so that undo puts every record back in its slot and the
// file written afterwards is the one that would have been written before the change.
namespace undo
{

using doc::Selection;
using doc::Where;
using edit::PlacedItems;

class Change : public QUndoCommand
{
public:
    Change(InventoryDocument& document, const QString& text)
        : QUndoCommand(text), m_document(document)
    {
    }
    void redo() final;
    void undo() final;

protected:
    // Makes the change and says what changed, with the rows that show it; nothing when it
    // could not be made (then nothing changed).
    virtual std::optional<doc::ChangeNotice> Apply() = 0;
    virtual doc::ChangeNotice Revert() = 0;
    VantryArray& Accounts();

private:
    InventoryDocument& m_document;
    bool m_madeBefore = false;
};

class ItemAdded : public Change
{
public:
    ItemAdded(InventoryDocument& document, Where where, Item item);

private:
    std::optional<doc::ChangeNotice> Apply() override;
    doc::ChangeNotice Revert() override;
    Where m_where;
    Item m_item;
};

class ItemEdited : public Change
{
public:
    ItemEdited(InventoryDocument& document, Where where, int index, Item before, Item after);

private:
    std::optional<doc::ChangeNotice> Apply() override;
    doc::ChangeNotice Revert() override;
    doc::ChangeNotice Show(const Item& item);
    Where m_where;
    int m_index;
    Item m_before, m_after;
};

class ItemsRemoved : public Change
{
public:
    ItemsRemoved(InventoryDocument& document, Where where, PlacedItems items);

private:
    std::optional<doc::ChangeNotice> Apply() override;
    doc::ChangeNotice Revert() override;
    Where m_where;
    PlacedItems m_items; // by ascending position
};

// Copies of items of one character after its last one.
class ItemsDuplicated : public Change
{
public:
    ItemsDuplicated(InventoryDocument& document, Where where, std::vector<int> positions);

private:
    std::optional<doc::ChangeNotice> Apply() override;
    doc::ChangeNotice Revert() override;
    Where m_where;
    std::vector<int> m_positions; // ascending
};

// Items of one character to the end of another, as the transfer moves them; nothing moves
// when the other cannot grow.
class ItemsMoved : public Change
{
public:
    ItemsMoved(InventoryDocument& document, Where from, PlacedItems items, Where to);

private:
    std::optional<doc::ChangeNotice> Apply() override;
    doc::ChangeNotice Revert() override;
    Where m_from;
    PlacedItems m_items; // by ascending position in the source
    Where m_to;
};

class NameChanged : public Change
{
public:
    // A character's name, or the account's with character -1.
    NameChanged(InventoryDocument& document, Where where, CString before, CString after);

private:
    std::optional<doc::ChangeNotice> Apply() override;
    doc::ChangeNotice Revert() override;
    doc::ChangeNotice Show(const CString& name);
    Where m_where;
    CString m_before, m_after;
};

class CharacterAdded : public Change
{
public:
    CharacterAdded(InventoryDocument& document, int account, Char character);

private:
    std::optional<doc::ChangeNotice> Apply() override;
    doc::ChangeNotice Revert() override;
    int m_account;
    Char m_character;
};

using edit::PlacedCharacters;

class CharactersRemoved : public Change
{
public:
    CharactersRemoved(InventoryDocument& document, int account, PlacedCharacters characters,
                      Selection before);

private:
    std::optional<doc::ChangeNotice> Apply() override;
    doc::ChangeNotice Revert() override;
    int m_account;
    PlacedCharacters m_characters; // by ascending position
    Selection m_before;
};

// A new account: undo also gives back the slots its arrival added to the table, which the
// data file writes as vacant accounts.
class AccountAdded : public Change
{
public:
    AccountAdded(InventoryDocument& document, Acct account, Selection shown);

private:
    std::optional<doc::ChangeNotice> Apply() override;
    doc::ChangeNotice Revert() override;
    Acct m_account;
    int m_capacityBefore;
    Selection m_shown; // the new account takes no part in it
};

using edit::PlacedAccounts;

class AccountsRemoved : public Change
{
public:
    AccountsRemoved(InventoryDocument& document, PlacedAccounts accounts, Selection before);

private:
    std::optional<doc::ChangeNotice> Apply() override;
    doc::ChangeNotice Revert() override;
    PlacedAccounts m_accounts; // by ascending position
    Selection m_before;
};

// Import and restore: the table that takes the inventory's place holds the replaced
// inventory afterwards, and each undo or redo exchanges the two again. Nothing is copied.
class InventoryReplaced : public Change
{
public:
    InventoryReplaced(InventoryDocument& document, const QString& text,
                      std::unique_ptr<VantryArray> replacement, Selection before);

private:
    std::optional<doc::ChangeNotice> Apply() override;
    doc::ChangeNotice Revert() override;
    std::unique_ptr<VantryArray> m_other; // the inventory not shown
    Selection m_before;
};

} // namespace undo
