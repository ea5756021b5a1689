#include "MainDlg.h"

#include "AboutDlg.h"
#include "HelpWindows.h"
#include "Backups.h"
#include "BrowseWindow.h"
#include "Counts.h"
#include "DataFileName.h"
#include "LoadProgress.h"
#include "MessageBoxes.h"
#include "ResourceIds.h"
#include "Resources.h"
#include "UndoCommands.h"
#include "UnsavedWork.h"
#include "WindowPlace.h"

#include <filesystem>
#include <iterator>
#include <stdexcept>

namespace
{

// One icon button's command, picture and tooltip. A row's position in the table is also the
// button's index in m_buttons, so the table and that array must both keep twelve entries in the
// same order.
struct ButtonLook {
    UINT id;
    int icon;
    const char* tooltip;
    UINT list; // the list the command acts on, which has the keyboard after it; 0: none
};

// In the order the tooltips are registered.
constexpr ButtonLook kButtonLooks[] = {
    {IDC_NEW_ACCOUNT, IDI_NEW_ACCOUNT, "Create New Account", IDC_LIST_ACCOUNTS},
    {IDC_DELETE_ACCOUNTS, IDI_DELETE_ACCOUNT, "Delete Account(s)", IDC_LIST_ACCOUNTS},
    {IDC_NEW_CHAR, IDI_NEW_CHAR, "Create New Character", IDC_LIST_CHARS},
    {IDC_DELETE_CHARS, IDI_DELETE_CHAR, "Delete Character(s)", IDC_LIST_CHARS},
    {IDC_ADD_ITEM, IDI_ADD_ITEM, "Add Item", IDC_LIST_ITEMS},
    {IDC_REMOVE_ITEMS, IDI_REMOVE_ITEM, "Remove Item(s)", IDC_LIST_ITEMS},
    {IDC_VIEW_ITEM, IDI_VIEW_ITEM, "View/Edit Item Details", IDC_LIST_ITEMS},
    {IDC_TRANSFER, IDI_TRANSFER, "Transfer Item(s) To Another Character", IDC_LIST_ITEMS},
    {IDC_SAVE, IDI_SAVE, "Save Data", 0},
    {IDC_EXIT, IDI_EXIT, "Exit Hoardwell", 0},
    {IDC_ABOUT, IDI_ABOUT, "About Hoardwell", 0},
    {IDC_SEARCH_ITEM, IDI_SEARCH, "Search Item", 0},
};

} // namespace

CMainDlg::CMainDlg(CWnd* parent)
    : CDialog(IDD_MAIN, parent), m_hIcon(LoadIconResource(IDR_MAINFRAME))
{
    MapShellHandlers();
    MapEditingHandlers();
    MapSearchHandlers();
    MapKeyHandlers();
}

CMainDlg::~CMainDlg()
{
    // The writer goes while the lock still keeps other copies out of the folder.
    m_unsavedWork.reset();
    LockDataFile(FALSE);
}

// Finds the button by its command's position in kButtonLooks: IDC_SAVE stands at index 8, so it
// gives m_buttons[8]. A command without a row there, such as IDC_EXPORT, throws.
CButton& CMainDlg::Button(UINT id)
{
    for (size_t i = 0; i < std::size(kButtonLooks); ++i) {
        if (kButtonLooks[i].id == id)
            return m_buttons[i];
    }
    throw std::logic_error("no button of that number");
}

void CMainDlg::MapShellHandlers()
{
    MapCommand(IDC_SAVE, &CMainDlg::OnSave);
    MapCommand(IDC_ABOUT, &CMainDlg::OnAbout);
    MapCommand(IDC_HELP_GUIDE, &CMainDlg::OnHelpGuide);
    MapCommand(IDC_KEYBOARD_SHORTCUTS, &CMainDlg::OnKeyboardShortcuts);
    MapCommand(IDC_EXIT, &CMainDlg::OnExit);
    MapCommand(IDC_RESTORE_BACKUP, &CMainDlg::OnRestoreBackup);
    MapCommand(IDC_EXPORT, &CMainDlg::OnExport);
    MapCommand(IDC_IMPORT, &CMainDlg::OnImport);
    MapCommand(IDC_ALL_ITEMS, &CMainDlg::OnAllItems);
    MapCommand(IDC_UNDO, &CMainDlg::OnUndo);
    MapCommand(IDC_REDO, &CMainDlg::OnRedo);
    MapNotify(IDC_LIST_ACCOUNTS, LBN_SELCHANGE, &CMainDlg::OnSelChangeAccounts);
    MapNotify(IDC_LIST_CHARS, LBN_SELCHANGE, &CMainDlg::OnSelChangeCharacters);
    MapNotify(IDC_LIST_ITEMS, LBN_SELCHANGE, &CMainDlg::OnSelChangeItems);
}

void CMainDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    // Ties each entry of m_buttons to the control of the same row, which Button() relies on.
    for (size_t i = 0; i < std::size(kButtonLooks); ++i)
        DDX_Control(dx, kButtonLooks[i].id, m_buttons[i]);
    DDX_Control(dx, IDC_LIST_ITEMS, m_listItems);
    DDX_Control(dx, IDC_LIST_CHARS, m_listChars);
    DDX_Control(dx, IDC_LIST_ACCOUNTS, m_listAccounts);
}

BOOL CMainDlg::OnInitDialog()
{
    LockDataFile(TRUE);
    CDialog::OnInitDialog();
    // The window manager owns the window menu here, so the About entry lives on the
    // button, the Help menu and the context menus.
    Window()->setWindowIcon(m_hIcon);
    // Where and how large it was left, before the start-up's boxes centre over it.
    windowplace::RestoreSize(Window(), windowplace::kMainWindow);
    m_wholeClientHeight = Window()->height() - ClientTop();
    windowplace::Restore(Window());
    LoadAccelTable(IDR_MAINKEYS);
    AcceptItemDrops();
    FollowDocument();
    // Unsaved changes show in the title the desktop's way ("Hoardwell 3.0*").
    Window()->setWindowTitle(Window()->windowTitle() + QStringLiteral("[*]"));

    m_pCurAcct = nullptr;
    m_pCurChar = nullptr;
    m_pCurItem = nullptr;
    m_bSearchInDesc = 0;
    m_bSearchMatchCase = 0;

    for (const ButtonLook& look : kButtonLooks)
        Button(look.id).SetIcon(LoadIconResource(look.icon));

    // A copy that was refused the lock is ending: the folder belongs to the copy that
    // holds it, so this one reads, creates and keeps aside nothing there.
    if (m_file.LockFile().IsHeld()) {
        LoadInventory();
        OfferUnsavedWork();
        KeepUnsavedWork();
        for (int i = 0; i < Accounts().GetCount(); ++i)
            m_listAccounts.AddString(Accounts()[i]->GetName());
    }

    // An icon says nothing to a screen reader: each button is named as its tooltip.
    for (const ButtonLook& look : kButtonLooks) {
        QWidget* button = Button(look.id).GetSafeHwnd();
        button->setToolTip(QString::fromLatin1(look.tooltip));
        button->setAccessibleName(QString::fromLatin1(look.tooltip));
        if (look.list != 0)
            ReturnKeyboardAfterClicks(button, look.list);
    }

    // A first start meets an empty window: it says where to begin.
    m_listAccounts.View()->SetEmptyHint(
        QStringLiteral("No accounts yet \u2014 New Account (Ctrl+N) starts one"));
    UpdateControls();
    if (m_bRecoveredAtStart)
        SetModified(TRUE);
    return TRUE;
}

// Loads through m_file and tells the user when the load was not complete. The box gives the
// problem, then either the name the contents were kept under or, when they are not safe, why they
// could not be kept; with neither, the problem stands alone.
void CMainDlg::LoadInventory()
{
    LoadProgress progress(QString::fromUtf8(kDataFileName));
    const OpenInventory::Loaded loaded =
        m_file.Load([&](int read, int stored) { progress.Update(read, stored); });
    if (loaded.complete)
        return;
    CString text = m_file.LoadProblem();
    if (!loaded.keptAs.empty()) {
        CString kept;
        kept.Format("\n\nIts contents were kept as \"%s\".", loaded.keptAs.c_str());
        text += kept;
    } else if (!loaded.contentsSafe) {
        CString notKept;
        notKept.Format("\n\nIts contents could not be kept aside: %s.\nHoardwell will not save "
                       "over it.",
                       loaded.notKept.c_str());
        text += notKept;
    }
    ShowMessageBox(Window(), text, AfxGetAppName(), MB_OK | MB_ICONERROR);
}

