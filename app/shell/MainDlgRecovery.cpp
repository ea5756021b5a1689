// Unsaved work kept against a crash or the end of the session, and offered back at the
// next start; backups restored into the window.

#include "MainDlg.h"

#include "Backups.h"
#include "DataFileName.h"
#include "MessageBoxes.h"
#include "ResourceIds.h"
#include "RestoreDlg.h"
#include "UndoCommands.h"
#include "UnsavedWork.h"

#include <QGuiApplication>
#include <QSessionManager>

#include <unistd.h>

// Sets up the keeping of unsaved changes and ties it to the end of the desktop session.
// m_unsavedWork has to exist before the connection is made, as it is the connection's context
// object.
void CMainDlg::KeepUnsavedWork()
{
    m_unsavedWork = std::make_unique<UnsavedWork>(UnsavedWork::Hooks{
        [this] { return IsModified() != FALSE; }, m_file, [this] { m_frontCalls.reset(); }});
    // The session ending: the user is asked where the session lets the program ask;
    // otherwise the changes are kept for the next start.
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    // The cast gives null where the application is not a GUI one; the connection is then left out,
    // but m_unsavedWork stays in place.
    if (!application)
        return;
    // With m_unsavedWork as context, Qt drops the connection when that object is destroyed, so the
    // handler cannot run with it gone.
    QObject::connect(application, &QGuiApplication::commitDataRequest, m_unsavedWork.get(),
                     [this](QSessionManager& manager) {
                         if (!IsModified())
                             return;
                         // No box may be shown in this case, so the changes are written without
                         // asking.
                         if (!manager.allowsInteraction()) {
                             m_unsavedWork->Write();
                             return;
                         }
                         const int answer =
                             ShowMessageBox(Window(), "Save changes?", "Data Changed",
                                            MB_YESNOCANCEL | MB_ICONQUESTION);
                         // allowsInteraction took the session's leave to talk to the user; it is
                         // handed back as soon as the answer is in.
                         manager.release();
                         // Cancel, or a Yes whose save fails, calls off the end of the session, so
                         // that the changes are not lost with it.
                         if (answer == IDCANCEL || (answer == IDYES && !WriteInventory()))
                             manager.cancel();
                         else if (answer == IDNO)
                             m_unsavedWork->Discard();
                     });
}

// A No moves the recovery file to the backups, a Yes reads it and puts it in place of the
// inventory; a read that is not complete replaces nothing.
void CMainDlg::OfferUnsavedWork()
{
    std::string writtenAt;
    if (!m_file.RecoveryPending(&writtenAt))
        return;
    CString question;
    question.Format("Hoardwell found changes that were not saved, from %s. Restore them?",
                    writtenAt.c_str());
    const int answer =
        ShowMessageBox(Window(), question, AfxGetAppName(), MB_YESNO | MB_ICONQUESTION);
    if (answer != IDYES) {
        // Never dropped unasked: it stays among the backups, where Restore finds it.
        std::string reason;
        if (!m_file.MoveRecoveryToBackups(&reason)) {
            CString text;
            text.Format("\"%s\" could not be moved into \"%s\": %s.", UnsavedWork::kFileName,
                        backups::kFolderName, reason.c_str());
            ShowMessageBox(Window(), text, AfxGetAppName(), MB_OK | MB_ICONERROR);
        }
        return;
    }
    // A table of its own takes the read, so giving up below leaves nothing to undo.
    VantryArray recovered;
    const OpenInventory::Recovered read = m_file.LoadRecovery(recovered);
    if (!read.complete) {
        // Kept aside like a damaged data file; the inventory read from the data file stays.
        CString text = read.problem;
        CString where;
        if (!read.keptAs.empty())
            where.Format("\n\nIts contents were kept as \"%s\".", read.keptAs.c_str());
        else
            where.Format("\n\nIts contents could not be kept aside: %s.", read.notKept.c_str());
        text += where;
        ShowMessageBox(Window(), text, AfxGetAppName(), MB_OK | MB_ICONERROR);
        return;
    }
    // Exchanged directly, without performing a command on m_document as an import does. The flag
    // is set only if the exchange succeeded.
    if (ReplaceInventory(recovered))
        m_bRecoveredAtStart = true;
}

// The table passed in is one side of the exchange, so a caller must not count on its contents
// afterwards.
bool CMainDlg::ReplaceInventory(VantryArray& from)
{
    return Accounts().ExchangeWith(from) == 1;
}

// The command takes over the table. ShownSelection is evaluated before Perform runs, while the
// lists still show the old inventory, so the command holds the rows that were chosen before the
// change.
bool CMainDlg::ReplaceInventoryUndoably(std::unique_ptr<VantryArray> from, const QString& change)
{
    return m_document.Perform(
        new undo::InventoryReplaced(m_document, change, std::move(from), ShownSelection()));
}

void CMainDlg::OnRestoreBackup()
{
    std::vector<backups::Entry> entries = m_file.Backups();
    if (entries.empty()) {
        CString text;
        text.Format("There are no backups of %s in \"%s\" yet.", kDataFileName,
                    backups::kFolderName);
        ShowMessageBox(Window(), text, AfxGetAppName(), MB_OK | MB_ICONINFORMATION);
        return;
    }
    // The entries move into the dialog; from here on the chosen one is read through GetChosen.
    CRestoreDlg dialog(std::move(entries), this);
    if (dialog.DoModal() != IDOK)
        return;
    auto restored = std::make_unique<VantryArray>();
    // Any result but 1 turns the backup down, even one read in part, since it would replace the
    // whole inventory. The load problem only decides the wording: unreadable, with its reason, or
    // incomplete.
    if (restored->LoadData(CString(dialog.GetChosen().path)) != 1) {
        CString text;
        if (restored->GetLoadProblem() == VantryArray::loadUnreadable)
            text.Format("\"%s\" could not be read: %s. It was not restored.",
                        dialog.GetChosen().name.c_str(),
                        restored->GetLoadProblemReason().GetString());
        else
            text.Format("\"%s\" could not be read completely, so it was not restored.",
                        dialog.GetChosen().name.c_str());
        ShowMessageBox(Window(), text, AfxGetAppName(), MB_OK | MB_ICONERROR);
        return;
    }
    // Save makes it stick, keeping the present file as a backup.
    ReplaceInventoryUndoably(std::move(restored), QStringLiteral("Restore from Backup"));
}
