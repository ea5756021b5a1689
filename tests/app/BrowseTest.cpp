// The browse window over every item: opened, filtered, sorted and used as a user does,
// and kept true to the inventory while the main window changes it.

#include "BrowseWindow.h"
#include "Bytes.h"
#include "Counts.h"
#include "ExportFile.h"
#include "GuiTest.h"
#include "MainDlg.h"
#include "MainWindowDriver.h"
#include "MessageBoxes.h"
#include "PlaceBeside.h"
#include "ResourceIds.h"
#include "UnsavedWork.h"
#include "VantryArray.h"

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>

#include <gtest/gtest.h>

namespace
{

// Al: Bob (Long Sword, sword, Shield, Swordfish), Cy (Axe); Bo: Dee (SWORD, Gem).
void WriteBrowseInventory()
{
    VantryArray table;
    Acct al("Al");
    Char bob("Bob");
    bob.AddItem(Item("Long Sword", "a blade of old\r\nsecond line"));
    bob.AddItem(Item("sword", "plain"));
    bob.AddItem(Item("Shield", "stops a sword"));
    bob.AddItem(Item("Swordfish", "a fish"));
    al.AddChar(bob);
    Char cy("Cy");
    cy.AddItem(Item("Axe", "chops"));
    al.AddChar(cy);
    Acct bo("Bo");
    Char dee("Dee");
    dee.AddItem(Item("SWORD", "loud"));
    dee.AddItem(Item("Gem", "red"));
    bo.AddChar(dee);
    for (Acct* acct : {&al, &bo})
        table.Add(acct);
    ASSERT_EQ(table.SaveData("vantry.dat"), 1);
}

class Browse : public ::testing::Test
{
protected:
    Browse() { WriteBrowseInventory(); }

    // Opens the window from the Items menu and waits until it shows every row.
    BrowseWindow* Open(CMainDlg& dlg)
    {
        EXPECT_TRUE(ChooseMenuEntry(dlg.MenuBar(), "Items", "All Items\u2026"));
        BrowseWindow* browse = dlg.GetBrowseWindow();
        EXPECT_NE(browse, nullptr);
        if (browse) {
            EXPECT_TRUE(Eventually([&] { return browse->isActiveWindow(); }));
        }
        return browse;
    }

    static void WaitForFilter(BrowseWindow* browse)
    {
        EXPECT_TRUE(Eventually([&] { return !browse->IsFiltering(); }));
    }

    // The rows as shown: one column, or "account/character/item".
    static QStringList Column(BrowseWindow* browse, int column)
    {
        QStringList cells;
        const QAbstractItemModel* model = browse->Table()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            cells << model->index(row, column).data().toString();
        return cells;
    }

    static QPoint RowPoint(BrowseWindow* browse, int row)
    {
        QTableView* table = browse->Table();
        return table->visualRect(table->model()->index(row, 2)).center();
    }

    static void ClickHeader(BrowseWindow* browse, int column)
    {
        QHeaderView* header = browse->Table()->horizontalHeader();
        ClickAt(header,
                QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                       header->height() / 2));
    }

    static void TypeFilter(BrowseWindow* browse, const QString& text)
    {
        PressKeyIn(browse->FilterField(), Qt::Key_A, Qt::ControlModifier);
        PressKeyIn(browse->FilterField(), Qt::Key_Backspace);
        TypeInto(browse->FilterField(), text);
        WaitForFilter(browse);
    }

    WorkingFolder m_folder;
};

