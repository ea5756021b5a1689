// Undo and redo: the history of the changes that can be undone, the Edit menu's entries
// that name them, and the window shown as each undo or redo leaves the inventory.

#include "MainDlg.h"

#include "ResourceIds.h"
#include "UndoCommands.h"
#include "UnsavedWork.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QUndoStack>

namespace
{

constexpr int kUndoSteps = 100;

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

// The stack moves its index after the change was reversed or repeated: the flag is set from
// it once the step is complete.
void CMainDlg::OnUndo()
{
    if (!m_undo->canUndo())
        return;
    m_undo->undo();
    AfterUndoOrRedo();
}

void CMainDlg::OnRedo()
{
    if (!m_undo->canRedo())
        return;
    m_undo->redo();
    AfterUndoOrRedo();
}

void CMainDlg::RecordChange(undo::Change* change)
{
    m_bChangeRecorded = true;
    m_undo->push(change);
}

void CMainDlg::ConnectUndoMenu()
{
    m_undo->setUndoLimit(kUndoSteps);
    QAction* undoEntry = MenuBar() ? MenuAction(MenuBar(), IDC_UNDO) : nullptr;
    QAction* redoEntry = MenuBar() ? MenuAction(MenuBar(), IDC_REDO) : nullptr;
    if (!undoEntry || !redoEntry)
        return;
    const auto name = [this, undoEntry, redoEntry] {
        undoEntry->setText(m_undo->canUndo() ? "&Undo " + m_undo->undoText() + "\tCtrl+Z"
                                             : QStringLiteral("&Undo\tCtrl+Z"));
        redoEntry->setText(m_undo->canRedo() ? "&Redo " + m_undo->redoText() + "\tCtrl+Shift+Z"
                                             : QStringLiteral("&Redo\tCtrl+Shift+Z"));
        undoEntry->setEnabled(m_undo->canUndo());
        redoEntry->setEnabled(m_undo->canRedo());
    };
    QObject::connect(m_undo.get(), &QUndoStack::indexChanged, undoEntry, name);
    QObject::connect(m_undo.get(), &QUndoStack::cleanChanged, undoEntry, name);
    name();
}

int CMainDlg::CurrentAccountIndex() const
{
    for (int i = 0; i < m_accounts.GetCount(); ++i) {
        if (const_cast<VantryArray&>(m_accounts)[i] == m_pCurAcct)
            return i;
    }
    return -1;
}

int CMainDlg::CurrentCharacterIndex() const
{
    for (int c = 0; m_pCurAcct && c < m_pCurAcct->GetCount(); ++c) {
        if (m_pCurAcct->GetSingleChar(c) == m_pCurChar)
            return c;
    }
    return -1;
}

void CMainDlg::ShowRecords(int account, int character, const std::vector<int>& items)
{
    undo::Selection shown{{account}, {}, items};
    if (character >= 0)
        shown.characters.push_back(character);
    ShowSelection(shown);
}

void CMainDlg::ShowSelection(const undo::Selection& shown)
{
    // Chooses the rows; whether exactly one is chosen, which makes its record current.
    const auto choose = [](CMultiSelListBox& list, const std::vector<int>& rows) {
        for (const int row : rows)
            list.SetSel(row);
        return list.FetchSelection() == 1;
    };
    // Level by level, so that every button takes the state the user's choosing gives it.
    m_pCurAcct = nullptr;
    m_pCurChar = nullptr;
    m_pCurItem = nullptr;
    m_listItems.ResetContent();
    m_listChars.ResetContent();
    m_listAccounts.ResetContent();
    for (int a = 0; a < m_accounts.GetCount(); ++a)
        m_listAccounts.AddString(m_accounts[a]->GetName());
    if (choose(m_listAccounts, shown.accounts)) {
        m_pCurAcct = m_accounts[shown.accounts.front()];
        for (int c = 0; c < m_pCurAcct->GetCount(); ++c)
            m_listChars.AddString(m_pCurAcct->GetSingleChar(c)->GetName());
    }
    UpdateControls();
    if (!m_pCurAcct)
        return;
    if (choose(m_listChars, shown.characters)) {
        m_pCurChar = m_pCurAcct->GetSingleChar(shown.characters.front());
        for (int i = 0; i < m_pCurChar->GetCount(); ++i)
            m_listItems.AddString(m_pCurChar->GetSingleItem(i)->GetName());
    }
    UpdateControls();
    if (!m_pCurChar)
        return;
    if (choose(m_listItems, shown.items))
        m_pCurItem = m_pCurChar->GetSingleItem(shown.items.front());
    UpdateControls();
}

undo::Selection CMainDlg::ShownSelection()
{
    const auto rows = [](CMultiSelListBox& list) {
        std::vector<int> chosen;
        list.FetchSelection();
        for (int n = 0; n < list.GetSelCount(); ++n)
            chosen.push_back(list.GetSelected(n));
        return chosen;
    };
    return {rows(m_listAccounts), rows(m_listChars), rows(m_listItems)};
}

void CMainDlg::AfterUndoOrRedo()
{
    m_bUndoing = true;
    SetModified(!m_undo->isClean());
    m_bUndoing = false;
    // Back at the saved inventory: kept unsaved work would only offer it again.
    if (m_undo->isClean() && m_unsavedWork)
        m_unsavedWork->Discard();
}
