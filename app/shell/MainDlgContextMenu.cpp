// Context menus, chosen by where the request points: over the account list, the character
// list, the item list, or anywhere else. Their entries are the window's ordinary commands.

#include "MainDlg.h"

#include "ResourceIds.h"
#include "Resources.h"

#include <QAction>
#include <QMenu>

void CMainDlg::OnContextMenu(CWnd*, CPoint point)
{
    const CRect lists[] = {m_listAccounts.GetWindowRect(), m_listChars.GetWindowRect(),
                           m_listItems.GetWindowRect()};
    if (point.x == -1 && point.y == -1) {
        // The keyboard's request: just inside the client area's top-left corner.
        const QPoint origin = Window()->mapToGlobal(QPoint(0, ClientTop()));
        point = {origin.x() + 5, origin.y() + 5};
    }
    size_t position = 0;
    for (size_t i = 0; i < std::size(lists); ++i) {
        if (lists[i].PtInRect(point)) {
            position = i + 1;
            break;
        }
    }

    const MenuPopup& popup = FindMenuTemplate(IDR_CONTEXTMENU).popups.at(position);
    QMenu menu(Window());
    menu.setObjectName(QString::fromStdString(popup.caption));
    BuildPopup(&menu, popup, nullptr);
    if (const QAction* chosen = menu.exec(QPoint(point.x, point.y)))
        OnCmdMsg(chosen->data().toUInt());
}
