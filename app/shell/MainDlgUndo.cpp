// Undo and redo: the Edit menu's entries that name the steps of the document's history, the
// Save button and the title's marker that follow its saved state, and the unsaved work kept
// while the inventory differs from the saved one.

#include "MainDlg.h"

#include "ResourceIds.h"
#include "UnsavedWork.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QUndoStack>

namespace
{

// Looks only at the direct entries of each top-level menu, not at submenus below them. An entry
// without data reads as 0, so command must not be 0.
QAction* MenuAction(QMenuBar* bar, UINT command)
{
    for (QAction* popup : bar->actions()) {
        if (!popup->menu())
            continue;
        for (QAction* entry : popup->menu()->actions()) {
            if (entry->data().toUInt() == command)
                return entry;
        }
    }
    return nullptr;
}

} // namespace

void CMainDlg::OnUndo()
{
    if (m_document.History().canUndo())
        m_document.History().undo();
}

void CMainDlg::OnRedo()
{
    if (m_document.History().canRedo())
        m_document.History().redo();
}

void CMainDlg::SetModified(BOOL modified)
{
    if (modified)
        m_document.MarkChangedWithoutHistory();
    else
        m_document.MarkSaved();
    // Called directly because QUndoStack signals cleanChanged only when its clean state flips;
    // this way the button and marker are set even if that state was already the one asked for.
    ShowModified(modified != FALSE);
    if (modified)
        KeepOrDropUnsavedWork();
}

void CMainDlg::ShowModified(bool modified)
{
    Button(IDC_SAVE).EnableWindow(modified);
    if (Window())
        Window()->setWindowModified(modified);
}

void CMainDlg::KeepOrDropUnsavedWork()
{
    if (!m_unsavedWork)
        return;
    if (IsModified())
        m_unsavedWork->Changed();
    else
        m_unsavedWork->Discard(); // back at the saved inventory: nothing to offer again
}

void CMainDlg::FollowDocument()
{
    QUndoStack& history = m_document.History();
    // The window is the context of these connections, so Qt drops them with it and the lambdas no
    // longer use this. It has to exist before this method runs.
    QObject::connect(&history, &QUndoStack::cleanChanged, Window(),
                     [this](bool clean) { ShowModified(!clean); });
    // cleanChanged tells only of crossing the saved state; each further step, undo or redo moves
    // the index, and must count as a change to keep.
    QObject::connect(&history, &QUndoStack::indexChanged, Window(),
                     [this] { KeepOrDropUnsavedWork(); });
    m_document.Follow(Window(), [this](const doc::ChangeNotice& change) { ShowChange(change); });
    ConnectUndoMenu();
}

void CMainDlg::ConnectUndoMenu()
{
    QAction* undoEntry = MenuBar() ? MenuAction(MenuBar(), IDC_UNDO) : nullptr;
    QAction* redoEntry = MenuBar() ? MenuAction(MenuBar(), IDC_REDO) : nullptr;
    if (!undoEntry || !redoEntry)
        return;
    QUndoStack& history = m_document.History();
    // With an undoText of "Delete item" the entry reads "&Undo Delete item", and with nothing to
    // undo just "&Undo". The part after the tab is only shown in the menu's shortcut column.
    const auto name = [&history, undoEntry, redoEntry] {
        undoEntry->setText(history.canUndo() ? "&Undo " + history.undoText() + "\tCtrl+Z"
                                             : QStringLiteral("&Undo\tCtrl+Z"));
        redoEntry->setText(history.canRedo() ? "&Redo " + history.redoText() + "\tCtrl+Shift+Z"
                                             : QStringLiteral("&Redo\tCtrl+Shift+Z"));
        undoEntry->setEnabled(history.canUndo());
        redoEntry->setEnabled(history.canRedo());
    };
    QObject::connect(&history, &QUndoStack::indexChanged, undoEntry, name);
    QObject::connect(&history, &QUndoStack::cleanChanged, undoEntry, name);
    // The signals tell only of later changes, so the entries are set once for the history as it
    // stands.
    name();
}