TEST_F(Browse, OpensOnceFromTheMenuCtrlLAndTheContextMenuAndClosesWithTheMainWindow)
{
    QPointer<BrowseWindow> kept;
    {
        CMainDlg dlg;
        RunInsideModal(dlg, [&] {
            // Ctrl+L in the main window opens it...
            PressKey(dlg.Window(), Qt::Key_L, Qt::ControlModifier);
            BrowseWindow* browse = dlg.GetBrowseWindow();
            ASSERT_NE(browse, nullptr);
            kept = browse;
            EXPECT_TRUE(Eventually([&] { return browse->isVisible(); }));
            EXPECT_EQ(browse->windowTitle(), "All Items");
            EXPECT_EQ(browse->CountLine()->text(), "7 of 7 items");
            EXPECT_EQ(Column(browse, 2), (QStringList{"Long Sword", "sword", "Shield", "Swordfish",
                                                      "Axe", "SWORD", "Gem"}));
            EXPECT_EQ(Column(browse, 0).first(), "Al");
            EXPECT_EQ(Column(browse, 1).last(), "Dee");
            // The first line of a description; all of it as the tooltip.
            const QModelIndex desc = browse->Table()->model()->index(0, 3);
            EXPECT_EQ(desc.data().toString(), "a blade of old");
            EXPECT_EQ(desc.data(Qt::ToolTipRole).toString(), "a blade of old\r\nsecond line");

            // ...and the menu entry and the context menu bring the same window back.
            EXPECT_EQ(Open(dlg), browse);
            PopupAnswer popup("All Items\u2026");
            PressKey(dlg.Window(), Qt::Key_Menu);
            EXPECT_TRUE(popup.Seen());
            EXPECT_EQ(dlg.GetBrowseWindow(), browse);
            int shown = 0;
            for (QWidget* window : QApplication::topLevelWidgets())
                shown += window->isVisible() && window->objectName() == "browseWindow";
            EXPECT_EQ(shown, 1);
        });
    }
    EXPECT_TRUE(kept.isNull()) << "the window goes with the main window";
}

// Each typed word is found at the start of a word, so the rows narrow as the user types.
TEST_F(Browse, TheFilterFindsEveryTypedWordAtTheStartOfAWord)
{
    struct Case {
        const char* typed;
        bool inDescriptions;
        bool matchCase;
        QStringList items;
        const char* count;
    };
    const Case cases[] = {
        {"sword", false, false, {"Long Sword", "sword", "Swordfish", "SWORD"}, "4 of 7 items"},
        {"  SWORD  ", false, false, {"Long Sword", "sword", "Swordfish", "SWORD"}, "4 of 7 items"},
        {"swo", false, false, {"Long Sword", "sword", "Swordfish", "SWORD"}, "4 of 7 items"},
        {"s",
         false,
         false,
         {"Long Sword", "sword", "Shield", "Swordfish", "SWORD"},
         "5 of 7 items"},
        {"Sword", false, true, {"Long Sword", "Swordfish"}, "2 of 7 items"},
        {"lo swo", false, false, {"Long Sword"}, "1 of 7 items"},
        {"ord", false, false, {}, "0 of 7 items"}, // inside a word
        {"sword",
         true,
         false,
         {"Long Sword", "sword", "Shield", "Swordfish", "SWORD"},
         "5 of 7 items"},
        {"fish", false, false, {}, "0 of 7 items"},
        {"fi", true, false, {"Swordfish"}, "1 of 7 items"},
        {"sec", true, false, {"Long Sword"}, "1 of 7 items"}, // a description's second line
        {"",
         false,
         false,
         {"Long Sword", "sword", "Shield", "Swordfish", "Axe", "SWORD", "Gem"},
         "7 of 7 items"},
    };
    CMainDlg dlg;
    RunInsideModal(dlg, [&] {
        BrowseWindow* browse = Open(dlg);
        ASSERT_NE(browse, nullptr);
        QList<QCheckBox*> boxes = browse->findChildren<QCheckBox*>();
        ASSERT_EQ(boxes.size(), 2);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.typed);
            for (QCheckBox* box : boxes) {
                const bool wanted = box->text().remove('&') == "Search descriptions"
                                        ? c.inDescriptions
                                        : c.matchCase;
                if (box->isChecked() != wanted)
                    Click(box);
            }
            TypeFilter(browse, c.typed);
            EXPECT_EQ(Column(browse, 2), c.items);
            EXPECT_EQ(browse->CountLine()->text(), c.count);
        }
    });
}

