#include "Bytes.h"
#include "GuiTest.h"
#include "MainDlg.h"
#include "MainWindowDriver.h"
#include "ResourceIds.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QWindow>

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace
{

QWidget* Control(CMainDlg& dlg, UINT id)
{
    return dlg.GetDlgItem(id);
}

int WindowBottom(CMainDlg& dlg)
{
    return dlg.GetWindowRect().bottom;
}

// Compares to the exact pixel, with the half rounded down: a heading from 300 to 321 is 21 high,
// 21 / 2 = 10, so the window must end at 311. The heading's place counts even while it is hidden.
bool EndsHalfwayDownTheHeading(CMainDlg& dlg)
{
    const CRect heading = ScreenRect(Control(dlg, IDC_ITEM_LIST_HEADING));
    return WindowBottom(dlg) == heading.bottom - heading.Height() / 2;
}

// Inside the window, the space below the item list equals the space to its right (a
// window manager may give a window that can grow a handle below it).
bool EndsBelowTheItemList(CMainDlg& dlg)
{
    const QRect items = ItemList(dlg).View()->geometry();
    return dlg.Window()->height() - items.bottom() == dlg.Window()->width() - items.right();
}

// Gives each test the sample inventory under the relative name "vantry.dat". A test that needs
// another state of the file changes it in its own body.
class MainWindow : public ::testing::Test
{
protected:
    MainWindow() { WriteSampleInventory("vantry.dat"); }

    // As a member it is constructed before the constructor's body runs, so the folder is there
    // when the sample file is written. It also outlives the windows, which are locals of the test
    // bodies.
    WorkingFolder m_folder;
};

// The list with the keyboard shows it from the start, on the row the first arrow takes; an
// empty first start shows, and a screen reader reads, where to begin, until there is an
// account.
TEST(FirstStart, TheEmptyAccountListSaysWhereToBeginAndTheKeyboardShows)
{
    WorkingFolder folder; // no data file
    CMainDlg dlg;
    RunInsideModal(dlg, [&] {
        QWidget* accounts = dlg.GetDlgItem(IDC_LIST_ACCOUNTS);
        ASSERT_EQ(QApplication::focusWidget(), accounts);
        const QString hint = "No accounts yet \u2014 New Account (Ctrl+N) starts one";
        // Asks the accessibility interface anew at each call, because the description has to
        // change once the first account exists.
        const auto described = [accounts] {
            return QAccessible::queryAccessibleInterface(accounts)->text(QAccessible::Description);
        };
        EXPECT_EQ(described(), hint);
        auto* viewport = static_cast<QAbstractScrollArea*>(accounts)->viewport();
        const auto painted = [viewport] { return viewport->grab().toImage(); };
        const QImage withHint = painted();
        // The background colour is taken two pixels in from the bottom right corner, where the
        // hint is not expected to reach. A single pixel of another colour anywhere is enough to
        // count as painted, and it stops both loops.
        const QColor base = withHint.pixelColor(withHint.width() - 2, withHint.height() - 2);
        bool drawn = false;
        for (int y = 0; y < withHint.height() && !drawn; ++y)
            for (int x = 0; x < withHint.width() && !drawn; ++x)
                drawn = withHint.pixelColor(x, y) != base;
        EXPECT_TRUE(drawn) << "the hint is not painted";

        CreateAccount(dlg, "Zed");
        EXPECT_EQ(described(), "");
        // The caret row shows the keyboard; without it the row is painted otherwise.
        accounts->setFocus(Qt::TabFocusReason);
        // With no current row and no selection left, the focus is the one thing that differs
        // between the two pictures. If either stayed, the row's own highlight could make them
        // differ and hide a missing focus sign.
        static_cast<QAbstractItemView*>(accounts)->setCurrentIndex({});
        AccountList(dlg).SetSel(-1, FALSE);
        const QImage focused = painted();
        dlg.GetDlgItem(IDC_LIST_CHARS)->setFocus(Qt::TabFocusReason);
        EXPECT_NE(painted(), focused) << "no sign of the keyboard on the list";
        dlg.SetModified(FALSE);
    });
}

TEST_F(MainWindow, StartsWithTheAccountsListedAndOnlyFourButtonsEnabled)
{
    {
        // The inner block ends the dialog's life before the last check. The lock file must outlast
        // the modal run and go only with the object, so it is looked for both before and after the
        // closing brace.
        CMainDlg dlg;
        RunInsideModal(dlg, [&] {
            EXPECT_EQ(dlg.Window()->windowHandle()->title(), "Hoardwell 3.0"); // as shown
            EXPECT_EQ(Rows(AccountList(dlg)), (QStringList{"Al", "Bo", "Cat"}));
            EXPECT_TRUE(Rows(CharacterList(dlg)).isEmpty());
            EXPECT_EQ(EnabledButtons(dlg),
                      (std::vector<UINT>{IDC_SEARCH_ITEM, IDC_NEW_ACCOUNT, IDC_ABOUT, IDC_EXIT}));
            EXPECT_TRUE(std::filesystem::exists("temp.flg"));
            EXPECT_EQ(Control(dlg, IDC_LIST_ACCOUNTS), dlg.Window()->focusWidget());
            // The window ends halfway down the item list's heading, which is hidden.
            EXPECT_FALSE(Control(dlg, IDC_ITEM_LIST_HEADING)->isVisible());
            // Polled, because the window system may apply a new height some time after it was
            // asked for.
            EXPECT_TRUE(Eventually([&] { return EndsHalfwayDownTheHeading(dlg); }))
                << WindowBottom(dlg) << " " << ScreenRect(Control(dlg, IDC_ITEM_LIST_HEADING));
            EXPECT_EQ(Control(dlg, IDC_SAVE)->toolTip(), "Save Data");
            EXPECT_EQ(Control(dlg, IDC_TRANSFER)->toolTip(),
                      "Transfer Item(s) To Another Character");
            EXPECT_FALSE(static_cast<QPushButton*>(Control(dlg, IDC_SAVE))->icon().isNull());
            QStringList menus;
            for (QAction* action : dlg.MenuBar()->actions())
                menus << action->text();
            EXPECT_EQ(menus,
                      (QStringList{"&File", "&Edit", "&Search", "&Vantry", "&Items", "&Help"}));
        });
        EXPECT_TRUE(std::filesystem::exists("temp.flg")) << "held until the window object goes";
    }
    EXPECT_FALSE(std::filesystem::exists("temp.flg")) << "a normal end deletes the lock file";
}

// The main window is the program's only top-level window: an ordinary window with a
// minimise button and a task-bar entry of its own, opening at the size its layout gives.
// The program's dialogs stay dialogs of it.
TEST_F(MainWindow, IsAnOrdinaryTopLevelWindowWhoseDialogsStayItsOwn)
{
    CMainDlg dlg;
    DialogScript about("About Hoardwin", [&dlg](QWidget* d) {
        EXPECT_EQ(d->windowType(), Qt::Dialog);
        EXPECT_EQ(d->parentWidget(), dlg.Window());
        EXPECT_EQ(d->windowHandle()->transientParent(), dlg.Window()->windowHandle());
        ClickButton(d, "OK");
    });
    RunInsideModal(dlg, [&] {
        QDialog* window = dlg.Window();
        EXPECT_EQ(window->windowType(), Qt::Window);
        EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
        EXPECT_TRUE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
        EXPECT_EQ(window->windowModality(), Qt::NonModal) << "modal to nothing";
        EXPECT_EQ(window->windowHandle()->transientParent(), nullptr);
        EXPECT_EQ(window->minimumWidth(), window->width()) << "never narrower than its layout";
        EXPECT_EQ(window->maximumWidth(), QWIDGETSIZE_MAX) << "as wide as the user likes";
        ClickControl(dlg, IDC_ABOUT);
    });
    EXPECT_TRUE(about.Seen());
}

// About tells where the inventory lives (to copy, for a backup of one's own), the size of
// its file and what the window holds, unsaved changes included.
TEST_F(MainWindow, AboutTellsWhereTheInventoryLivesAndWhatItHolds)
{
    const std::string folder = std::filesystem::current_path().string();
    // Measured before the window exists. The new account is not saved, so the size stays that of
    // the sample file while the counts include it: Al, Bo, Cat and Zed make 4 accounts, Bob, Cy
    // and Dan 3 characters, and Sword, Shield, Axe and Gem 4 items.
    const auto size = std::filesystem::file_size("vantry.dat");
    CMainDlg dlg;
    QString details;
    DialogScript about("About Hoardwin", [&details](QWidget* d) {
        auto* label = d->findChild<QLabel*>(QStringLiteral("aboutDetails"));
        ASSERT_NE(label, nullptr);
        details = label->text();
        ClickButton(d, "OK");
    });
    RunInsideModal(dlg, [&] {
        CreateAccount(dlg, "Zed");
        PressKey(dlg.Window(), Qt::Key_F1);
    });
    ASSERT_TRUE(about.Seen());
    EXPECT_EQ(details, QString::fromStdString("Inventory: " + folder + "/vantry.dat\n" +
                                              std::to_string(size) +
                                              " bytes; shown: 4 accounts, 3 characters, 4 items"));
}

TEST_F(MainWindow, MissingDataFileStartsEmptyAndIsCreated)
{
    std::filesystem::remove("vantry.dat");
    CMainDlg dlg;
    RunInsideModal(dlg, [&] { EXPECT_EQ(AccountList(dlg).GetCount(), 0); });
    EXPECT_TRUE(std::filesystem::exists("vantry.dat"));
    // Created with no bytes at all, not as a saved inventory without accounts.
    EXPECT_EQ(std::filesystem::file_size("vantry.dat"), 0u);
}

// One click in a cascade: the control number of the list, the row in it, and the keys held down.
struct Gesture {
    UINT list;
    int row;
    Qt::KeyboardModifiers modifiers;
};

// The clicks to make from a fresh window, and the state expected after the last of them. Nothing
// is checked between clicks, so a case that needs an intermediate state checked has to be split in
// two.
struct CascadeCase {
    const char* name;
    std::vector<Gesture> gestures;
    QStringList chars;
    QStringList items;
    // In ascending order, since it is compared element by element with the result of
    // EnabledButtons.
    std::vector<UINT> enabled;
    bool itemListInSight;
};

TEST_F(MainWindow, SelectionCascadeSetsListsButtonsAndHeight)
{
    const Qt::KeyboardModifiers none = Qt::NoModifier, ctrl = Qt::ControlModifier;
    const UINT A = IDC_LIST_ACCOUNTS, C = IDC_LIST_CHARS, I = IDC_LIST_ITEMS;
    const std::vector<UINT> always = {IDC_SEARCH_ITEM, IDC_NEW_ACCOUNT, IDC_ABOUT, IDC_EXIT};
    // Adds the four buttons that are enabled in every case and sorts the result, so that the table
    // can name its buttons in any order. The argument is a copy; the shared list stays as it is.
    auto with = [&always](std::vector<UINT> more) {
        more.insert(more.end(), always.begin(), always.end());
        std::sort(more.begin(), more.end());
        return more;
    };
    const CascadeCase cases[] = {
        {"one account",
         {{A, 0, none}},
         {"Bob", "Cy"},
         {},
         with({IDC_DELETE_ACCOUNTS, IDC_NEW_CHAR}),
         false},
        {"two accounts", {{A, 0, none}, {A, 1, ctrl}}, {}, {}, with({IDC_DELETE_ACCOUNTS}), false},
        {"account without characters",
         {{A, 1, none}},
         {},
         {},
         with({IDC_DELETE_ACCOUNTS, IDC_NEW_CHAR}),
         false},
        {"one character",
         {{A, 0, none}, {C, 0, none}},
         {"Bob", "Cy"},
         {"Sword", "Shield", "Axe"},
         with({IDC_DELETE_ACCOUNTS, IDC_NEW_CHAR, IDC_DELETE_CHARS, IDC_ADD_ITEM}),
         true},
        {"two characters",
         {{A, 0, none}, {C, 0, none}, {C, 1, ctrl}},
         {"Bob", "Cy"},
         {},
         with({IDC_DELETE_ACCOUNTS, IDC_NEW_CHAR, IDC_DELETE_CHARS}),
         false},
        {"one item",
         {{A, 0, none}, {C, 0, none}, {I, 1, none}},
         {"Bob", "Cy"},
         {"Sword", "Shield", "Axe"},
         with({IDC_DELETE_ACCOUNTS, IDC_NEW_CHAR, IDC_DELETE_CHARS, IDC_ADD_ITEM, IDC_REMOVE_ITEMS,
               IDC_VIEW_ITEM, IDC_TRANSFER}),
         true},
        {"two items",
         {{A, 0, none}, {C, 0, none}, {I, 0, none}, {I, 2, ctrl}},
         {"Bob", "Cy"},
         {"Sword", "Shield", "Axe"},
         with({IDC_DELETE_ACCOUNTS, IDC_NEW_CHAR, IDC_DELETE_CHARS, IDC_ADD_ITEM, IDC_REMOVE_ITEMS,
               IDC_TRANSFER}),
         true},
        {"item deselected with Ctrl",
         {{A, 0, none}, {C, 0, none}, {I, 0, none}, {I, 0, ctrl}},
         {"Bob", "Cy"},
         {"Sword", "Shield", "Axe"},
         with({IDC_DELETE_ACCOUNTS, IDC_NEW_CHAR, IDC_DELETE_CHARS, IDC_ADD_ITEM}),
         true},
        {"same account clicked again loses the character",
         {{A, 0, none}, {C, 0, none}, {A, 0, none}},
         {"Bob", "Cy"},
         {},
         with({IDC_DELETE_ACCOUNTS, IDC_NEW_CHAR}),
         false},
    };
    // Each case starts with nothing selected. For "two characters", clicking Al lists Bob and Cy,
    // clicking Bob lists his three items, and Ctrl+click on Cy makes two characters selected: the
    // item list empties, Add Item goes off again and the window shrinks back to the heading.
    for (const CascadeCase& c : cases) {
        CMainDlg dlg;
        RunInsideModal(dlg, [&] {
            for (const Gesture& g : c.gestures) {
                // Looked up again for each gesture, which also fetches the selection left by the
                // gesture before. A number that is neither of the first two lists is taken to be
                // the item list.
                CMultiSelListBox& list = g.list == A   ? AccountList(dlg)
                                         : g.list == C ? CharacterList(dlg)
                                                       : ItemList(dlg);
                ClickRow(list, g.row, g.modifiers);
            }
            EXPECT_EQ(Rows(CharacterList(dlg)), c.chars) << c.name;
            EXPECT_EQ(Rows(ItemList(dlg)), c.items) << c.name;
            EXPECT_EQ(EnabledButtons(dlg), c.enabled) << c.name;
            EXPECT_EQ(Control(dlg, IDC_ITEM_LIST_HEADING)->isVisible(), c.itemListInSight)
                << c.name;
            // The contents and the buttons are compared at once, but the height is polled, as the
            // resize may arrive later. The message prints all three rectangles so that a mismatch
            // can be worked out from the log.
            EXPECT_TRUE(Eventually([&] {
                return c.itemListInSight ? EndsBelowTheItemList(dlg)
                                         : EndsHalfwayDownTheHeading(dlg);
            })) << c.name
                << ": window " << dlg.GetWindowRect() << ", item list "
                << ItemList(dlg).GetWindowRect() << ", heading "
                << ScreenRect(Control(dlg, IDC_ITEM_LIST_HEADING));
            EXPECT_EQ(dlg.GetWindowRect().Width(), dlg.Window()->frameGeometry().width()) << c.name;
        });
    }
}

TEST_F(MainWindow, SaveIsEnabledExactlyWhileThereAreUnsavedChanges)
{
    CMainDlg dlg;
    RunInsideModal(dlg, [&] {
        auto* save = static_cast<QPushButton*>(Control(dlg, IDC_SAVE));
        // With the file gone, any write would show as the file coming back. Comparing contents
        // would not do, because saving unchanged data could produce the same bytes.
        std::filesystem::remove("vantry.dat");
        ChooseMenuEntry(dlg.MenuBar(), "File", "Save"); // the button is disabled: nothing changed
        EXPECT_FALSE(std::filesystem::exists("vantry.dat")) << "nothing to save, nothing written";

        // Puts the account straight into the document, past the window's own commands, so the test
        // has to set the modified flag itself.
        Acct acct("Zed");
        dlg.Document().Accounts().Add(&acct);
        dlg.SetModified(TRUE);
        EXPECT_TRUE(save->isEnabled());
        Click(save);
        EXPECT_FALSE(save->isEnabled());
        EXPECT_FALSE(dlg.IsModified());
        // Reads the file into a separate array, so the count comes from the disk and not from the
        // window's memory: the three sample accounts and Zed.
        VantryArray saved;
        ASSERT_EQ(saved.LoadData("vantry.dat"), 1);
        EXPECT_EQ(saved.GetCount(), 4);
    });
}

// An answer to the question, and whether the window then ends and the data file changes. The name
// also becomes part of the test's name.
struct LeavingCase {
    const char* name;
    QMessageBox::StandardButton answer;
    bool windowEnds;
    bool written;
};

class Leaving : public MainWindow, public ::testing::WithParamInterface<LeavingCase>
{
};

// GoogleTest finds this by argument type and prints the case by its name; otherwise a failure
// would show the raw bytes of the struct.
void PrintTo(const LeavingCase& c, std::ostream* out)
{
    *out << c.name;
}

// Exit, the close box and Escape all ask the same question about unsaved changes (Enter
// never leaves: KeyboardTest.cpp).
TEST_P(Leaving, AsksAboutUnsavedChanges)
{
    const LeavingCase& c = GetParam();
    // Yes rewrites the file, so these bytes are put back after each way of leaving. Each way then
    // starts from the same three accounts, and the comparison shows its own effect only.
    const Bytes before = ReadFileBytes("vantry.dat");
    const std::function<void(CMainDlg&)> ways[] = {
        [](CMainDlg& dlg) { ClickControl(dlg, IDC_EXIT); },
        [](CMainDlg& dlg) { dlg.Window()->close(); }, // as the window manager's close box does
        [](CMainDlg& dlg) { PressKey(dlg.Window(), Qt::Key_Escape); },
    };
    for (const auto& leave : ways) {
        CMainDlg dlg;
        bool endedByLeaving = false;
        // Declared outside the body because it is read after the window has ended, but filled only
        // just before leaving, when the question is due.
        std::unique_ptr<MessageBoxAnswer> answer;
        RunInsideModal(dlg, [&] {
            Acct acct("Zed");
            dlg.Document().Accounts().Add(&acct);
            dlg.SetModified(TRUE);
            answer = std::make_unique<MessageBoxAnswer>(c.answer);
            leave(dlg);
            // Recorded inside the body, straight after the gesture. After Cancel the window is
            // still open and the modal run has yet to end, so a look at it afterwards could not
            // tell the two apart.
            endedByLeaving = !dlg.Window()->isVisible();
            // Holds for Yes too: the file has been written by then, yet the flag stays set. Code
            // that runs after leaving must not take the flag as a sign that the save failed.
            EXPECT_TRUE(dlg.IsModified()) << "no answer clears the flag";
            EXPECT_TRUE(Control(dlg, IDC_SAVE)->isEnabled());
        });
        const SeenMessageBox& seen = answer->Seen();
        ASSERT_TRUE(seen.seen) << c.name;
        EXPECT_EQ(seen.text, "Save changes?");
        EXPECT_EQ(seen.caption, "Data Changed");
        EXPECT_EQ(seen.icon, QMessageBox::Question);
        EXPECT_EQ(seen.buttons, (QStringList{"Cancel", "No", "Yes"}));
        EXPECT_EQ(seen.defaultButton, "Yes");
        EXPECT_EQ(endedByLeaving, c.windowEnds) << c.name;
        EXPECT_EQ(ReadFileBytes("vantry.dat") != before, c.written) << c.name;
        WriteFileBytes("vantry.dat", before);
    }
}

// Three tests, each going through three ways of leaving, so nine windows in all. The last argument
// turns the case's name into the suffix, as in Answers/Leaving.AsksAboutUnsavedChanges/Cancel;
// GoogleTest wants such suffixes unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Answers, Leaving,
                         ::testing::Values(LeavingCase{"Cancel", QMessageBox::Cancel, false, false},
                                           LeavingCase{"No", QMessageBox::No, true, false},
                                           LeavingCase{"Yes", QMessageBox::Yes, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindow, LeavingWithoutChangesAsksNothing)
{
    // The two ways differ in what the modal run returns: IDOK for the Exit button, IDCANCEL for
    // Escape.
    for (int result : {IDOK, IDCANCEL}) {
        CMainDlg dlg;
        // Stands ready although no box is expected: if one came up, it would be answered and
        // recorded, and the test would fail at the check instead of waiting for a user.
        MessageBoxAnswer answer(QMessageBox::Cancel);
        const int ended = RunInsideModal(dlg, [&] {
            if (result == IDOK)
                ClickControl(dlg, IDC_EXIT);
            else
                PressKey(dlg.Window(), Qt::Key_Escape);
        });
        EXPECT_EQ(ended, result);
        EXPECT_FALSE(answer.Seen().seen);
    }
}

TEST_F(MainWindow, FailedSaveKeepsTheChangesUnsavedAndTheWindowOpen)
{
    CMainDlg dlg;
    std::unique_ptr<MessageBoxAnswer> cannotOpen, question, cannotOpenAgain;
    RunInsideModal(dlg, [&] {
        // The flag alone is enough to enable Save and to bring up the question; the data itself is
        // unchanged.
        dlg.SetModified(TRUE);
        // A folder where the file should go: the save cannot put the file in place.
        std::filesystem::remove("vantry.dat");
        std::filesystem::create_directory("vantry.dat");
        cannotOpen = std::make_unique<MessageBoxAnswer>(QMessageBox::Ok);
        ClickControl(dlg, IDC_SAVE);
        EXPECT_TRUE(dlg.IsModified());
        EXPECT_TRUE(Control(dlg, IDC_SAVE)->isEnabled());

        // One click on Exit brings up two boxes in turn: the question, answered Yes, and then the
        // error from the save that Yes starts. Both answers have to be ready beforehand, because
        // the click returns only when both boxes are gone.
        question = std::make_unique<MessageBoxAnswer>(QMessageBox::Yes);
        cannotOpenAgain = std::make_unique<MessageBoxAnswer>(QMessageBox::Ok);
        ClickControl(dlg, IDC_EXIT);
        EXPECT_TRUE(dlg.Window()->isVisible()) << "the user can still retry or answer No";
    });
    EXPECT_EQ(cannotOpen->Seen().text, "Cannot open file vantry.dat: not a regular file");
    EXPECT_EQ(cannotOpen->Seen().caption, "Hoardwin");
    EXPECT_EQ(cannotOpen->Seen().icon, QMessageBox::Critical);
    EXPECT_TRUE(question->Seen().seen);
    EXPECT_EQ(cannotOpenAgain->Seen().text, "Cannot open file vantry.dat: not a regular file");
}

// The disk allowance runs out while saving: the old file stays, the changes stay unsaved,
// and the user is told.
TEST_F(MainWindow, SaveThatRunsOutOfDiskAllowanceKeepsTheOldFileAndTheChanges)
{
    const Bytes before = ReadFileBytes("vantry.dat");
    CMainDlg dlg;
    std::unique_ptr<MessageBoxAnswer> told;
    RunInsideModal(dlg, [&] {
        Char hoard("Hoarder");
        // Each item carries 29 + 26 = 55 characters of text, so 3000 of them come to at least
        // 165000 bytes, well over the limit of 65536 set below. The character goes to Bo, the
        // second account, which has none.
        for (int i = 0; i < 3000; ++i)
            hoard.AddItem(Item("A heavy item with a long name", "and a long description too"));
        dlg.Document().Accounts()[1]->AddChar(hoard);
        dlg.SetModified(TRUE);

        rlimit saved{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // Lowers only the soft limit. The hard limit keeps its value, since an ordinary process
        // could not raise it again and the rest of the test program would be left with the small
        // one.
        const rlimit tight{64 * 1024, saved.rlim_max};
        // By default this signal ends the process when a write passes the limit. Ignored, it lets
        // the write fail with EFBIG instead, which is the "File too large" in the message.
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
        told = std::make_unique<MessageBoxAnswer>(QMessageBox::Ok);
        ClickControl(dlg, IDC_SAVE);
        // Both settings belong to the whole process, so they are put back before the checks and
        // before any later test writes a file.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);

        EXPECT_TRUE(dlg.IsModified());
        EXPECT_TRUE(Control(dlg, IDC_SAVE)->isEnabled());
    });
    EXPECT_EQ(told->Seen().text, "Cannot write file vantry.dat: File too large");
    EXPECT_EQ(told->Seen().icon, QMessageBox::Critical);
    EXPECT_EQ(ReadFileBytes("vantry.dat"), before);
    // Counts the entries in the folder: a partly written file left behind by the failed save would
    // make it three. The lock file is there because the dialog still exists.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 2)
        << "vantry.dat, temp.flg";
}

TEST_F(MainWindow, DamagedFileIsKeptAsideAndTheUserIsTold)
{
    // One whole account, then a count of characters the rest of the file cannot hold.
    Bytes damaged = ReadFileBytes("vantry.dat");
    // Keeps the first 250 bytes of a good file and writes the rest anew: a count of 2 accounts,
    // "Al" with 0 characters, then "Bo" with 1000 characters, where the data stops. Al can be read
    // in full and Bo cannot, hence the one account expected below.
    damaged.resize(250);
    damaged = Concat({damaged, LittleEndian32(2), StoredString("Al"), LittleEndian32(0),
                      StoredString("Bo"), LittleEndian32(1000)});
    // Both rounds use the same folder. The second finds the first backup already there and must
    // choose the next free name instead of overwriting it.
    for (const char* backup : {"vantry.dat.damaged", "vantry.dat.damaged.1"}) {
        WriteFileBytes("vantry.dat", damaged);
        CMainDlg dlg;
        // Set up before the modal run, not in its body: the box appears before the window does, so
        // the body would be too late.
        std::unique_ptr<MessageBoxAnswer> told =
            std::make_unique<MessageBoxAnswer>(QMessageBox::Ok);
        QRect window;
        RunInsideModal(dlg, [&] {
            EXPECT_EQ(Rows(AccountList(dlg)), QStringList{"Al"});
            window = dlg.Window()->geometry(); // frame left out, as for the box
        });
        // Shown before the window, over where it then appears (its height fitted since;
        // on a desktop the frames add a few pixels).
        const QPoint offCentre = told->Seen().place.center() - window.center();
        EXPECT_LE(std::abs(offCentre.x()), 12)
            << "box centred across the window: box " << told->Seen().place << ", window " << window;
        EXPECT_TRUE(window.contains(told->Seen().place.center())) << "box over the window";
        EXPECT_EQ(told->Seen().icon, QMessageBox::Critical);
        EXPECT_EQ(told->Seen().text,
                  QString("\"vantry.dat\" could not be read completely: 1 account(s) were read.\n\n"
                          "Its contents were kept as \"%1\".")
                      .arg(backup));
        EXPECT_EQ(ReadFileBytes(backup), damaged);
    }
}

TEST_F(MainWindow, AboutBoxOpensFromTheButtonTheHelpMenuAndTheContextMenus)
{
    CMainDlg dlg;
    DialogAnswer fromButton("OK");
    DialogAnswer fromMenu("OK");
    DialogAnswer fromPopup("OK");
    // Chooses the entry in the context menu that the Menu key opens. The dialog this leads to is
    // the third one, answered by fromPopup.
    PopupAnswer popup("About");
    RunInsideModal(dlg, [&] {
        ClickControl(dlg, IDC_ABOUT);
        ChooseMenuEntry(dlg.MenuBar(), "Help", "About Hoardwell");
        PressKey(dlg.Window(), Qt::Key_Menu);
    });
    for (const DialogAnswer* about : {&fromButton, &fromMenu, &fromPopup}) {
        EXPECT_TRUE(about->Seen());
        EXPECT_EQ(about->Caption(), "About Hoardwin");
        EXPECT_TRUE(about->Labels().contains("Hoardwell v3.0"));
    }
}

} // namespace

// What a screen reader tells of the window: each icon button by its tooltip, each list by
// its heading, each field of a dialog by its label.
TEST_F(MainWindow, EveryControlHasTheNameAScreenReaderReads)
{
    const auto spoken = [](QWidget* widget) {
        QAccessibleInterface* control = QAccessible::queryAccessibleInterface(widget);
        return control ? control->text(QAccessible::Name).trimmed() : QString();
    };
    const auto role = [](QWidget* widget) {
        return QAccessible::queryAccessibleInterface(widget)->role();
    };
    CMainDlg dlg;
    RunInsideModal(dlg, [&] {
        const QList<QPushButton*> buttons = dlg.Window()->findChildren<QPushButton*>();
        ASSERT_EQ(buttons.size(), 12);
        for (QPushButton* button : buttons) {
            EXPECT_FALSE(button->toolTip().isEmpty()) << button->objectName().toStdString();
            EXPECT_EQ(spoken(button), button->toolTip()) << button->objectName().toStdString();
            EXPECT_EQ(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Description),
                      "")
                << "the name is not read twice: " << button->objectName().toStdString();
            EXPECT_EQ(role(button), QAccessible::Button);
        }
        const std::pair<UINT, QString> lists[] = {{IDC_LIST_ACCOUNTS, "Accounts:"},
                                                  {IDC_LIST_CHARS, "Characters:"},
                                                  {IDC_LIST_ITEMS, "Item List:"}};
        for (const auto& [id, heading] : lists) {
            EXPECT_EQ(spoken(dlg.GetDlgItem(id)), heading);
            EXPECT_EQ(role(dlg.GetDlgItem(id)), QAccessible::List);
        }
        // Each row is read by its text; the chosen one is the list's focus.
        QAccessibleInterface* accounts =
            QAccessible::queryAccessibleInterface(dlg.GetDlgItem(IDC_LIST_ACCOUNTS));
        ASSERT_EQ(accounts->childCount(), AccountList(dlg).GetCount());
        ASSERT_GT(accounts->childCount(), 1);
        for (int row : {0, accounts->childCount() - 1}) {
            QAccessibleInterface* shown = accounts->child(row);
            EXPECT_EQ(shown->role(), QAccessible::ListItem);
            EXPECT_EQ(shown->text(QAccessible::Name),
                      QString::fromStdString(AccountList(dlg).GetText(row).Bytes()));
            EXPECT_EQ(accounts->indexOfChild(shown), row);
        }
        EXPECT_EQ(accounts->child(accounts->childCount()), nullptr);
        ClickRow(AccountList(dlg), 0);
        EXPECT_TRUE(accounts->child(0)->state().selected);
        EXPECT_EQ(accounts->focusChild(), accounts->child(0));
        ClickRow(CharacterList(dlg), 0);
        DialogScript details("Item Details", [&](QWidget* d) {
            EXPECT_EQ(spoken(d->findChild<QWidget*>("itemNameField")), "Item Name:");
            EXPECT_EQ(spoken(d->findChild<QWidget*>("itemDescriptionField")), "Item Description:");
            ClickButton(d, "Cancel");
        });
        ClickControl(dlg, IDC_ADD_ITEM);
        EXPECT_TRUE(details.Seen());
        DialogScript name("Create New Account", [&](QWidget* d) {
            EXPECT_EQ(spoken(d->findChild<QWidget*>("nameField")), "Enter Account Name:");
            ClickButton(d, "Cancel");
        });
        ClickControl(dlg, IDC_NEW_ACCOUNT);
        EXPECT_TRUE(name.Seen());
    });
}
