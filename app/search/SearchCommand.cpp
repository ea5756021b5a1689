// Search Item, and showing the hit the user picked as the current account, character and
// item, before running the command the search ended with.

#include "MainDlg.h"

#include "ResourceIds.h"
#include "SearchDlg.h"

void CMainDlg::MapSearchHandlers()
{
    MapCommand(IDC_SEARCH_ITEM, &CMainDlg::OnSearchItem);
}

void CMainDlg::OnSearchItem()
{
    CSearchDlg dialog(&Accounts(), &m_bSearchInDesc, &m_bSearchMatchCase, &m_strSearchKeyword);
    const int code = dialog.DoModal();
    if (code == CSearchDlg::kEndCancelled)
        return;
    m_pCurAcct = dialog.GetChosenAcct();
    m_pCurChar = dialog.GetChosenChar();
    m_pCurItem = dialog.GetChosenItem();
    SelectSearchHit();
    switch (code) {
    case IDCANCEL:
        OnEditItem();
        break;
    case CSearchDlg::kEndDelete:
        OnRemoveItems();
        break;
    case CSearchDlg::kEndTransfer:
        OnTransfer();
        break;
    default:
        break;
    }
    UpdateControls();
}

void CMainDlg::SelectSearchHit()
{
    m_listAccounts.SetSel(-1, FALSE);
    m_listChars.ResetContent();
    m_listItems.ResetContent();
    // Rows are found by the records themselves, never by their names.
    for (int i = 0; i < Accounts().GetCount(); ++i) {
        if (Accounts()[i] == m_pCurAcct)
            m_listAccounts.SetSel(i);
    }
    for (int j = 0; j < m_pCurAcct->GetCount(); ++j)
        m_listChars.AddString(m_pCurAcct->GetSingleChar(j)->GetName());
    for (int j = 0; j < m_pCurAcct->GetCount(); ++j) {
        if (m_pCurAcct->GetSingleChar(j) == m_pCurChar)
            m_listChars.SetSel(j);
    }
    for (int k = 0; k < m_pCurChar->GetCount(); ++k)
        m_listItems.AddString(m_pCurChar->GetSingleItem(k)->GetName());
    for (int k = 0; k < m_pCurChar->GetCount(); ++k) {
        if (m_pCurChar->GetSingleItem(k) == m_pCurItem)
            m_listItems.SetSel(k);
    }
    m_listAccounts.FetchSelection();
    m_listChars.FetchSelection();
    m_listItems.FetchSelection();
}