TEST_F(Browse, HeaderClicksSortStablyWithoutRegardToCase)
{
    CMainDlg dlg;
    RunInsideModal(dlg, [&] {
        BrowseWindow* browse = Open(dlg);
        ASSERT_NE(browse, nullptr);
        ClickHeader(browse, 2);
        WaitForFilter(browse);
        // sword, Sword and SWORD compare equal and keep inventory order.
        EXPECT_EQ(Column(browse, 2), (QStringList{"Axe", "Gem", "Long Sword", "Shield", "sword",
                                                  "SWORD", "Swordfish"}));
        ClickHeader(browse, 2);
        WaitForFilter(browse);
        EXPECT_EQ(Column(browse, 2), (QStringList{"Swordfish", "sword", "SWORD", "Shield",
                                                  "Long Sword", "Gem", "Axe"}));
        ClickHeader(browse, 0); // accounts: Al's rows keep their order, then Bo's
        WaitForFilter(browse);
        EXPECT_EQ(Column(browse, 2), (QStringList{"Long Sword", "sword", "Shield", "Swordfish",
                                                  "Axe", "SWORD", "Gem"}));
        // The sort holds while filtering.
        ClickHeader(browse, 3);
        WaitForFilter(browse);
        TypeFilter(browse, "sword");
        EXPECT_EQ(Column(browse, 3), (QStringList{"a blade of old", "a fish", "loud", "plain"}));
    });
}

TEST_F(Browse, DoubleClickOrEnterSelectsTheItemInTheMainWindow)
{
    CMainDlg dlg;
    RunInsideModal(dlg, [&] {
        BrowseWindow* browse = Open(dlg);
        ASSERT_NE(browse, nullptr);
        DoubleClickAt(browse->Table()->viewport(), RowPoint(browse, 5)); // Bo/Dee/SWORD
        EXPECT_EQ(dlg.CurrentAccount(), dlg.Document().Accounts()[1]);
        EXPECT_EQ(dlg.CurrentCharacter(), dlg.Document().Accounts()[1]->GetSingleChar(0));
        EXPECT_EQ(dlg.CurrentItem(),
                  dlg.Document().Accounts()[1]->GetSingleChar(0)->GetSingleItem(0));
        EXPECT_EQ(AccountList(dlg).GetCurSel(), 1);
        EXPECT_EQ(Rows(CharacterList(dlg)), QStringList({"Dee"}));
        EXPECT_EQ(ItemList(dlg).GetSelCount(), 1);
        EXPECT_EQ(ItemList(dlg).GetSelected(0), 0);
        EXPECT_TRUE(dlg.GetDlgItem(IDC_LIST_ITEMS)->isVisible()) << "the item list in sight";
        EXPECT_TRUE(browse->isVisible());
        // A window manager may refuse a program the focus after input it did not see (these
        // events are Qt's own, without the X server's times): the request is checked where
        // it is granted as made, off screen.
        const bool activationAsRequested = QGuiApplication::platformName() == "offscreen";
        if (activationAsRequested) {
            EXPECT_TRUE(Eventually([&] { return dlg.Window()->isActiveWindow(); }))
                << "the main window comes to the front, where the item is shown";
        }

        // Back in All Items (a click there activates it on a desktop), up from there, then
        // Enter: Al/Cy/Axe.
        browse->activateWindow();
        ClickAt(browse->Table()->viewport(), RowPoint(browse, 5));
        if (activationAsRequested) {
            EXPECT_TRUE(Eventually([&] { return browse->isActiveWindow(); }));
        }
        PressKeyIn(browse->Table(), Qt::Key_Up);
        PressKeyIn(browse->Table(), Qt::Key_Return);
        EXPECT_EQ(dlg.CurrentItem(),
                  dlg.Document().Accounts()[0]->GetSingleChar(1)->GetSingleItem(0));
        EXPECT_EQ(Rows(ItemList(dlg)), QStringList({"Axe"}));
        EXPECT_TRUE(browse->isVisible());
        if (activationAsRequested) {
            EXPECT_TRUE(Eventually([&] { return dlg.Window()->isActiveWindow(); }));
        }
    });
}

