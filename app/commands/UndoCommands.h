#pragma once

#include "VantryArray.h"

#include <QUndoCommand>

#include <memory>
#include <utility>
#include <vector>

class CMainDlg;

// The changes to the inventory that can be undone and redone. Each keeps only what
// reverses it (the records removed or replaced, the old texts, the positions), never a copy
// of the inventory, and finds its records by position, so that undo puts every record back
// in its slot and the file written afterwards is the one that would have been written
// before the change. Each is pushed after its change was made: the first redo does nothing.
namespace undo
{

struct Where {
    int account;
    int character;
};

// The rows chosen in the account, character and item lists, each ascending.
struct Selection {
    std::vector<int> accounts;
    std::vector<int> characters;
    std::vector<int> items;
};
using PlacedItems = std::vector<std::pair<int, Item>>; // position in the character, item

class Change : public QUndoCommand
{
public:
    Change(CMainDlg& dlg, const QString& text) : QUndoCommand(text), m_dlg(dlg) {}
    void undo() final;
    void redo() final;

protected:
    virtual void Reverse() = 0;
    virtual void Repeat() = 0;
    Char& CharAt(Where where);
    // The items back in their positions of that character, shown selected.
    void PutBack(Where where, const PlacedItems& items);
    CMainDlg& m_dlg;

private:
    bool m_done = true; // pushed after the change
};

class ItemAdded : public Change
{
public:
    ItemAdded(CMainDlg& dlg, Where where, Item item);

private:
    void Reverse() override;
    void Repeat() override;
    Where m_where;
    Item m_item;
};

class ItemEdited : public Change
{
public:
    ItemEdited(CMainDlg& dlg, Where where, int index, Item before, Item after);

private:
    void Reverse() override;
    void Repeat() override;
    void Show(const Item& item);
    Where m_where;
    int m_index;
    Item m_before, m_after;
};

class ItemsRemoved : public Change
{
public:
    ItemsRemoved(CMainDlg& dlg, Where where, PlacedItems items);

private:
    void Reverse() override;
    void Repeat() override;
    Where m_where;
    PlacedItems m_items; // by ascending position
};

class ItemsMoved : public Change
{
public:
    ItemsMoved(CMainDlg& dlg, Where from, PlacedItems items, Where to);

private:
    void Reverse() override;
    void Repeat() override;
    Where m_from;
    PlacedItems m_items; // by ascending position in the source
    Where m_to;
};

class NameChanged : public Change
{
public:
    // A character's name, or the account's with character -1.
    NameChanged(CMainDlg& dlg, Where where, CString before, CString after);

private:
    void Reverse() override;
    void Repeat() override;
    void Show(const CString& name);
    Where m_where;
    CString m_before, m_after;
};

class CharacterAdded : public Change
{
public:
    CharacterAdded(CMainDlg& dlg, int account, Char character);

private:
    void Reverse() override;
    void Repeat() override;
    int m_account;
    Char m_character;
};

using PlacedCharacters = std::vector<std::pair<int, Char>>;

class CharactersRemoved : public Change
{
public:
    CharactersRemoved(CMainDlg& dlg, int account, PlacedCharacters characters, Selection before);

private:
    void Reverse() override;
    void Repeat() override;
    int m_account;
    PlacedCharacters m_characters; // by ascending position
    Selection m_before;
};

// A new account: undo also gives back the slots its arrival added to the table, which the
// data file writes as vacant accounts.
class AccountAdded : public Change
{
public:
    AccountAdded(CMainDlg& dlg, Acct account, int capacityBefore, Selection shown);

private:
    void Reverse() override;
    void Repeat() override;
    Acct m_account;
    int m_capacityBefore;
    Selection m_shown; // the new account takes no part in it
};

using PlacedAccounts = std::vector<std::pair<int, Acct>>;

class AccountsRemoved : public Change
{
public:
    AccountsRemoved(CMainDlg& dlg, PlacedAccounts accounts, Selection before);

private:
    void Reverse() override;
    void Repeat() override;
    PlacedAccounts m_accounts; // by ascending position
    Selection m_before;
};

// Import and restore: the table that took the inventory's place holds the replaced
// inventory afterwards, and each undo or redo exchanges the two again. Nothing is copied.
class InventoryReplaced : public Change
{
public:
    InventoryReplaced(CMainDlg& dlg, const QString& text, std::unique_ptr<VantryArray> replaced,
                      Selection before);

private:
    void Reverse() override;
    void Repeat() override;
    std::unique_ptr<VantryArray> m_other; // the inventory not shown
    Selection m_before;
};

// Puts a copy of item at position index of the character, moving the later ones up.
void InsertItem(Char& holder, int index, const Item& item);

} // namespace undo
