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
    m_itemListShown = m_pCurChar != nullptr;
    heading->setVisible(m_itemListShown);
    // The lists lie as they do at the window's whole height, shown or not.
    ArrangeControls(QSize(window->width(), m_wholeClientHeight));
    if (m_itemListShown) {
        // The user may make it as tall as they like, never shorter than the layout's own.
        // The sizes the limits pass through on the way are none of the user's.
        m_fitting = true;
        window->setMaximumHeight(QWIDGETSIZE_MAX);
        window->setMinimumHeight(TemplateClientSize().height() + ClientTop());
        m_fitting = false;
        window->resize(window->width(), m_wholeClientHeight + ClientTop());
    } else {
        // The window's frame ends halfway down the item list's heading.
        const int bottomBorder = window->frameGeometry().bottom() - window->geometry().bottom();
        window->setFixedHeight(heading->y() + heading->height() - heading->height() / 2 -
                               bottomBorder);
    }
    window->update();
}

void CMainDlg::OnSize(int cx, int cy)
{
    // Without the item list the window's height is not the user's: the lists keep the
    // places they have at the height the user gave it.
    // A height below the layout's, while the list shows, is no user's: it is the window
    // system telling late of a fit to the heading asked for before the list showed again.
    if (m_itemListShown && !m_fitting && cy >= TemplateClientSize().height())
        m_wholeClientHeight = cy;
    ArrangeControls(QSize(cx, m_wholeClientHeight));
}

QSize CMainDlg::WholeSize() const
{
    return {Window()->width(), m_wholeClientHeight + ClientTop()};
}
