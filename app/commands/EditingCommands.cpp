// The commands that change the inventory. Their dialogs arrive with the editing work; until
// then the commands are routed here and do nothing.

#include "MainDlg.h"

#include "ResourceIds.h"

void CMainDlg::MapEditingHandlers()
{
    MapCommand(IDC_NEW_ACCOUNT, &CMainDlg::OnNewAccount);
    MapCommand(IDC_NEW_CHAR, &CMainDlg::OnNewCharacter);
    MapCommand(IDC_ADD_ITEM, &CMainDlg::OnAddItem);
    MapCommand(IDC_VIEW_ITEM, &CMainDlg::OnViewItem);
    MapNotify(IDC_LIST_ITEMS, LBN_DBLCLK, &CMainDlg::OnViewItem);
    MapCommand(IDC_DELETE_ACCOUNTS, &CMainDlg::OnDeleteAccounts);
    MapCommand(IDC_DELETE_CHARS, &CMainDlg::OnDeleteCharacters);
    MapCommand(IDC_REMOVE_ITEMS, &CMainDlg::OnRemoveItems);
    MapCommand(IDC_TRANSFER, &CMainDlg::OnTransfer);
}

void CMainDlg::OnNewAccount() {}
void CMainDlg::OnNewCharacter() {}
void CMainDlg::OnAddItem() {}
void CMainDlg::OnViewItem() {}
void CMainDlg::OnDeleteAccounts() {}
void CMainDlg::OnDeleteCharacters() {}
void CMainDlg::OnRemoveItems() {}
void CMainDlg::OnTransfer() {}