// All Items opens wholly on its screen and, where the screen has room for both, never over
// the main window: beside it, beside it moved aside, or beside it made narrower.
TEST(BrowsePlace, WhollyOnTheScreenAndBesideTheMainWindowWhereThereIsRoom)
{
    const QRect screen(0, 0, 1280, 800);
    const QSize frame(770, 555);
    struct Case {
        const char* name;
        QRect mainFrame;
        QRect expected;
        QRect mainAfter; // empty: where it was
    };
    const Case cases[] = {
        {"room on the right", {0, 0, 480, 400}, {488, 0, 770, 555}, {}},
        {"room on the left only", {790, 100, 480, 400}, {12, 100, 770, 555}, {}},
        {"centred on the screen: the main window moves left",
         {400, 200, 480, 400},
         {510, 200, 770, 555},
         {22, 200, 480, 400}},
        {"right of the centre: it moves right", {560, 100, 480, 400}, {0, 100, 770, 555},
         {778, 100, 480, 400}},
        {"the main window low on the screen", {0, 600, 480, 400}, {488, 245, 770, 555}, {}},
        {"the main window partly off the screen",
         {1100, -50, 480, 400},
         {322, 0, 770, 555},
         {}},
        {"a main window too wide for both: narrower, on the side with more room",
         {0, 0, 800, 400},
         {808, 0, 472, 555},
         {}},
        {"no room for half of it on either side: over it, as far aside as fits",
         {200, 300, 900, 400},
         {510, 245, 770, 555},
         {}},
    };
    for (const Case& c : cases) {
        const SideBySide placed = FrameBeside(c.mainFrame, frame, screen);
        EXPECT_TRUE(screen.contains(placed.window)) << c.name;
        EXPECT_EQ(placed.window, c.expected) << c.name;
        EXPECT_EQ(placed.main, c.mainAfter.isEmpty() ? c.mainFrame : c.mainAfter) << c.name;
        if (!c.mainAfter.isEmpty() || c.expected.width() < frame.width()) {
            EXPECT_FALSE(placed.window.intersects(placed.main)) << c.name;
        }
    }
    EXPECT_EQ(FrameBeside({0, 0, 480, 400}, {770, 900}, screen).window, QRect(488, 0, 770, 800))
        << "taller than the screen: made to fit";
}

TEST_F(Browse, OpensWhollyOnTheMainWindowsScreen)
{
    CMainDlg dlg;
    RunInsideModal(dlg, [&] {
        // The main window moved to the screen's corner: on a wide screen there is room
        // beside it.
        const QRect available = dlg.Window()->screen()->availableGeometry();
        dlg.Window()->move(available.topLeft());
        EXPECT_TRUE(Eventually(
            [&] { return dlg.Window()->frameGeometry().topLeft() == available.topLeft(); }));
        BrowseWindow* browse = Open(dlg);
        ASSERT_NE(browse, nullptr);
        EXPECT_TRUE(available.contains(browse->frameGeometry()))
            << "All Items at " << browse->frameGeometry().x() << "," << browse->frameGeometry().y()
            << " " << browse->frameGeometry().width() << "x" << browse->frameGeometry().height();
        const QRect main = dlg.Window()->frameGeometry(), frame = browse->frameGeometry();
        const bool roomAside =
            main.x() + main.width() + 8 + frame.width() <= available.x() + available.width() ||
            main.x() - 8 - frame.width() >= available.x();
        if (roomAside) {
            EXPECT_FALSE(frame.intersects(main));
        }
    });
}