// Takes or gives up the lock of the data file. With the lock, the window listens for calls from
// refused copies; without it, the user is told why and the dialog ends.
void CMainDlg::LockDataFile(BOOL lock)
{
    if (!lock) {
        // The listener goes first, while the lock is still held: the copy that takes the lock next
        // listens under the same socket name, which this one must have left by then.
        m_frontCalls.reset();
        m_file.Unlock();
        return;
    }
    const InstanceLock::Outcome outcome = m_file.Lock();
    if (outcome == InstanceLock::Outcome::held) {
        // A copy refused this lock calls this one to the front: the user meant to work here.
        m_frontCalls = std::make_unique<frontcall::Listener>(m_file.LockFile().Path(), [this] {
            QWidget* window = Window();
            if (!window)
                return;
            // Clears only the minimized bit, so a window that was maximized comes back maximized.
            window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
            window->show();
            window->raise();
            window->activateWindow();
        });
        return;
    }
    if (outcome == InstanceLock::Outcome::heldElsewhere) {
        CString text = "\"";
        text += kDataFileName;
        text += "\"";
        text += " is already being accessed.\n\n";
        text += "To prevent data loss, only one copy of Hoardwell is permitted to access data "
                "file at a time.";
        ShowMessageBox(Window(), text, "Multiple Access Prohibited", MB_OK | MB_ICONERROR);
        // Once the user has read why, the copy that has the file comes to the front.
        frontcall::CallHolder(m_file.LockFile().Path());
    } else {
        CString text;
        text.Format("\"%s\", which keeps other copies of Hoardwell away from \"%s\", cannot be "
                    "used: %s.\n\nTo prevent data loss, Hoardwell does not access the data file "
                    "without it.",
                    InstanceLock::kFileName, kDataFileName, m_file.LockFile().Reason().c_str());
        ShowMessageBox(Window(), text, AfxGetAppName(), MB_OK | MB_ICONERROR);
    }
    // Calls the base class directly, so this class's own OnCancel does not run for a window that
    // never got the file.
    CDialog::OnCancel();
}

bool CMainDlg::WriteInventory()
{
    OpenInventory::Answers answers;
    answers.replaceChanged = [this] {
        CString question;
        question.Format("%s was changed by another program since Hoardwell read it. Replace it "
                        "with the inventory shown here?",
                        kDataFileName);
        // No is the default button, so a bare Enter does not agree to the replacement.
        return ShowMessageBox(Window(), question, AfxGetAppName(),
                              MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) == IDYES;
    };
    answers.withoutBackup = [](const CString& reason) {
        const CString question = CString("A backup of \"") + kDataFileName +
                                 "\" could not be kept in \"" + backups::kFolderName +
                                 "\": " + reason + ".\n\nSave without a backup?";
        return AfxMessageBox(question, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) == IDYES;
    };
    const OpenInventory::Saved saved = m_file.Save(answers);
    if (saved == OpenInventory::Saved::earlierNotKept)
        AfxMessageBox(CString("Cannot write file ") + kDataFileName +
                          ": its earlier contents could not be kept aside: " +
                          CString(m_file.Reason()) + ".",
                      MB_ICONERROR);
    if (saved == OpenInventory::Saved::lockLost)
        AfxMessageBox(CString("Cannot write file ") + kDataFileName + ": " +
                          CString(m_file.Reason()) + ".",
                      MB_ICONERROR);
    // Outcomes without a box above end here silently, and the unsaved work stays kept.
    if (saved != OpenInventory::Saved::saved)
        return false;
    // The data file now holds the changes, so the separate copy of unsaved work can go; dropped
    // any earlier, it would be missing after a failed save.
    if (m_unsavedWork)
        m_unsavedWork->Discard();
    return true;
}

void CMainDlg::OnAbout()
{
    // Where the inventory lives, how large its file is and what the window holds.
    std::error_code unknown;
    const std::filesystem::path file = std::filesystem::absolute(kDataFileName, unknown);
    // file_size sets the error code anew and clears it on success, so the test below tells whether
    // the size is known; before a data file exists, the text simply leaves the size out.
    const auto bytes = std::filesystem::file_size(file, unknown);
    std::string details = "Inventory: " + file.string() + "\n";
    if (!unknown)
        details += text::SizeOfFile(static_cast<long long>(bytes)) + "; ";
    details += "shown: " + text::InventoryCounts(Accounts());
    CAboutDlg about(this, CString(details));
    about.DoModal();
}
