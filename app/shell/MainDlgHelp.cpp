#include "HelpWindows.h"
#include "MainDlg.h"

#include <QDir>

namespace
{

// A help window opened again comes to the front where it is, as the user left it.
void Present(QWidget* window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

void CMainDlg::OnHelpGuide()
{
    if (!m_guide)
        m_guide = std::make_unique<GuideWindow>(QDir::currentPath(), Window());
    Present(m_guide.get());
}

void CMainDlg::OnKeyboardShortcuts()
{
    if (!m_shortcuts)
        m_shortcuts = std::make_unique<ShortcutsWindow>(Window());
    Present(m_shortcuts.get());
}