TEST_F(Browse, KeysMoveBetweenFilterAndTableAndEscapeClearsTheFilter)
{
    CMainDlg dlg;
    RunInsideModal(dlg, [&] {
        BrowseWindow* browse = Open(dlg);
        ASSERT_NE(browse, nullptr);
        PressKey(browse, Qt::Key_F, Qt::ControlModifier);
        EXPECT_EQ(QApplication::focusWidget(), browse->FilterField());
        TypeText(browse, "gem");
        WaitForFilter(browse);
        EXPECT_EQ(browse->CountLine()->text(), "1 of 7 items");
        PressKey(browse, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), browse->Table());
        PressKey(browse, Qt::Key_Escape);
        WaitForFilter(browse);
        EXPECT_EQ(browse->FilterField()->text(), "");
        EXPECT_EQ(browse->CountLine()->text(), "7 of 7 items");
    });
}

// After every kind of change in the main window the table shows the inventory as it is,
// keeping the sort, the filter and the chosen row; a deleted record is never shown.
TEST_F(Browse, StaysTrueToTheInventoryAndNeverShowsADeletedRecord)
{
    CMainDlg dlg;
    RunInsideModal(dlg, [&] {
        BrowseWindow* browse = Open(dlg);
        ASSERT_NE(browse, nullptr);
        ClickHeader(browse, 2);
        WaitForFilter(browse);
        TypeFilter(browse, "sword");
        ClickAt(browse->Table()->viewport(), RowPoint(browse, 2)); // Bo/Dee/SWORD
        ASSERT_EQ(Column(browse, 2), (QStringList{"Long Sword", "sword", "SWORD", "Swordfish"}));

        // Al's Bob is deleted in the main window: his swords go, SWORD stays chosen.
        dlg.Window()->activateWindow();
        ClickRow(AccountList(dlg), 0);
        ClickRow(CharacterList(dlg), 0);
        MessageBoxAnswer yes(QMessageBox::Yes);
        ClickControl(dlg, IDC_DELETE_CHARS);
        ASSERT_TRUE(yes.Seen().seen);
        WaitForFilter(browse);
        EXPECT_EQ(Column(browse, 2), QStringList({"SWORD"}));
        EXPECT_EQ(Column(browse, 1), QStringList({"Dee"}));
        EXPECT_EQ(browse->CountLine()->text(), "1 of 3 items");
        EXPECT_EQ(browse->Table()->selectionModel()->selectedRows().size(), 1);

        // A new item arrives in its sorted place, under the filter.
        ClickRow(AccountList(dlg), 1);
        ClickRow(CharacterList(dlg), 0);
        DialogScript details("Item Details", [](QWidget* d) {
            TypeText(d, "a sword");
            ClickButton(d, "OK");
        });
        ClickControl(dlg, IDC_ADD_ITEM);
        ASSERT_TRUE(details.Seen());
        WaitForFilter(browse);
        EXPECT_EQ(Column(browse, 2), QStringList({"a sword", "SWORD"}));
        EXPECT_EQ(browse->CountLine()->text(), "2 of 4 items");
        const QModelIndexList chosen = browse->Table()->selectionModel()->selectedRows(2);
        ASSERT_EQ(chosen.size(), 1);
        EXPECT_EQ(chosen.first().data().toString(), "SWORD");

        // An edit: Gem becomes "Gem sword" and now passes the filter.
        ClickRow(ItemList(dlg), 1);
        DialogScript edit("Item Details", [](QWidget* d) {
            auto* name = d->findChild<QLineEdit*>(QStringLiteral("itemNameField"));
            PressKeyIn(name, Qt::Key_End);
            TypeInto(name, " sword");
            ClickButton(d, "OK");
        });
        ClickControl(dlg, IDC_VIEW_ITEM);
        ASSERT_TRUE(edit.Seen());
        WaitForFilter(browse);
        EXPECT_EQ(Column(browse, 2), QStringList({"a sword", "Gem sword", "SWORD"}));

        // A transfer: "a sword" moves to Al's Cy.
        ClickRow(ItemList(dlg), 2);
        // To Al's Cy: Bob is gone
        DialogScript transfer("Transfer Items", [](QWidget* d) { TransferTo(d, 0, 0); });
        ClickControl(dlg, IDC_TRANSFER);
        ASSERT_TRUE(transfer.Seen());
        WaitForFilter(browse);
        EXPECT_EQ(Column(browse, 2), QStringList({"a sword", "Gem sword", "SWORD"}));
        EXPECT_EQ(Column(browse, 1), QStringList({"Cy", "Dee", "Dee"}));
        EXPECT_EQ(browse->CountLine()->text(), "3 of 4 items");
    });
}

