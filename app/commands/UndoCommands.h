#pragma once

#include "VantryArray.h"

#include <QUndoCommand>

#include <utility>
#include <vector>

class CMainDlg;

// The item changes that can be undone and redone. Each keeps only what reverses it (the
// item texts concerned and their positions), never a copy of the inventory, and finds its
// records by position, so that undo puts every item back in its slot and the file written
// afterwards is the one that would have been written before the change. Each is pushed
// after its change was made: the first redo does nothing.
namespace undo
{

struct Where {
    int account;
    int character;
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
    CharactersRemoved(CMainDlg& dlg, int account, PlacedCharacters characters);

private:
    void Reverse() override;
    void Repeat() override;
    int m_account;
    PlacedCharacters m_characters; // by ascending position
};

// Puts a copy of item at position index of the character, moving the later ones up.
void InsertItem(Char& holder, int index, const Item& item);

} // namespace undo
