// Save, and the ways of leaving the main window. Every way out
// asks about unsaved changes, and a save that fails keeps the window open.

#include "MainDlg.h"

#include "BrowseWindow.h"
#include "HelpWindows.h"
#include "MessageBoxes.h"
#include "ResourceIds.h"
#include "UnsavedWork.h"
#include "WindowPlace.h"

void CMainDlg::OnSave()
{
    if (!IsModified())
        return;
    if (WriteInventory())
        SetModified(FALSE);
}

bool CMainDlg::EndAfterAskingToSave(int result)
{
    if (IsModified()) {
        const int answer = ShowMessageBox(Window(), "Save changes?", "Data Changed",
                                          MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL)
            return false;
        if (answer == IDYES && !WriteInventory())
            return false;
        if (answer == IDNO && m_unsavedWork)
            m_unsavedWork->Discard(); // the user let the changes go
    }
    EndDialog(result);
    return true;
}

void CMainDlg::OnDestroy()
{
    m_browse.reset(); // they go with this window
    m_guide.reset();
    m_shortcuts.reset();
    windowplace::Keep(Window());
    windowplace::KeepSize(windowplace::kMainWindow, WholeSize());
    CDialog::OnDestroy();
}

void CMainDlg::OnExit()
{
    EndAfterAskingToSave(IDOK);
}

void CMainDlg::OnClose()
{
    EndAfterAskingToSave(IDCANCEL);
}

// The IDOK command, and Escape, leave the way closing the window does; Enter gives no
// IDOK here (OnEnterKey).
void CMainDlg::OnOK()
{
    OnClose();
}

void CMainDlg::OnCancel()
{
    OnClose();
}