// A sort longer than a frame says so and waits for nothing but Escape, which stops it and
// leaves the rows as they were; the same sort let run orders the rows.
class BrowseLong : public Browse
{
protected:
    BrowseLong() { WriteLongSortInventory("vantry.dat"); }

    static QStringList FirstRows(BrowseWindow* browse)
    {
        QStringList rows;
        for (int row = 0; row < 3; ++row)
            rows << browse->Table()->model()->index(row, 2).data().toString();
        return rows;
    }
};

TEST_F(BrowseLong, EscapeStopsALongSortAndLeavesTheRowsAsTheyWere)
{
    CMainDlg dlg;
    RunInsideModal(dlg, [&] {
        BrowseWindow* browse = Open(dlg);
        ASSERT_NE(browse, nullptr);
        WaitForFilter(browse);
        const QStringList before = FirstRows(browse);
        QString shownWhileSorting;
        QTimer::singleShot(0, browse, [&] {
            shownWhileSorting = browse->CountLine()->text();
            PressKey(browse, Qt::Key_Escape);
        });
        ClickHeader(browse, 2);
        const QString items = QString::fromStdString(text::Grouped(153600)); // as the locale has it
        EXPECT_EQ(shownWhileSorting, "Sorting " + items + " items\u2026 (Escape stops)");
        EXPECT_EQ(browse->Table()->horizontalHeader()->sortIndicatorSection(), -1);
        EXPECT_EQ(FirstRows(browse), before);
        EXPECT_EQ(browse->CountLine()->text(), items + " of " + items + " items");
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);

        ClickHeader(browse, 2);
        WaitForFilter(browse);
        EXPECT_EQ(browse->Table()->horizontalHeader()->sortIndicatorSection(), 2);
        EXPECT_EQ(FirstRows(browse), (QStringList{"An item whose name starts the same way 0",
                                                  "An item whose name starts the same way 1",
                                                  "An item whose name starts the same way 10"}));
    });
}

