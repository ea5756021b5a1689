// The main window's keys, pressed as a user presses them: each goes through the same
// command as its button, the list keys act on the list that has the keyboard, and Enter
// never ends the program.

#include "Bytes.h"
#include "GuiTest.h"
#include "MainDlg.h"
#include "MainWindowDriver.h"
#include "ResourceIds.h"

#include <QApplication>
#include <QKeySequence>
#include <QMenuBar>
#include <QPushButton>
#include <QWindow>

#include <gtest/gtest.h>

namespace
{

class Keyboard : public ::testing::Test
{
protected:
    Keyboard() { WriteSampleInventory("vantry.dat"); }

    WorkingFolder m_folder;
};

struct KeyCase {
    const char* name;
    UINT list; // what has the keyboard: a list, a button (IDC_SEARCH_ITEM), 0: the items
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* caption; // of the window the key opens; "" for none
};

// Keys reach the window's commands only while it is the active window: after a dialog or
// box closes, the desktop gives the activation back a moment later.
void PressKeyInActiveWindow(CMainDlg& dlg, Qt::Key key,
                            Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    EXPECT_TRUE(Eventually([&] { return dlg.Window()->isActiveWindow(); }));
    PressKey(dlg.Window(), key, modifiers);
}

// Al, Bob and Sword chosen by clicks that end in the case's list, so that it has the
// keyboard (a button gets it by Tab), and the key pressed.
void PressOnChosenItem(CMainDlg& dlg, const KeyCase& c)
{
    CMultiSelListBox* lists[] = {&AccountList(dlg), &CharacterList(dlg), &ItemList(dlg)};
    for (CMultiSelListBox* list : lists) {
        ClickRow(*list, 0);
        if (list->View() == dlg.GetDlgItem(c.list))
            break;
    }
    if (c.list == IDC_SEARCH_ITEM) {
        PressKey(dlg.Window(), Qt::Key_Tab);
        ASSERT_TRUE(qobject_cast<QPushButton*>(QApplication::focusWidget()));
    } else if (c.list != 0) {
        ASSERT_EQ(QApplication::focusWidget(), dlg.GetDlgItem(c.list));
    }
    PressKeyInActiveWindow(dlg, c.key, c.modifiers);
}

TEST_F(Keyboard, EachKeyOpensItsCommandForTheListWithTheKeyboard)
{
    const KeyCase cases[] = {
        {"Ctrl+F", 0, Qt::Key_F, Qt::ControlModifier, "Search Item"},
        {"F1", 0, Qt::Key_F1, Qt::NoModifier, "About Hoardwin"},
        {"Ctrl+T", IDC_LIST_ITEMS, Qt::Key_T, Qt::ControlModifier, "Transfer Items"},
        {"Insert on accounts", IDC_LIST_ACCOUNTS, Qt::Key_Insert, Qt::NoModifier,
         "Create New Account"},
        {"Ctrl+N on accounts", IDC_LIST_ACCOUNTS, Qt::Key_N, Qt::ControlModifier,
         "Create New Account"},
        {"Insert on characters", IDC_LIST_CHARS, Qt::Key_Insert, Qt::NoModifier,
         "Create New Character"},
        {"Ctrl+N on items", IDC_LIST_ITEMS, Qt::Key_N, Qt::ControlModifier, "Item Details"},
        {"Delete on accounts", IDC_LIST_ACCOUNTS, Qt::Key_Delete, Qt::NoModifier,
         "Delete Accounts"},
        {"Delete on characters", IDC_LIST_CHARS, Qt::Key_Delete, Qt::NoModifier,
         "Delete Characters"},
        {"Delete on items", IDC_LIST_ITEMS, Qt::Key_Delete, Qt::NoModifier, "Remove Items"},
        {"F2 on items", IDC_LIST_ITEMS, Qt::Key_F2, Qt::NoModifier, "Item Details"},
        {"Enter on items", IDC_LIST_ITEMS, Qt::Key_Return, Qt::NoModifier, "Item Details"},
        {"F2 on accounts", IDC_LIST_ACCOUNTS, Qt::Key_F2, Qt::NoModifier, "Rename Account"},
        {"F2 on characters", IDC_LIST_CHARS, Qt::Key_F2, Qt::NoModifier, "Rename Character"},
        {"Delete on a button", IDC_SEARCH_ITEM, Qt::Key_Delete, Qt::NoModifier, ""},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        CMainDlg dlg;
        RunInsideModal(dlg, [&] {
            BackOutOfModal opened;
            PressOnChosenItem(dlg, c);
            EXPECT_EQ(opened.Seen(), c.caption[0] != '\0');
            EXPECT_EQ(opened.Caption(), c.caption);
            EXPECT_EQ(Rows(AccountList(dlg)), QStringList({"Al", "Bo", "Cat"}));
            EXPECT_FALSE(dlg.IsModified());
        });
    }
}

TEST_F(Keyboard, CtrlSSavesAndCtrlQLeavesAsExitDoes)
{
    CMainDlg dlg;
    RunInsideModal(dlg, [&] {
        const Bytes before = ReadFileBytes("vantry.dat");
        ClickRow(AccountList(dlg), 0);
        MessageBoxAnswer confirm(QMessageBox::Yes);
        PressKeyInActiveWindow(dlg, Qt::Key_Delete);
        ASSERT_TRUE(confirm.Seen().seen);
        ASSERT_TRUE(dlg.IsModified());
        EXPECT_EQ(dlg.Window()->windowHandle()->title(), "Hoardwell 3.0*");
        PressKeyInActiveWindow(dlg, Qt::Key_S, Qt::ControlModifier);
        EXPECT_FALSE(dlg.IsModified());
        EXPECT_EQ(dlg.Window()->windowHandle()->title(), "Hoardwell 3.0");
        EXPECT_NE(ReadFileBytes("vantry.dat"), before);

        dlg.SetModified(TRUE);
        MessageBoxAnswer stay(QMessageBox::Cancel);
        PressKeyInActiveWindow(dlg, Qt::Key_Q, Qt::ControlModifier);
        EXPECT_EQ(stay.Seen().text, "Save changes?");
        EXPECT_TRUE(dlg.Window()->isVisible());
        dlg.SetModified(FALSE);
        PressKeyInActiveWindow(dlg, Qt::Key_Q, Qt::ControlModifier);
        EXPECT_FALSE(dlg.Window()->isVisible());
    });
}

// Enter on the account and character lists moves on to the next list, choosing the row at
// the caret of a list with nothing chosen; on the item list it opens the item. It never ends
// the program, with or without unsaved changes.
TEST_F(Keyboard, EnterChoosesTheCaretRowMovesOnAndNeverLeaves)
{
    for (const bool modified : {false, true}) {
        SCOPED_TRACE(modified ? "with changes" : "without changes");
        CMainDlg dlg;
        RunInsideModal(dlg, [&] {
            dlg.SetModified(modified);
            ASSERT_EQ(QApplication::focusWidget(), dlg.GetDlgItem(IDC_LIST_ACCOUNTS));
            ASSERT_EQ(AccountList(dlg).GetSelCount(), 0);
            PressKeyInActiveWindow(dlg, Qt::Key_Return);
            EXPECT_EQ(AccountList(dlg).GetSelectedRows(), std::vector<int>{0});
            EXPECT_EQ(QApplication::focusWidget(), dlg.GetDlgItem(IDC_LIST_CHARS));
            PressKeyInActiveWindow(dlg, Qt::Key_Enter, Qt::KeypadModifier);
            EXPECT_EQ(CharacterList(dlg).GetSelectedRows(), std::vector<int>{0});
            EXPECT_EQ(QApplication::focusWidget(), dlg.GetDlgItem(IDC_LIST_ITEMS));
            DialogScript details("Item Details", [](QWidget* d) { ClickButton(d, "Cancel"); });
            PressKeyInActiveWindow(dlg, Qt::Key_Return);
            EXPECT_TRUE(details.Seen()) << "Al, Bob, Sword: the first item";
            EXPECT_EQ(ItemList(dlg).GetSelectedRows(), std::vector<int>{0});

            // A character without items: View/Edit says what it needs.
            ClickRow(CharacterList(dlg), 1);
            PressKeyInActiveWindow(dlg, Qt::Key_Return);
            MessageBoxAnswer needs(QMessageBox::Ok);
            PressKeyInActiveWindow(dlg, Qt::Key_Return);
            EXPECT_EQ(needs.Seen().text, "Please specify one item.");
            EXPECT_TRUE(dlg.Window()->isVisible());
        });
    }
}

// The first move in a fresh list selects the row it leads to, as the user's choice (the
// character list follows it): an arrow the first row, Home the first, End and Page Down the
// last of the three accounts, even where the caret already stands on that row.
TEST_F(Keyboard, TheFirstMoveInAListWithNothingChosenSelectsWhereItLeads)
{
    struct Case {
        Qt::Key key;
        int row;
    };
    for (const Case c :
         {Case{Qt::Key_Down, 0}, Case{Qt::Key_Up, 0}, Case{Qt::Key_Home, 0}, Case{Qt::Key_End, 2},
          Case{Qt::Key_PageDown, 2}, Case{Qt::Key_PageUp, 0}}) {
        SCOPED_TRACE(QKeySequence(c.key).toString().toStdString());
        CMainDlg dlg;
        RunInsideModal(dlg, [&] {
            ASSERT_EQ(QApplication::focusWidget(), dlg.GetDlgItem(IDC_LIST_ACCOUNTS));
            ASSERT_EQ(AccountList(dlg).GetSelCount(), 0);
            PressKeyInActiveWindow(dlg, c.key);
            EXPECT_EQ(AccountList(dlg).GetSelectedRows(), std::vector<int>{c.row});
            EXPECT_EQ(Rows(CharacterList(dlg)),
                      c.row == 0 ? QStringList({"Bob", "Cy"}) : QStringList({"Dan"}));
            PressKeyInActiveWindow(dlg, Qt::Key_Down);
            EXPECT_EQ(AccountList(dlg).GetSelectedRows(), std::vector<int>{std::min(c.row + 1, 2)})
                << "then keys move as usual";
        });
    }
}

// A command run from its button leaves the keyboard with the list it acted on, so that the
// next key (Enter, an arrow) goes on there, not to the button or the one after it.
TEST_F(Keyboard, AfterAButtonsCommandTheListItActedOnHasTheKeyboard)
{
    CMainDlg dlg;
    RunInsideModal(dlg, [&] {
        {
            DialogScript create("Create New Account", [](QWidget* d) {
                TypeText(d, "Zed");
                ClickButton(d, "OK");
            });
            ClickControl(dlg, IDC_NEW_ACCOUNT);
            ASSERT_TRUE(create.Seen());
            EXPECT_EQ(QApplication::focusWidget(), dlg.GetDlgItem(IDC_LIST_ACCOUNTS));
        }
        ClickRow(AccountList(dlg), 0);
        ClickRow(CharacterList(dlg), 0);
        ClickRow(ItemList(dlg), 0);
        {
            // To Al's Cy
            DialogScript transfer("Transfer Items", [](QWidget* d) { TransferTo(d, 0, 1); });
            ClickControl(dlg, IDC_TRANSFER); // disabled once its items are gone
            ASSERT_TRUE(transfer.Seen());
            EXPECT_EQ(Rows(ItemList(dlg)), QStringList({"Shield", "Axe"}));
            ASSERT_EQ(QApplication::focusWidget(), dlg.GetDlgItem(IDC_LIST_ITEMS));
        }
        DialogScript details("Item Details", [](QWidget* d) { ClickButton(d, "Cancel"); });
        PressKeyInActiveWindow(dlg, Qt::Key_Down);
        PressKeyInActiveWindow(dlg, Qt::Key_Return);
        EXPECT_TRUE(details.Seen()) << "Enter opens the item, not About";
        dlg.SetModified(FALSE);
    });
}

TEST_F(Keyboard, MenusShowTheKeysAndHaveMnemonics)
{
    CMainDlg dlg;
    RunInsideModal(dlg, [&] {
        QStringList shown;
        for (QAction* popup : dlg.MenuBar()->actions()) {
            for (QAction* entry : popup->menu()->actions()) {
                if (entry->text().contains('\t'))
                    shown << entry->text();
            }
        }
        EXPECT_EQ(shown, (QStringList{"&Save\tCtrl+S", "E&xit\tCtrl+Q", "&Undo\tCtrl+Z",
                                      "&Redo\tCtrl+Shift+Z", "&Search Item\tCtrl+F",
                                      "New &Account\tCtrl+N", "&Delete Account(s)\tDel",
                                      "Re&name Account\u2026\tF2", "New &Character\tCtrl+N",
                                      "Delete C&haracter(s)\tDel", "Rena&me Character\u2026\tF2",
                                      "&Add Item\tCtrl+N", "&Remove Item(s)\tDel",
                                      "&Duplicate Item(s)\tCtrl+D",
                                      "&View/Edit Item\tF2", "&Transfer To...\tCtrl+T",
                                      "A&ll Items\u2026\tCtrl+L", "&About Hoardwell\tF1"}));
        // Alt+I opens the Items menu.
        PressKeyInActiveWindow(dlg, Qt::Key_I, Qt::AltModifier);
        EXPECT_TRUE(Eventually([&] { return QApplication::activePopupWidget() != nullptr; }));
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup, dlg.MenuBar()->actions().at(4)->menu());
        PressKey(popup, Qt::Key_Escape);
    });
}

} // namespace
