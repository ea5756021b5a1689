// Delete Account(s), Delete Character(s) and Remove Item(s): one family that confirms with
// every name, deletes from the highest selected row down so that list and model stay
// parallel, and clears what depended on the deleted records.

#include "MainDlg.h"
#include "TextCodec.h"
#include "UndoCommands.h"

#include <functional>

struct CMainDlg::DeleteFamily {
    CMultiSelListBox* list;
    const char* nothingSelected;
    const char* heading;
    const char* caption;
    std::function<CString(int)> nameAt;
    std::function<void(int)> deleteAt;
    // 0: accounts, 1: characters, 2: items; what lies below the level is cleared.
    int level;
};

void CMainDlg::DeleteSelectedRecords(const DeleteFamily& family)
{
    CMultiSelListBox& list = *family.list;
    list.FetchSelection();
    const int selected = list.GetSelCount();
    if (selected < 1) {
        MessageBox(family.nothingSelected);
        return;
    }
    CString text = family.heading;
    for (int i = 0; i < selected; ++i)
        text += ShownAsUtf8(family.nameAt(list.GetSelected(i))) + "\n";
    text += "\nAre you sure?";
    if (MessageBox(text, family.caption, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return;

    // Removed records can be put back: they are kept for undo with their positions.
    const undo::Selection before = ShownSelection();
    undo::PlacedItems removed;
    if (family.level == 2) {
        for (int i = 0; i < selected; ++i)
            removed.emplace_back(list.GetSelected(i),
                                 *m_pCurChar->GetSingleItem(list.GetSelected(i)));
    }
    undo::PlacedCharacters removedCharacters;
    if (family.level == 1) {
        for (int i = 0; i < selected; ++i)
            removedCharacters.emplace_back(list.GetSelected(i),
                                           *m_pCurAcct->GetSingleChar(list.GetSelected(i)));
    }
    undo::PlacedAccounts removedAccounts;
    if (family.level == 0) {
        for (int i = 0; i < selected; ++i)
            removedAccounts.emplace_back(list.GetSelected(i), *m_accounts[list.GetSelected(i)]);
    }
    const undo::Where where{CurrentAccountIndex(), CurrentCharacterIndex()};
    for (int i = selected - 1; i >= 0; --i)
        family.deleteAt(list.GetSelected(i));
    if (family.level == 2)
        RecordChange(new undo::ItemsRemoved(*this, where, std::move(removed)));
    if (family.level == 1)
        RecordChange(new undo::CharactersRemoved(*this, where.account, std::move(removedCharacters),
                                                 before));
    if (family.level == 0)
        RecordChange(new undo::AccountsRemoved(*this, std::move(removedAccounts), before));
    list.DeleteSelected();
    m_pCurItem = nullptr;
    if (family.level < 2)
        m_pCurChar = nullptr;
    if (family.level < 1)
        m_pCurAcct = nullptr;
    SetModified(TRUE);
    if (family.level < 1)
        m_listChars.ResetContent();
    if (family.level < 2)
        m_listItems.ResetContent();
    UpdateControls();
}

void CMainDlg::OnDeleteAccounts()
{
    DeleteSelectedRecords({&m_listAccounts, "Please select at least one account.",
                           "Deleting accounts:\n\n", "Delete Accounts",
                           [this](int i) { return m_accounts[i]->GetName(); },
                           [this](int i) { m_accounts.DeleteAcct(i); }, 0});
}

void CMainDlg::OnDeleteCharacters()
{
    DeleteSelectedRecords({&m_listChars, "Please select at least one character.",
                           "Deleting characters:\n\n", "Delete Characters",
                           [this](int i) { return m_pCurAcct->GetSingleChar(i)->GetName(); },
                           [this](int i) { m_pCurAcct->DeleteChar(i); }, 1});
}

void CMainDlg::OnRemoveItems()
{
    DeleteSelectedRecords({&m_listItems, "Please select at least one item.", "Removing items:\n\n",
                           "Remove Items",
                           [this](int i) { return m_pCurChar->GetSingleItem(i)->GetName(); },
                           [this](int i) { m_pCurChar->DeleteItem(i); }, 2});
}
