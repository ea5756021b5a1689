// The browse window over every item, opened from the main window and kept true to it.

#include "MainDlg.h"

#include "BrowseWindow.h"
#include "PlaceBeside.h"

void CMainDlg::OnAllItems()
{
    if (!m_browse) {
        // A row chosen there is selected here exactly as the search's Select does.
        m_browse = std::make_unique<BrowseWindow>(
            Accounts(),
            [this](RowRef row) {
                m_pCurAcct = Accounts()[row.account];
                m_pCurChar = m_pCurAcct->GetSingleChar(row.character);
                m_pCurItem = m_pCurChar->GetSingleItem(row.item);
                SelectSearchHit();
                UpdateControls();
                // The user's eyes go where the item is shown.
                Window()->raise();
                Window()->activateWindow();
            },
            Window());
        PlaceBeside(m_browse.get(), Window());
        m_document.Follow(
            m_browse.get(),
            [browse = m_browse.get()](const doc::ChangeNotice& change) { browse->Follow(change); });
    }
    m_browse->show();
    m_browse->raise();
    m_browse->activateWindow();
}