// A re-sort the user did not start (after undo, redo, import or restore) runs once the
// document's notice has returned, never inside it, and the keys typed while it runs reach
// their commands afterwards, in order.
TEST_F(BrowseLong, AReSortAfterAnUndoRunsAfterTheNoticeAndKeepsTheKeysTypedMeanwhile)
{
    std::ofstream("one.json", std::ios::binary)
        << R"({"format":"hoardwell-inventory","version":1,"accounts":[)"
        << R"({"name":"Zed","characters":[]}]})";
    CMainDlg dlg;
    RunInsideModal(dlg, [&] {
        // Told first and last of the document's views: work posted from inside a notice
        // must not run before the notice ends.
        QObject first, last;
        bool inNotice = false, ranInsideNotice = false;
        dlg.Document().Follow(&first, [&](const doc::ChangeNotice&) {
            inNotice = true;
            QMetaObject::invokeMethod(
                &first, [&] { ranInsideNotice = ranInsideNotice || inNotice; },
                Qt::QueuedConnection);
        });
        BrowseWindow* browse = Open(dlg);
        ASSERT_NE(browse, nullptr);
        dlg.Document().Follow(&last, [&](const doc::ChangeNotice&) { inNotice = false; });
        WaitForFilter(browse);
        ClickHeader(browse, 2); // a long sort the user started, let run
        WaitForFilter(browse);

        MessageBoxAnswer replace(QMessageBox::Yes);
        ChooseFile(dlg, "Import\u2026", "Import", "one.json");
        EXPECT_TRUE(replace.Seen().seen);
        EXPECT_TRUE(Eventually([&] { return Column(browse, 0) == QStringList(); }));

        // Undo brings the large inventory back, which All Items sorts again; Ctrl+Y and
        // Ctrl+S are typed in the main window while it does.
        bool typedWhileSorting = false;
        QTimer typing;
        typing.setInterval(1);
        QObject::connect(&typing, &QTimer::timeout, [&] {
            if (typedWhileSorting || !browse->CountLine()->text().startsWith("Sorting"))
                return;
            typedWhileSorting = true;
            PressKey(dlg.Window(), Qt::Key_Y, Qt::ControlModifier);
            PressKey(dlg.Window(), Qt::Key_S, Qt::ControlModifier);
        });
        typing.start();
        EXPECT_TRUE(Eventually([&] { return dlg.Window()->isActiveWindow(); }));
        PressKey(dlg.Window(), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_TRUE(Eventually([&] { return typedWhileSorting; }));
        EXPECT_FALSE(ranInsideNotice) << "an event loop ran inside the document's notice";

        // Redone and saved: the file holds the imported inventory.
        EXPECT_TRUE(Eventually([&] {
            VantryArray saved;
            return !dlg.IsModified() && saved.LoadData("vantry.dat") == 1 &&
                   saved.GetCount() == 1 && saved[0]->GetName() == CString("Zed");
        })) << "the keys typed during the sort were lost";
        EXPECT_TRUE(Eventually([&] { return Column(browse, 0) == QStringList(); }));
    });
}

// A question asked while a long sort holds the input, as "Save changes?" is when the
// session ends, takes the user's answer (held, the click on No never reached the box, and
// the program waited for ever).
TEST_F(BrowseLong, AQuestionAskedDuringALongSortCanBeAnswered)
{
    CMainDlg dlg;
    RunInsideModal(dlg, [&] {
        BrowseWindow* browse = Open(dlg);
        ASSERT_NE(browse, nullptr);
        WaitForFilter(browse);
        int answer = 0;
        bool askedWhileSorting = false;
        MessageBoxAnswer no(QMessageBox::No);
        QTimer::singleShot(0, browse, [&] {
            askedWhileSorting = browse->CountLine()->text().startsWith("Sorting");
            answer = ShowMessageBox(dlg.Window(), "Save changes?", "Data Changed",
                                    MB_YESNOCANCEL | MB_ICONQUESTION);
        });
        ClickHeader(browse, 2);
        EXPECT_TRUE(askedWhileSorting);
        EXPECT_TRUE(no.Seen().seen);
        EXPECT_EQ(answer, IDNO);
        WaitForFilter(browse);
        EXPECT_EQ(browse->Table()->horizontalHeader()->sortIndicatorSection(), 2);
    });
}

// A recovery write under way when the whole inventory changes (an undo of an import, which
// All Items then sorts again at length) writes the inventory as the write found it, and the
// next write the new one: every recovery file written holds what a save of one state
// writes, never the head of one inventory and the accounts of another.
TEST_F(BrowseLong, ARecoveryWriteOverlappingAWholeChangeHoldsOneState)
{
    {
        VantryArray more;
        ASSERT_EQ(more.LoadData("vantry.dat"), 1);
        more.DeleteAcct(0); // no account in the same place in both
        // Long descriptions, so that the recovery file's bytes take several turns to make.
        Acct zed("Zed");
        Char hoard("Zed's hoard");
#if defined(__SANITIZE_THREAD__)
        const std::string longText(1 << 20, 'x'); // the checker's pace makes a turn short
#else
        const std::string longText(8 << 20, 'x');
#endif
        for (int i = 0; i < 4; ++i)
            hoard.AddItem(Item("Scroll", longText.c_str()));
        zed.AddChar(hoard);
        more.Add(&zed);
        std::string reason;
        ASSERT_TRUE(exchange::ExportToFile(more, "json", "more.json", "vantry.dat", &reason))
            << reason;
    }
    ::setenv(UnsavedWork::kIntervalVariable, "20", 1);
    CMainDlg dlg;
    RunInsideModal(dlg, [&] {
        BrowseWindow* browse = Open(dlg);
        ASSERT_NE(browse, nullptr);
        WaitForFilter(browse);
        ClickHeader(browse, 2); // a long sort the user started, let run
        WaitForFilter(browse);
        VantryArray& inventory = dlg.Document().Accounts();
        const auto bytesOfASave = [&inventory](const char* name) {
            EXPECT_EQ(inventory.SaveData(name), 1);
            return ReadFileBytes(name);
        };
        const auto writer = [&dlg] { return dlg.UnsavedWorkWriter(); };

        // Every version of the recovery file, as the disk holds it, from here on.
        std::vector<Bytes> written;
        const auto stampOfTheFile = [] {
            struct stat now;
            if (::stat(UnsavedWork::kFileName, &now) != 0)
                return std::string();
            return std::to_string(now.st_ino) + ' ' + std::to_string(now.st_size) + ' ' +
                   std::to_string(now.st_mtim.tv_sec) + '.' + std::to_string(now.st_mtim.tv_nsec);
        };
        std::string seen;
        QTimer watch;
        watch.setInterval(1);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            const std::string stamp = stampOfTheFile();
            if (stamp.empty() || stamp == seen)
                return;
            seen = stamp;
            written.push_back(ReadFileBytes(UnsavedWork::kFileName));
        });
        watch.start();
        CreateAccount(dlg, "Xan"); // unsaved, so that the undos end on unsaved work too

        MessageBoxAnswer replace(QMessageBox::Yes);
        ChooseFile(dlg, "Import\u2026", "Import", "more.json");
        ASSERT_TRUE(replace.Seen().seen);
        WaitForFilter(browse);
        const Bytes imported = bytesOfASave("imported.dat");
        ASSERT_TRUE(Eventually([&] {
            return !writer()->Writing() && !written.empty() && written.back() == imported;
        }));
        CreateAccount(dlg, "Yan");
        const Bytes importedAndAdded = bytesOfASave("imported-and-added.dat");
        ASSERT_TRUE(Eventually([&] {
            return !writer()->Writing() && !written.empty() && written.back() == importedAndAdded;
        }));

        // Yan is taken back (no row of All Items changes); the undo of the import comes while
        // the recovery write that this starts is under way (no other write can start before
        // that undo: nothing else changes).
        bool undone = false;
        int accountsBeforeTheUndo = 0;
        QTimer typing;
        typing.setInterval(0);
        QObject::connect(&typing, &QTimer::timeout, [&] {
            if (undone || !writer()->Writing())
                return;
            undone = true;
            accountsBeforeTheUndo = inventory.GetCount();
            dlg.OnUndo(); // what Ctrl+Z does, at this very moment
        });
        typing.start();
        PressKey(dlg.Window(), Qt::Key_Z, Qt::ControlModifier);
        ASSERT_TRUE(Eventually([&] { return undone; }));
        EXPECT_EQ(accountsBeforeTheUndo, 20) << "Yan was not taken back first";
        WaitForFilter(browse);
        const Bytes withXan = bytesOfASave("with-xan.dat");
        EXPECT_TRUE(Eventually(
            [&] { return !writer()->Writing() && !written.empty() && written.back() == withXan; }));
        for (const Bytes& version : written)
            EXPECT_TRUE(version == imported || version == importedAndAdded || version == withXan)
                << "a recovery file of " << version.size() << " bytes holds no one state";
        dlg.SetModified(FALSE);
    });
    ::unsetenv(UnsavedWork::kIntervalVariable);
}

} // namespace
