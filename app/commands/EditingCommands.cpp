// The commands that change the inventory: their place in the main window's message map,
// and what they share.

#include "MainDlg.h"

#include "ResourceIds.h"

// Ties each control to its handler. A double click on an item runs the same handler as the View
// button, so the two cannot drift apart.
void CMainDlg::MapEditingHandlers()
{
    MapCommand(IDC_NEW_ACCOUNT, &CMainDlg::OnNewAccount);
    MapCommand(IDC_NEW_CHAR, &CMainDlg::OnNewCharacter);
    MapCommand(IDC_RENAME_ACCOUNT, &CMainDlg::OnRenameAccount);
    MapCommand(IDC_RENAME_CHAR, &CMainDlg::OnRenameCharacter);
    MapCommand(IDC_ADD_ITEM, &CMainDlg::OnAddItem);
    MapCommand(IDC_VIEW_ITEM, &CMainDlg::OnEditItem);
    MapNotify(IDC_LIST_ITEMS, LBN_DBLCLK, &CMainDlg::OnEditItem);
    MapCommand(IDC_DELETE_ACCOUNTS, &CMainDlg::OnDeleteAccounts);
    MapCommand(IDC_DELETE_CHARS, &CMainDlg::OnDeleteCharacters);
    MapCommand(IDC_REMOVE_ITEMS, &CMainDlg::OnRemoveItems);
    MapCommand(IDC_DUPLICATE_ITEMS, &CMainDlg::OnDuplicateItems);
    MapCommand(IDC_TRANSFER, &CMainDlg::OnTransfer);
}

// Looks the current character and item up again by their chosen rows, since a change to the
// records can leave the held pointers behind. A pointer is kept as it is unless exactly one row is
// selected.
void CMainDlg::RefindCurrentRecords()
{
    if (m_pCurChar && m_pCurAcct && m_listChars.FetchSelection() == 1)
        m_pCurChar = m_pCurAcct->GetSingleChar(m_listChars.GetSelected(0));
    // Comes after the character, because the item is found through it.
    if (m_pCurItem && m_pCurChar && m_listItems.FetchSelection() == 1)
        m_pCurItem = m_pCurChar->GetSingleItem(m_listItems.GetSelected(0));
}
