// The selection cascade: the account list fills the character list, the character list
// fills the item list, and the buttons and the window height follow what is current.

#include "MainDlg.h"

#include "ResourceIds.h"

void CMainDlg::OnSelChangeAccounts()
{
    m_pCurAcct = nullptr;
    m_pCurChar = nullptr;
    m_pCurItem = nullptr;
    m_listChars.ResetContent();
    m_listItems.ResetContent();
    if (m_listAccounts.FetchSelection() == 1) {
        m_pCurAcct = Accounts()[m_listAccounts.GetSelected(0)];
        for (int j = 0; j < m_pCurAcct->GetCount(); ++j)
            m_listChars.AddString(m_pCurAcct->GetSingleChar(j)->GetName());
    }
    UpdateControls();
}

void CMainDlg::OnSelChangeCharacters()
{
    m_pCurChar = nullptr;
    m_pCurItem = nullptr;
    m_listItems.ResetContent();
    if (m_listChars.FetchSelection() == 1 && m_pCurAcct) {
        m_pCurChar = m_pCurAcct->GetSingleChar(m_listChars.GetSelected(0));
        for (int k = 0; k < m_pCurChar->GetCount(); ++k)
            m_listItems.AddString(m_pCurChar->GetSingleItem(k)->GetName());
    }
    UpdateControls();
}

void CMainDlg::OnSelChangeItems()
{
    m_pCurItem = nullptr;
    if (m_listItems.FetchSelection() == 1 && m_pCurChar)
        m_pCurItem = m_pCurChar->GetSingleItem(m_listItems.GetSelected(0));
    UpdateControls();
}

void CMainDlg::UpdateControls()
{
    const int accounts = m_listAccounts.GetSelCount();
    const int chars = m_listChars.GetSelCount();
    const int items = m_listItems.GetSelCount();
    auto set = [this](UINT id, bool enabled) { Button(id).EnableWindow(enabled); };

    // The first level that has a current record decides; buttons of the levels above keep
    // the state they were given when that level was chosen.
    const bool oneItem = m_pCurItem != nullptr;
    set(IDC_TRANSFER, oneItem || items > 1);
    set(IDC_REMOVE_ITEMS, oneItem || items > 1);
    set(IDC_VIEW_ITEM, oneItem);
    if (!oneItem) {
        set(IDC_ADD_ITEM, m_pCurChar != nullptr);
        if (m_pCurChar) {
            set(IDC_DELETE_CHARS, true);
        } else {
            set(IDC_DELETE_CHARS, chars > 1);
            set(IDC_NEW_CHAR, m_pCurAcct != nullptr);
            set(IDC_DELETE_ACCOUNTS, m_pCurAcct != nullptr || accounts > 1);
        }
    }
    FitWindowHeight();
}

void CMainDlg::FitWindowHeight()
{
    QWidget* window = Window();
    QWidget* heading = GetDlgItem(IDC_ITEM_LIST_HEADING);
    const CRect outer = GetWindowRect();
    const CRect list = m_listItems.GetWindowRect();
    const CRect title = ScreenRect(heading);
    const int margin = outer.right - list.right;

    int bottom;
    if (m_pCurChar) {
        heading->setVisible(true);
        bottom = list.bottom + margin;
    } else {
        heading->setVisible(false);
        bottom = title.bottom - (title.bottom - title.top) / 2;
    }
    // The frame (title bar, borders) keeps its size; the client area takes the rest.
    const int frameHeight = window->frameGeometry().height() - window->geometry().height();
    window->setFixedHeight(bottom - outer.top - frameHeight);
    window->update();
}
