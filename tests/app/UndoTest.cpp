// Undo and redo of every change to the inventory, through keys and the Edit menu: undo puts
// the inventory back slot for slot (the file written afterwards is byte for byte the
// earlier one), the lists and the selection with it, and the unsaved-changes flag follows
// the saved state.

#include "Backups.h"
#include "Bytes.h"
#include "GuiTest.h"
#include "MainDlg.h"
#include "MainWindowDriver.h"
#include "ResourceIds.h"
#include "VantryArray.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

namespace
{

// Each test starts from a freshly written sample file. The member m_folder is constructed before
// the constructor body runs, so vantry.dat is written with the working folder already in place,
// and the folder object outlives the test body.
class Undo : public ::testing::Test
{
protected:
    Undo() { WriteSampleInventory("vantry.dat"); } // Al (Bob: Sword, Shield, Axe; Cy), Bo, Cat

    WorkingFolder m_folder;
};

// The bytes a save of the window's inventory would write now.
Bytes FileOf(CMainDlg& dlg)
{
    // The save goes straight to the account table and to check.dat, not through the Save button,
    // so taking a snapshot leaves vantry.dat alone and the tests can still expect the modified
    // flag to be set afterwards. EXPECT is used because an ASSERT cannot return from a function
    // that has a result.
    EXPECT_EQ(dlg.Document().Accounts().SaveData("check.dat"), 1);
    return ReadFileBytes("check.dat");
}

void PressInMainWindow(CMainDlg& dlg, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // A dialog or message box may just have closed, and the main window need not be active again
    // at once. The key is sent only after waiting for that.
    EXPECT_TRUE(Eventually([&] { return dlg.Window()->isActiveWindow(); }));
    PressKey(dlg.Window(), key, modifiers);
}

// Gives the entry's text with a "(disabled) " prefix when it is greyed, so one comparison checks
// both wording and state. Only the direct entries of each menu are searched, not submenus, and a
// command that is not found gives an empty string. Every action on the menu bar must have a menu,
// as it is used without a check.
QString EntryText(CMainDlg& dlg, UINT command)
{
    for (QAction* popup : dlg.MenuBar()->actions()) {
        for (QAction* entry : popup->menu()->actions()) {
            if (entry->data().toUInt() == command)
                return entry->isEnabled() ? entry->text() : "(disabled) " + entry->text();
        }
    }
    return {};
}

void ChooseBob(CMainDlg& dlg)
{
    // The account comes first because the character list shows the characters of the chosen
    // account: row 0 is Al, then row 0 of his characters is Bob.
    ClickRow(AccountList(dlg), 0);
    ClickRow(CharacterList(dlg), 0);
}

// Chooses rows 0 and 2 and leaves Shield between them unchosen, so changes to these items have to
// cope with a gap, and undo must put each back on its own side of Shield.
void ChooseSwordAndAxe(CMainDlg& dlg)
{
    ClickRow(AccountList(dlg), 0);
    ClickRow(CharacterList(dlg), 0);
    ClickRow(ItemList(dlg), 0);
    ClickRow(ItemList(dlg), 2, Qt::ControlModifier);
}

// One row of the table below: make carries out a single undoable change, and undoEntry is the
// exact Edit menu text expected right after it, shortcut included.
struct ChangeCase {
    const char* name;
    std::function<void(CMainDlg&)> make;
    const char* undoEntry;
    // What the item list shows after the undo. Cases that leave this out end with Bob's three
    // items; those that give {} expect an empty list, and the loop then skips the check that Bob
    // is chosen.
    QStringList itemsAfterUndo = {"Sword", "Shield", "Axe"};
};

TEST_F(Undo, EachItemChangeIsUndoneSlotForSlotAndRedone)
{
    const ChangeCase cases[] = {
        {"add",
         [](CMainDlg& dlg) {
             ClickRow(AccountList(dlg), 0);
             ClickRow(CharacterList(dlg), 0);
             // The script must exist before the click that opens the dialog it answers. Seen()
             // afterwards proves that the dialog really came up.
             DialogScript details("Item Details", [](QWidget* d) {
                 TypeText(d, "Bow");
                 ClickButton(d, "OK");
             });
             ClickControl(dlg, IDC_ADD_ITEM);
             EXPECT_TRUE(details.Seen());
         },
         "&Undo Add Item\tCtrl+Z"},
        {"edit",
         [](CMainDlg& dlg) {
             ClickRow(AccountList(dlg), 0);
             ClickRow(CharacterList(dlg), 0);
             ClickRow(ItemList(dlg), 1);
             DialogScript details("Item Details", [](QWidget* d) {
                 auto* name = d->findChild<QLineEdit*>(QStringLiteral("itemNameField"));
                 // End puts the cursor behind the existing name, so the typing appends to it:
                 // Shield becomes "Shield of oak".
                 PressKeyIn(name, Qt::Key_End);
                 TypeInto(name, " of oak");
                 ClickButton(d, "OK");
             });
             ClickControl(dlg, IDC_VIEW_ITEM);
             EXPECT_TRUE(details.Seen());
         },
         "&Undo Edit Item\tCtrl+Z"},
        {"remove",
         [](CMainDlg& dlg) {
             ChooseSwordAndAxe(dlg);
             MessageBoxAnswer yes(QMessageBox::Yes);
             ClickControl(dlg, IDC_REMOVE_ITEMS);
             EXPECT_TRUE(yes.Seen().seen);
         },
         "&Undo Remove Item(s)\tCtrl+Z"},
        {"duplicate",
         [](CMainDlg& dlg) {
             ChooseSwordAndAxe(dlg);
             PressInMainWindow(dlg, Qt::Key_D, Qt::ControlModifier);
             // The copies go to the end in list order, so this one undo has to take two items
             // away.
             EXPECT_EQ(Rows(ItemList(dlg)),
                       QStringList({"Sword", "Shield", "Axe", "Sword", "Axe"}));
         },
         "&Undo Duplicate Item(s)\tCtrl+Z"},
        {"transfer",
         [](CMainDlg& dlg) {
             ChooseSwordAndAxe(dlg);
             // To Al's Cy
             DialogScript transfer("Transfer Items", [](QWidget* d) { TransferTo(d, 0, 1); });
             ClickControl(dlg, IDC_TRANSFER);
             EXPECT_TRUE(transfer.Seen());
         },
         "&Undo Transfer\tCtrl+Z"},
        {"rename character",
         [](CMainDlg& dlg) {
             ClickRow(AccountList(dlg), 0);
             ClickRow(CharacterList(dlg), 0);
             DialogScript name("Rename Character", [](QWidget* d) {
                 auto* field = d->findChild<QLineEdit*>(QStringLiteral("nameField"));
                 // Appending at the end turns Bob into "Bobby".
                 PressKeyIn(field, Qt::Key_End);
                 TypeInto(field, "by");
                 ClickButton(d, "OK");
             });
             ChooseMenuCommand(dlg, IDC_RENAME_CHAR);
             EXPECT_TRUE(name.Seen());
         },
         "&Undo Rename Character\tCtrl+Z"},
        {"new character",
         [](CMainDlg& dlg) {
             // Only the account is chosen here, so there is no earlier character choice for the
             // undo to bring back, and the expected item list is empty.
             ClickRow(AccountList(dlg), 0);
             DialogScript name("Create New Character", [](QWidget* d) {
                 TypeText(d, "Eve");
                 ClickButton(d, "OK");
             });
             ClickControl(dlg, IDC_NEW_CHAR);
             EXPECT_TRUE(name.Seen());
         },
         "&Undo New Character\tCtrl+Z",
         {}},
        {"delete characters",
         [](CMainDlg& dlg) {
             ClickRow(AccountList(dlg), 0);
             ClickRow(CharacterList(dlg), 0);
             // Both of Al's characters are chosen, so after the undo the item list is expected to
             // be empty and not to show one character's items.
             ClickRow(CharacterList(dlg), 1, Qt::ControlModifier);
             MessageBoxAnswer yes(QMessageBox::Yes);
             ClickControl(dlg, IDC_DELETE_CHARS);
             EXPECT_TRUE(yes.Seen().seen);
         },
         "&Undo Delete Character(s)\tCtrl+Z",
         {}},
        {"new account",
         [](CMainDlg& dlg) {
             ChooseBob(dlg); // stays chosen
             CreateAccount(dlg, "Zed");
         },
         "&Undo New Account\tCtrl+Z"},
        {"delete account",
         [](CMainDlg& dlg) {
             ChooseBob(dlg);
             MessageBoxAnswer yes(QMessageBox::Yes);
             ClickControl(dlg, IDC_DELETE_ACCOUNTS);
             EXPECT_TRUE(yes.Seen().seen);
         },
         "&Undo Delete Account(s)\tCtrl+Z"},
        {"import",
         [](CMainDlg& dlg) {
             // The stream is a temporary that is destroyed at the end of this statement, so the
             // file is flushed and closed before the import reads it.
             std::ofstream("more.json", std::ios::binary)
                 << R"({"format":"hoardwell-inventory","version":1,"accounts":[)"
                 << R"({"name":"Zed","characters":[]}]})";
             ChooseBob(dlg);
             MessageBoxAnswer replace(QMessageBox::Yes);
             ChooseFile(dlg, "Import\u2026", "Import", "more.json");
             EXPECT_TRUE(replace.Seen().seen);
         },
         "&Undo Import\tCtrl+Z"},
        {"restore",
         [](CMainDlg& dlg) {
             // A backup holding many accounts: a table of another capacity.
             std::filesystem::create_directory(backups::kFolderName);
             VantryArray backup;
             for (const char* name : {"A", "B", "C", "D", "E", "F", "G"}) {
                 Acct acct(name);
                 backup.Add(&acct);
             }
             // A failed ASSERT leaves only this lambda. The loop would then go on and stop at its
             // own ASSERT_NE, since nothing had changed.
             ASSERT_EQ(backup.SaveData("backups/vantry-2001-01-01_00-00-00.dat"), 1);
             ChooseBob(dlg);
             DialogScript chooser("Restore from Backup", [&](QWidget* d) {
                 // Wrapping the dialog's list widget in a CListBox lets ClickRow work on it as it
                 // does on the main window's lists.
                 CListBox list;
                 list.Attach(d->findChild<QWidget*>(QStringLiteral("backupList")), IDC_BACKUP_LIST);
                 ClickRow(list, 0);
                 ClickButton(d, "Restore");
             });
             ASSERT_TRUE(ChooseMenuEntry(dlg.MenuBar(), "File", "Restore from Backup\u2026"));
             EXPECT_TRUE(chooser.Seen());
         },
         "&Undo Restore from Backup\tCtrl+Z"},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window for each case starts with an empty history and the inventory from
        // vantry.dat, which the loop never saves over.
        CMainDlg dlg;
        RunInsideModal(dlg, [&] {
            const Bytes before = FileOf(dlg);
            EXPECT_EQ(EntryText(dlg, IDC_UNDO), "(disabled) &Undo\tCtrl+Z");
            c.make(dlg);
            const Bytes after = FileOf(dlg);
            // Without a real change the comparisons after the undo would pass while proving
            // nothing. A failure returns from this lambda only, so the remaining cases still run.
            ASSERT_NE(after, before);
            const QStringList itemsAfter = Rows(ItemList(dlg));
            EXPECT_TRUE(dlg.IsModified());
            EXPECT_EQ(EntryText(dlg, IDC_UNDO), c.undoEntry);

            PressInMainWindow(dlg, Qt::Key_Z, Qt::ControlModifier);
            EXPECT_EQ(FileOf(dlg), before);
            EXPECT_EQ(Rows(AccountList(dlg)), QStringList({"Al", "Bo", "Cat"}));
            EXPECT_EQ(AccountList(dlg).GetCurSel(), 0);
            EXPECT_EQ(Rows(CharacterList(dlg)), QStringList({"Bob", "Cy"}));
            EXPECT_EQ(Rows(ItemList(dlg)), c.itemsAfterUndo);
            if (!c.itemsAfterUndo.isEmpty()) {
                EXPECT_EQ(CharacterList(dlg).GetCurSel(), 0) << "Bob chosen again";
            }
            EXPECT_FALSE(dlg.IsModified()) << "back at the saved state";
            EXPECT_FALSE(dlg.GetDlgItem(IDC_SAVE)->isEnabled());

            // Undo went through the key, so redo goes through the menu, which covers both routes.
            ChooseMenuCommand(dlg, IDC_REDO);
            EXPECT_EQ(FileOf(dlg), after);
            EXPECT_TRUE(dlg.IsModified());
            EXPECT_TRUE(dlg.GetDlgItem(IDC_SAVE)->isEnabled());
            // The names are turned into std::string because == on two char pointers would compare
            // addresses. Only these four cases compare the item list after redo; the others rely
            // on the file's bytes.
            if (std::string(c.name) == "add" || std::string(c.name) == "edit" ||
                std::string(c.name) == "remove" || std::string(c.name) == "duplicate") {
                EXPECT_EQ(Rows(ItemList(dlg)), itemsAfter);
            }
        });
    }
}

// Save does not clear the history; undoing past the saved state marks the changes unsaved,
// and a change that cannot be undone ends the history.
TEST_F(Undo, SaveKeepsTheHistoryAndTheFlagFollowsTheSavedState)
{
    CMainDlg dlg;
    RunInsideModal(dlg, [&] {
        ChooseSwordAndAxe(dlg);
        MessageBoxAnswer yes(QMessageBox::Yes);
        ClickControl(dlg, IDC_REMOVE_ITEMS);
        ASSERT_TRUE(yes.Seen().seen);
        // The saved state now lies after the removal, so the flag works the other way round from
        // the test above: undo sets it and redo clears it.
        ClickControl(dlg, IDC_SAVE);
        EXPECT_FALSE(dlg.IsModified());
        PressInMainWindow(dlg, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_TRUE(dlg.IsModified());
        EXPECT_EQ(Rows(ItemList(dlg)), QStringList({"Sword", "Shield", "Axe"}));
        // Ctrl+Y works as a second redo key beside the Ctrl+Shift+Z shown in the menu.
        PressInMainWindow(dlg, Qt::Key_Y, Qt::ControlModifier);
        EXPECT_FALSE(dlg.IsModified());
        EXPECT_EQ(Rows(ItemList(dlg)), QStringList({"Shield"}));

        // A change after an undo drops what could have been redone.
        PressInMainWindow(dlg, Qt::Key_Z, Qt::ControlModifier);
        // Checking that a redo is on offer first makes the disabled entry below show that the new
        // account dropped it.
        EXPECT_EQ(EntryText(dlg, IDC_REDO), "&Redo Remove Item(s)\tCtrl+Shift+Z");
        CreateAccount(dlg, "Zed");
        EXPECT_EQ(EntryText(dlg, IDC_REDO), "(disabled) &Redo\tCtrl+Shift+Z");
        EXPECT_EQ(EntryText(dlg, IDC_UNDO), "&Undo New Account\tCtrl+Z");
    });
}

// The table of accounts writes all its slots, vacant ones included: undoing new accounts
// gives back the slots their arrival added, and deleted accounts return to their slots,
// chosen again.
TEST_F(Undo, AccountChangesLeaveTheTablesSlotsAsTheyWere)
{
    CMainDlg dlg;
    RunInsideModal(dlg, [&] {
        const Bytes before = FileOf(dlg);
        const int capacity = dlg.Document().Accounts().GetCapacity();
        for (const char* name : {"Dee", "Eli", "Fox", "Gus"})
            CreateAccount(dlg, name);
        // The test depends on this growth: three sample accounts plus four new ones must exceed
        // the first capacity, or the byte comparison would not show that undo gives back added
        // slots.
        ASSERT_GT(dlg.Document().Accounts().GetCapacity(), capacity) << "the table grew";
        const Bytes grown = FileOf(dlg);
        // Each new account is its own step in the history, so four undos are needed to get back to
        // the start.
        for (int step = 0; step < 4; ++step)
            PressInMainWindow(dlg, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(FileOf(dlg), before);
        EXPECT_EQ(Rows(AccountList(dlg)), QStringList({"Al", "Bo", "Cat"}));
        for (int step = 0; step < 4; ++step)
            PressInMainWindow(dlg, Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(FileOf(dlg), grown);
        EXPECT_EQ(Rows(AccountList(dlg)),
                  QStringList({"Al", "Bo", "Cat", "Dee", "Eli", "Fox", "Gus"}));

        // Rows 0, 2 and 4 are Al, Cat and Eli. Deleting accounts that are not neighbours leaves
        // Bo, Dee, Fox and Gus, and a single undo must return all three to their separate slots.
        ClickRow(AccountList(dlg), 0);
        ClickRow(AccountList(dlg), 2, Qt::ControlModifier);
        ClickRow(AccountList(dlg), 4, Qt::ControlModifier);
        MessageBoxAnswer yes(QMessageBox::Yes);
        ClickControl(dlg, IDC_DELETE_ACCOUNTS);
        ASSERT_TRUE(yes.Seen().seen);
        EXPECT_EQ(Rows(AccountList(dlg)), QStringList({"Bo", "Dee", "Fox", "Gus"}));
        const Bytes deleted = FileOf(dlg);
        PressInMainWindow(dlg, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(FileOf(dlg), grown);
        EXPECT_EQ(Rows(AccountList(dlg)),
                  QStringList({"Al", "Bo", "Cat", "Dee", "Eli", "Fox", "Gus"}));
        // The selection is fetched from the list before its count and rows are asked for. The
        // index passed to GetSelected counts chosen rows from zero, so 1 is the second of rows 0,
        // 2 and 4, which is row 2, Cat.
        AccountList(dlg).FetchSelection();
        EXPECT_EQ(AccountList(dlg).GetSelCount(), 3);
        EXPECT_EQ(AccountList(dlg).GetSelected(1), 2);
        EXPECT_TRUE(IsEnabled(dlg, IDC_DELETE_ACCOUNTS)) << "as after choosing them";
        ChooseMenuCommand(dlg, IDC_REDO);
        EXPECT_EQ(FileOf(dlg), deleted);
    });
}

} // namespace
