/*
 * Runs the main window's editing commands through simulated clicks and keys, and compares the
 * lists, the model and the Save button with what each command should leave behind. A test first
 * puts an inventory file in the working folder and then creates the window. Watchers for the
 * expected dialogs and message boxes must exist before the command that opens them, because they
 * answer while that command is still running. The steps themselves run inside RunInsideModal, and
 * the watchers are often asked afterwards what they saw.
 */
#include "Bytes.h"
#include "GuiTest.h"
#include "MainWindowDriver.h"
#include "ResourceIds.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace
{

// Finds the field by its Qt object name at any depth in the dialog. findChild gives null when no
// child has both the name and the type, and the callers use the result unchecked, so a field
// renamed in the dialog must be renamed here too.
QLineEdit* LineEdit(QWidget* dialog, const char* name)
{
    return dialog->findChild<QLineEdit*>(QString::fromLatin1(name));
}

// The same lookup for the multi-line description field, which is a different widget class and so
// would not be found as a QLineEdit.
QPlainTextEdit* TextEdit(QWidget* dialog, const char* name)
{
    return dialog->findChild<QPlainTextEdit*>(QString::fromLatin1(name));
}

// The label must exist in the dialog, since its text is read straight from the lookup.
QString LabelText(QWidget* dialog, const char* name)
{
    return dialog->findChild<QLabel*>(QString::fromLatin1(name))->text();
}

// Looks the button up afresh at each call, so it can be asked again after each bit of typing.
bool OkEnabled(QWidget* dialog)
{
    return ButtonNamed(dialog, "OK")->isEnabled();
}

// The names of one character's items in the model.
QStringList ItemNames(const Char* c)
{
    // fromStdString decodes the bytes as UTF-8. A name holding a lone 0xE9 byte would not survive
    // that, which is why the test of 8-bit names compares CStrings.
    QStringList names;
    for (int i = 0; i < c->GetCount(); ++i)
        names << QString::fromStdString(c->GetSingleItem(i)->GetName().Bytes());
    return names;
}

// The sample inventory has the accounts Al, Bo and Cat. Al holds Bob, with Sword, Shield and Axe,
// and Cy; Cat holds Dan. Tests that need other counts or names overwrite the file before they
// create their window.
class Editing : public ::testing::Test
{
protected:
    Editing() { WriteSampleInventory("vantry.dat"); }

    // Selects account a, then character c (-1: none), then item i (-1: none), by clicks.
    static void Choose(CMainDlg& dlg, int a, int c = -1, int i = -1)
    {
        // The order matters: the character list shows the chosen account's characters and the item
        // list the chosen character's items. An item row therefore needs a character row as well.
        ClickRow(AccountList(dlg), a);
        if (c >= 0)
            ClickRow(CharacterList(dlg), c);
        if (i >= 0)
            ClickRow(ItemList(dlg), i);
    }

    // Constructed before the constructor body writes the file, and destroyed after the windows
    // local to a test.
    WorkingFolder m_folder;
};

TEST_F(Editing, NewAccountAndCharacterAreTrimmedAppendedAndMarkTheDataModified)
{
    CMainDlg dlg;
    // TypeInto adds to what the field holds, so the name ends up as three blanks, Zed and two
    // blanks. It is accepted because something is left after trimming, and Zed alone is stored.
    DialogScript account("Create New Account", [](QWidget* d) {
        EXPECT_EQ(LabelText(d, "namePrompt"), "Enter Account Name:");
        EXPECT_FALSE(OkEnabled(d));
        TypeInto(LineEdit(d, "nameField"), "   ");
        EXPECT_FALSE(OkEnabled(d)) << "blanks only";
        TypeInto(LineEdit(d, "nameField"), "Zed  ");
        EXPECT_TRUE(OkEnabled(d));
        ClickButton(d, "OK");
    });
    DialogScript character("Create New Character", [](QWidget* d) {
        EXPECT_EQ(LabelText(d, "namePrompt"), "Enter Character Name:");
        TypeInto(LineEdit(d, "nameField"), " Al ");
        // Return accepts the dialog here, where the account dialog was accepted with a click on
        // OK.
        PressKeyIn(LineEdit(d, "nameField"), Qt::Key_Return);
    });
    RunInsideModal(dlg, [&] {
        // Cat and Dan are chosen so that a current account exists when the new one arrives. Zed is
        // appended as row 3, while Cat stays selected and current and its characters stay listed.
        Choose(dlg, 2, 0);
        ClickControl(dlg, IDC_NEW_ACCOUNT);
        EXPECT_EQ(Rows(AccountList(dlg)), (QStringList{"Al", "Bo", "Cat", "Zed"}));
        EXPECT_EQ(dlg.Document().Accounts()[3]->GetName(), CString("Zed"));
        EXPECT_EQ(AccountList(dlg).GetSelCount(), 1) << "the new row is not selected";
        EXPECT_EQ(dlg.CurrentAccount(), dlg.Document().Accounts()[2]);
        EXPECT_EQ(Rows(CharacterList(dlg)), QStringList{"Dan"});
        EXPECT_TRUE(IsEnabled(dlg, IDC_SAVE));

        // A character may take an account's name.
        RunCommand(dlg, IDC_NEW_CHAR);
        EXPECT_EQ(Rows(CharacterList(dlg)), (QStringList{"Dan", "Al"}));
        EXPECT_EQ(dlg.CurrentAccount()->GetSingleChar(1)->GetName(), CString("Al"));
    });
    EXPECT_TRUE(account.Seen());
    EXPECT_TRUE(character.Seen());
}

TEST_F(Editing, CancelledDialogsChangeNothing)
{
    CMainDlg dlg;
    // The two dialogs are left by different ways out, Escape here and the Cancel button below, and
    // both must drop the text already typed.
    DialogScript name("Create New Account", [](QWidget* d) {
        TypeInto(LineEdit(d, "nameField"), "Zed");
        PressKey(d, Qt::Key_Escape);
    });
    DialogScript item("Item Details", [](QWidget* d) {
        TypeInto(LineEdit(d, "itemNameField"), "Bow");
        ClickButton(d, "Cancel");
    });
    RunInsideModal(dlg, [&] {
        RunCommand(dlg, IDC_NEW_ACCOUNT);
        // Chosen after the first dialog because adding an item needs a current character; without
        // one the command shows a message and no dialog.
        Choose(dlg, 0, 0);
        RunCommand(dlg, IDC_ADD_ITEM);
        EXPECT_EQ(Rows(AccountList(dlg)), (QStringList{"Al", "Bo", "Cat"}));
        EXPECT_EQ(dlg.CurrentCharacter()->GetCount(), 3);
        EXPECT_FALSE(IsEnabled(dlg, IDC_SAVE));
    });
    EXPECT_TRUE(name.Seen());
    EXPECT_TRUE(item.Seen());
}

// View/Edit cancelled leaves Save as it was, enabled or not.
TEST_F(Editing, CancelledViewEditLeavesSaveAsItWas)
{
    CMainDlg dlg;
    RunInsideModal(dlg, [&] {
        Choose(dlg, 0, 0, 0);
        // Both states are tried because either mistake could hide behind one of them: a cancel
        // that marks the data modified shows only when it starts as FALSE, and one that clears the
        // mark only when it starts as TRUE.
        for (const BOOL modified : {FALSE, TRUE}) {
            dlg.SetModified(modified);
            // Made inside the loop, so that each pass has its own script and its own Seen().
            DialogScript cancel("Item Details", [](QWidget* d) {
                TypeInto(LineEdit(d, "itemNameField"), "changed");
                ClickButton(d, "Cancel");
            });
            RunCommand(dlg, IDC_VIEW_ITEM);
            EXPECT_TRUE(cancel.Seen());
            EXPECT_EQ(IsEnabled(dlg, IDC_SAVE), modified != FALSE);
            EXPECT_EQ(dlg.CurrentItem()->GetName(), CString("Sword"));
        }
    });
}

// A new character that makes the account's character array grow moves every character:
// the current character and item are found again, and the lists act on them.
TEST_F(Editing, NewCharacterThatGrowsTheArrayKeepsTheCurrentRecords)
{
    WriteInventory("vantry.dat", {{"Al", {{"Bob", {"Sword", "Shield"}}, {"Cy", {}}, {"Di", {}}}}});
    CMainDlg dlg;
    // Waits through the four name dialogs, whose caption is different, and answers the item dialog
    // at the end. Finding Shield there shows that the command follows the current item to its new
    // place.
    DialogScript view("Item Details", [](QWidget* d) {
        EXPECT_EQ(LineEdit(d, "itemNameField")->text(), "Shield");
        ClickButton(d, "Cancel");
    });
    RunInsideModal(dlg, [&] {
        Choose(dlg, 0, 0, 1);
        ASSERT_EQ(dlg.CurrentAccount()->GetCapacity(), 6) << "loaded: three spare slots";
        // Three characters were loaded into six slots. Eve, Fay and Gus fill the spare ones, and
        // Hal, the seventh character, makes the array grow by three to nine.
        for (const char* name : {"Eve", "Fay", "Gus", "Hal"}) {
            DialogScript character("Create New Character", [name](QWidget* d) {
                TypeInto(LineEdit(d, "nameField"), name);
                ClickButton(d, "OK");
            });
            RunCommand(dlg, IDC_NEW_CHAR);
            EXPECT_TRUE(character.Seen());
        }
        EXPECT_EQ(dlg.CurrentAccount()->GetCapacity(), 9) << "the fourth new one grew the array";
        EXPECT_EQ(Rows(CharacterList(dlg)),
                  (QStringList{"Bob", "Cy", "Di", "Eve", "Fay", "Gus", "Hal"}));
        // These compare addresses, not names: the window's pointers must equal the ones the
        // account hands out after the growth. A pointer kept from before it would differ even if
        // the old memory still read as Bob.
        EXPECT_EQ(dlg.CurrentCharacter(), dlg.CurrentAccount()->GetSingleChar(0));
        EXPECT_EQ(dlg.CurrentItem(), dlg.CurrentCharacter()->GetSingleItem(1));
        RunCommand(dlg, IDC_VIEW_ITEM);
    });
    EXPECT_TRUE(view.Seen());
}

// One command that must stop with a message box. prepare makes the selection the case needs and is
// empty when the case is about having none; the last three fields are what the box must show.
struct Refusal {
    const char* name;
    std::function<void(CMainDlg&)> prepare;
    UINT command;
    const char* text;
    const char* caption;
    QMessageBox::Icon icon;
};

TEST_F(Editing, CommandsRefuseWithTheirMessages)
{
    // Leaves Bob current with no item selected, which is the state the item commands must refuse.
    auto chooseChar = [](CMainDlg& d) { Editing::Choose(d, 0, 0); };
    // The duplicate cases differ from the stored names in letter case: aL clashes with Al, and BOB
    // with Bob. The second is typed while Cat is chosen, so a character's name must be unique
    // across all accounts and not just within its own. The messages repeat the name as it was
    // typed.
    const Refusal refusals[] = {
        {"duplicate account", nullptr, IDC_NEW_ACCOUNT, "Account \"aL\" already exists.",
         "Cannot create account", QMessageBox::Critical},
        {"no account for a character", nullptr, IDC_NEW_CHAR, "Please specify one account.",
         "Hoardwin", QMessageBox::NoIcon},
        {"two accounts for a character",
         [](CMainDlg& d) {
             ClickRow(AccountList(d), 0);
             ClickRow(AccountList(d), 1, Qt::ControlModifier);
         },
         IDC_NEW_CHAR, "Please specify one account.", "Hoardwin", QMessageBox::NoIcon},
        {"duplicate character in another account", [](CMainDlg& d) { ClickRow(AccountList(d), 2); },
         IDC_NEW_CHAR, "Character \"BOB\" already exists in account \"Al\"",
         "Cannot create character", QMessageBox::Critical},
        {"no character for an item", nullptr, IDC_ADD_ITEM, "Please specify one character.",
         "Hoardwin", QMessageBox::NoIcon},
        {"no item to view", chooseChar, IDC_VIEW_ITEM, "Please specify one item.", "Hoardwin",
         QMessageBox::NoIcon},
        {"no account to delete", nullptr, IDC_DELETE_ACCOUNTS,
         "Please select at least one account.", "Hoardwin", QMessageBox::NoIcon},
        {"no character to delete", nullptr, IDC_DELETE_CHARS,
         "Please select at least one character.", "Hoardwin", QMessageBox::NoIcon},
        {"no item to remove", chooseChar, IDC_REMOVE_ITEMS, "Please select at least one item.",
         "Hoardwin", QMessageBox::NoIcon},
        {"no item to transfer", chooseChar, IDC_TRANSFER, "Please select at least one item.",
         "Hoardwin", QMessageBox::NoIcon},
    };
    // A new window for each case keeps one case's selection from reaching the next.
    for (const Refusal& r : refusals) {
        CMainDlg dlg;
        // The duplicate cases get as far as the name dialog.
        DialogScript account("Create New Account", [](QWidget* d) {
            TypeInto(LineEdit(d, "nameField"), "aL");
            ClickButton(d, "OK");
        });
        // In the cases that are refused before a name is asked for, neither script has anything to
        // do, so neither is checked with Seen().
        DialogScript character("Create New Character", [](QWidget* d) {
            TypeInto(LineEdit(d, "nameField"), "BOB");
            ClickButton(d, "OK");
        });
        MessageBoxAnswer told(QMessageBox::Ok);
        RunInsideModal(dlg, [&] {
            // An empty std::function throws when called, so the cases without preparation skip it.
            if (r.prepare)
                r.prepare(dlg);
            RunCommand(dlg, r.command);
            EXPECT_EQ(Rows(AccountList(dlg)), (QStringList{"Al", "Bo", "Cat"})) << r.name;
            // A refusal leaves the data unmodified, even after a name was typed and accepted with
            // OK.
            EXPECT_FALSE(IsEnabled(dlg, IDC_SAVE)) << r.name;
        });
        EXPECT_EQ(told.Seen().text, r.text) << r.name;
        EXPECT_EQ(told.Seen().caption, r.caption) << r.name;
        EXPECT_EQ(told.Seen().icon, r.icon) << r.name;
        EXPECT_EQ(told.Seen().buttons, QStringList{"OK"}) << r.name;
    }
}

// Both limits are filled from the file: 255 accounts, a0 to a254, and 64 characters in a0. One
// more of either must be refused by a message before a name is asked for.
TEST_F(Editing, LimitsOf255AccountsAnd64CharactersStopBeforeTheDialog)
{
    std::vector<AcctSpec> accounts;
    for (int i = 0; i < 255; ++i)
        accounts.push_back({"a" + std::to_string(i), {}});
    std::vector<CharSpec> chars;
    for (int i = 0; i < 64; ++i)
        chars.push_back({"c" + std::to_string(i), {}});
    accounts[0].second = chars;
    WriteInventory("vantry.dat", accounts);

    CMainDlg dlg;
    // Had the dialog opened after all, this would cancel it and make the last check fail, instead
    // of leaving the command waiting for input.
    DialogScript neverOpened("Create New Account", [](QWidget* d) { ClickButton(d, "Cancel"); });
    MessageBoxAnswer accountsFull(QMessageBox::Ok);
    // Created inside the lambda once the first box has been answered, so it can stand only for the
    // second one. The pointer is declared out here so that its text can still be read after the
    // lambda.
    std::unique_ptr<MessageBoxAnswer> charsFull;
    RunInsideModal(dlg, [&] {
        RunCommand(dlg, IDC_NEW_ACCOUNT);
        ClickRow(AccountList(dlg), 0);
        charsFull = std::make_unique<MessageBoxAnswer>(QMessageBox::Ok);
        RunCommand(dlg, IDC_NEW_CHAR);
    });
    EXPECT_EQ(accountsFull.Seen().text, "Maximum account number reached.");
    EXPECT_EQ(charsFull->Seen().text, "Maximum character number reached.");
    EXPECT_FALSE(neverOpened.Seen());
}

TEST_F(Editing, ItemDetailsEnableOkOnlyAfterAChangeAndStoreTrimmedTexts)
{
    CMainDlg dlg;
    // The description field opens once the name has a visible character, and OK follows the same
    // rule. The name becomes two blanks, Bow and a blank, and is stored as Bow.
    DialogScript adding("Item Details", [](QWidget* d) {
        QLineEdit* name = LineEdit(d, "itemNameField");
        QPlainTextEdit* desc = TextEdit(d, "itemDescriptionField");
        EXPECT_FALSE(desc->isEnabled());
        EXPECT_FALSE(OkEnabled(d));
        TypeInto(name, "  ");
        EXPECT_FALSE(desc->isEnabled()) << "blanks are no name";
        EXPECT_FALSE(OkEnabled(d));
        TypeInto(name, "Bow ");
        EXPECT_TRUE(desc->isEnabled());
        EXPECT_TRUE(OkEnabled(d));
        // The text built up here is a line of two blanks, Elven, +5, then two hands with a
        // trailing blank, then an empty line. Trimming takes the blank line and the trailing blank
        // and break, keeps the break in the middle, and stores that one as a carriage return and
        // line feed.
        TypeInto(desc, "  ");
        PressKeyIn(desc, Qt::Key_Return);
        TypeInto(desc, "Elven, +5");
        PressKeyIn(desc, Qt::Key_Return);
        TypeInto(desc, "two hands ");
        PressKeyIn(desc, Qt::Key_Return);
        ClickButton(d, "OK");
    });
    // Watches for the same caption as the script above. The first one answers the add command and
    // this one the view command, so the order in which they are made must match the order of the
    // commands.
    DialogScript reopened("Item Details", [](QWidget* d) {
        EXPECT_EQ(LineEdit(d, "itemNameField")->text(), "Shield");
        EXPECT_EQ(TextEdit(d, "itemDescriptionField")->toPlainText(), "")
            << "\" \" shows as nothing";
        EXPECT_TRUE(TextEdit(d, "itemDescriptionField")->isEnabled());
        EXPECT_FALSE(OkEnabled(d)) << "nothing changed yet";
        TypeInto(TextEdit(d, "itemDescriptionField"), "x");
        EXPECT_TRUE(OkEnabled(d));
        // Typing a character and deleting it brings the text back to empty, yet OK is still
        // accepted and marks the data modified.
        PressKeyIn(TextEdit(d, "itemDescriptionField"), Qt::Key_Backspace);
        ClickButton(d, "OK");
    });
    RunInsideModal(dlg, [&] {
        Choose(dlg, 0, 0);
        // Stays valid through the add command, which can move Bob's item slots but not Bob
        // himself.
        Char* bob = dlg.CurrentCharacter();
        bob->GetSingleItem(1)->Edit("Shield", "");
        RunCommand(dlg, IDC_ADD_ITEM);
        // An ASSERT because the next lines read item 3, which exists only if the add worked.
        ASSERT_EQ(bob->GetCount(), 4);
        EXPECT_EQ(bob->GetSingleItem(3)->GetName(), CString("Bow"));
        EXPECT_EQ(bob->GetSingleItem(3)->GetDesc(), CString("Elven, +5\r\ntwo hands"));
        EXPECT_EQ(Rows(ItemList(dlg)), (QStringList{"Sword", "Shield", "Axe", "Bow"}));

        ClickRow(ItemList(dlg), 1);
        // Clears the mark left by the add command, so that an enabled Save at the end can come
        // only from the accepted edit.
        dlg.SetModified(FALSE);
        RunCommand(dlg, IDC_VIEW_ITEM);
        // An empty description reads back as a single blank, which the dialog shows as no text.
        EXPECT_EQ(bob->GetSingleItem(1)->GetDesc(), CString(" "));
        EXPECT_TRUE(IsEnabled(dlg, IDC_SAVE)) << "accepting marks the data modified";
    });
    EXPECT_TRUE(adding.Seen());
    EXPECT_TRUE(reopened.Seen());
}

// An edit holds any text the data file can: a name far beyond Qt's usual 32,767
// characters survives an edit of one character, and characters the user did not touch
// (no-break spaces) stay as they are, while typed ones are stored as typed.
TEST_F(Editing, LongAndUnusualTextsSurviveAnEdit)
{
    const std::string longName(40000, 'n');
    // The UTF-8 form of the no-break space, U+00A0, as it is stored in the model.
    const std::string nbsp = "\xC2\xA0";
    WriteInventory("vantry.dat", {{"Al", {{"Bob", {longName}}}}});
    CMainDlg dlg;
    DialogScript edit("Item Details", [](QWidget* d) {
        QLineEdit* name = LineEdit(d, "itemNameField");
        EXPECT_EQ(name->text().size(), 40000);
        // Moves the cursor to the end without selecting, so that the x is added and replaces
        // nothing: 40000 characters become 40001.
        name->end(false);
        TypeText(d, "x");
        PressKeyIn(TextEdit(d, "itemDescriptionField"), Qt::Key_End, Qt::ControlModifier);
        TypeText(d, QString("!") + QChar(0x00A0) + "typed");
        ClickButton(d, "OK");
    });
    RunInsideModal(dlg, [&] {
        Choose(dlg, 0, 0, 0);
        // The description is set through the model because the inventory written above takes item
        // names alone.
        dlg.CurrentItem()->Edit(longName.c_str(), ("a" + nbsp + "b").c_str());
        RunCommand(dlg, IDC_VIEW_ITEM);
        EXPECT_EQ(dlg.CurrentItem()->GetName().GetLength(), 40001);
        // Both no-break spaces must be there, the old one between a and b and the one typed after
        // the exclamation mark. QPlainTextEdit's toPlainText() turns them into ordinary spaces, so
        // storing its result as it comes would lose them.
        EXPECT_EQ(dlg.CurrentItem()->GetDesc(),
                  CString(("a" + nbsp + "b!" + nbsp + "typed").c_str()));
    });
    EXPECT_TRUE(edit.Seen());
}

TEST_F(Editing, EditRefreshesTheRowInPlaceAndDoubleClickOpensTheItem)
{
    WriteInventory("vantry.dat", {{"Al", {{"Bob", {"i0", "i1", "i2", "i3", "i4"}}}}});
    CMainDlg dlg;
    DialogScript edit("Item Details", [](QWidget* d) {
        QLineEdit* name = LineEdit(d, "itemNameField");
        // Selects the old name so that the typing replaces it; otherwise the new text would be
        // added to i2.
        PressKeyIn(name, Qt::Key_A, Qt::ControlModifier);
        TypeInto(name, "a much longer name for the third item");
        ClickButton(d, "OK");
    });
    std::unique_ptr<MessageBoxAnswer> notOne;
    RunInsideModal(dlg, [&] {
        Choose(dlg, 0, 0);
        DoubleClickRow(ItemList(dlg), 2);
        EXPECT_EQ(Rows(ItemList(dlg)),
                  (QStringList{"i0", "i1", "a much longer name for the third item", "i3", "i4"}));
        EXPECT_EQ(ItemList(dlg).GetSelectedRows(), std::vector<int>{2});
        EXPECT_EQ(dlg.CurrentCharacter()->GetSingleItem(2)->GetName(),
                  CString("a much longer name for the third item"));
        // The scroll width follows the longest row, measured in the list's own font, plus 6: a
        // text 240 wide gives 246. An edit that lengthens a row must therefore widen it.
        EXPECT_EQ(ItemList(dlg).GetHorizontalExtent(),
                  ItemList(dlg).MeasureText("a much longer name for the third item") + 6);

        notOne = std::make_unique<MessageBoxAnswer>(QMessageBox::Ok);
        // Row 2 is still selected from the edit, so Shift extends the selection to row 3. With two
        // items selected the double-click gets the refusal and no dialog.
        DoubleClickRow(ItemList(dlg), 3, Qt::ShiftModifier); // rows 2 and 3
    });
    EXPECT_TRUE(edit.Seen());
    EXPECT_EQ(notOne->Seen().text, "Please specify one item.");
}

// Adding a fourth item grows the slot array while the third is current; the current item
// must still be the third one afterwards.
TEST_F(Editing, CurrentItemSurvivesTheGrowthOfItsCharacter)
{
    WriteInventory("vantry.dat", {{"Al", {{"Bob", {}}}}});
    CMainDlg dlg;
    // The script lives for one call, so each item is named by its own script and a dialog that
    // failed to open is reported with the name it was meant for.
    const auto addItem = [&dlg](const char* name) {
        DialogScript add("Item Details", [name](QWidget* d) {
            TypeInto(LineEdit(d, "itemNameField"), name);
            ClickButton(d, "OK");
        });
        RunCommand(dlg, IDC_ADD_ITEM);
        EXPECT_TRUE(add.Seen()) << name;
    };
    RunInsideModal(dlg, [&] {
        Choose(dlg, 0, 0);
        for (const char* name : {"i0", "i1", "third"})
            addItem(name);
        // Checked first because the test means something only if the next add has to grow the
        // array. Three items fill three slots, and the fourth takes the capacity to six.
        ASSERT_EQ(dlg.CurrentCharacter()->GetCapacity(), 3) << "every slot taken";
        ClickRow(ItemList(dlg), 2);
        addItem("fourth");
        ASSERT_EQ(dlg.CurrentCharacter()->GetCapacity(), 6) << "the slots moved";
        DialogScript edit("Item Details", [](QWidget* d) {
            EXPECT_EQ(LineEdit(d, "itemNameField")->text(), "third");
            // Puts the cursor behind the name and drops any selection, so that the mark is
            // appended and third becomes third!.
            PressKeyIn(LineEdit(d, "itemNameField"), Qt::Key_End);
            TypeInto(LineEdit(d, "itemNameField"), "!");
            ClickButton(d, "OK");
        });
        RunCommand(dlg, IDC_VIEW_ITEM);
        EXPECT_TRUE(edit.Seen());
        // Read from the model: had the edit gone to an outdated slot, third would still be here
        // unchanged.
        EXPECT_EQ(ItemNames(dlg.CurrentCharacter()), (QStringList{"i0", "i1", "third!", "fourth"}));
    });
}

TEST_F(Editing, DeletionConfirmsWithEveryNameAndKeepsListAndModelParallel)
{
    WriteInventory("vantry.dat", {{"A0", {}}, {"A1", {}}, {"A2", {}}, {"A3", {}}, {"A4", {}}});
    // Each pass creates its own window and nothing is saved, so both answers start from the same
    // five accounts.
    for (QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        CMainDlg dlg;
        MessageBoxAnswer confirm(answer);
        RunInsideModal(dlg, [&] {
            ClickRow(AccountList(dlg), 0);
            // Rows 0 and 2 leave a gap on purpose. Once A0 is gone A2 has moved to row 1, and a
            // deletion that went on using the old index 2 would take A3 instead.
            ClickRow(AccountList(dlg), 2, Qt::ControlModifier);
            RunCommand(dlg, IDC_DELETE_ACCOUNTS);
            const QStringList expected = answer == QMessageBox::Yes
                                             ? QStringList{"A1", "A3", "A4"}
                                             : QStringList{"A0", "A1", "A2", "A3", "A4"};
            EXPECT_EQ(Rows(AccountList(dlg)), expected);
            // The model is read apart from the list, because the commands find records by row
            // number and the two must agree in order as well as in content.
            QStringList model;
            for (int i = 0; i < dlg.Document().Accounts().GetCount(); ++i)
                model << QString::fromStdString(dlg.Document().Accounts()[i]->GetName().Bytes());
            EXPECT_EQ(model, expected);
            EXPECT_EQ(IsEnabled(dlg, IDC_SAVE), answer == QMessageBox::Yes);
            // After Yes no row is selected; after No the two rows are still selected, ready for
            // another command.
            EXPECT_EQ(AccountList(dlg).GetSelCount(), answer == QMessageBox::Yes ? 0 : 2);
        });
        EXPECT_EQ(confirm.Seen().text, "Deleting accounts:\n\nA0\nA2\n\nAre you sure?");
        EXPECT_EQ(confirm.Seen().caption, "Delete Accounts");
        EXPECT_EQ(confirm.Seen().icon, QMessageBox::Warning);
        EXPECT_EQ(confirm.Seen().buttons, (QStringList{"No", "Yes"}));
        EXPECT_EQ(confirm.Seen().defaultButton, "Yes");
    }
}

TEST_F(Editing, DeletingCharactersAndItemsClearsWhatDependedOnThem)
{
    CMainDlg dlg;
    MessageBoxAnswer items(QMessageBox::Yes);
    // Filled in after the first box was answered, so that each answer belongs to one box, and kept
    // out here for the checks below.
    std::unique_ptr<MessageBoxAnswer> chars;
    RunInsideModal(dlg, [&] {
        Choose(dlg, 0, 0, 1);
        RunCommand(dlg, IDC_REMOVE_ITEMS);
        EXPECT_EQ(Rows(ItemList(dlg)), (QStringList{"Sword", "Axe"}));
        // The removed item was the current one, so there is none now, while its character stays
        // current and can take new items.
        EXPECT_EQ(dlg.CurrentItem(), nullptr);
        EXPECT_NE(dlg.CurrentCharacter(), nullptr);

        chars = std::make_unique<MessageBoxAnswer>(QMessageBox::Yes);
        ClickRow(CharacterList(dlg), 0);
        RunCommand(dlg, IDC_DELETE_CHARS);
        EXPECT_EQ(Rows(CharacterList(dlg)), QStringList{"Cy"});
        // Deleting Bob empties the item list and leaves no current character, although Cy is still
        // listed; nothing moves on to a neighbour. The account keeps its selection.
        EXPECT_TRUE(Rows(ItemList(dlg)).isEmpty());
        EXPECT_EQ(dlg.CurrentCharacter(), nullptr);
        EXPECT_EQ(dlg.CurrentAccount(), dlg.Document().Accounts()[0]);
        EXPECT_EQ(AccountList(dlg).GetSelCount(), 1);
    });
    EXPECT_EQ(items.Seen().text, "Removing items:\n\nShield\n\nAre you sure?");
    EXPECT_EQ(items.Seen().caption, "Remove Items");
    EXPECT_EQ(chars->Seen().text, "Deleting characters:\n\nBob\n\nAre you sure?");
    EXPECT_EQ(chars->Seen().caption, "Delete Characters");
    // Wide enough for its caption in a bold title and a title bar's icon and buttons.
    QFont title = QApplication::font();
    title.setBold(true);
    for (const SeenMessageBox& box : {items.Seen(), chars->Seen()})
        EXPECT_GE(box.place.width(), QFontMetrics(title).horizontalAdvance(box.caption) + 100)
            << box.caption.toStdString() << ": " << box.place.width();
}

TEST_F(Editing, RemovingMoreThan255SelectedItemsRemovesEveryOne)
{
    // More items than fit in a count of one byte. They are all loaded and listed, although a
    // transfer fills a character to 128 at most.
    std::vector<std::string> many;
    for (int i = 0; i < 300; ++i)
        many.push_back("item" + std::to_string(i));
    WriteInventory("vantry.dat", {{"Al", {{"Bob", many}}}});
    CMainDlg dlg;
    MessageBoxAnswer confirm(QMessageBox::Yes);
    RunInsideModal(dlg, [&] {
        Choose(dlg, 0, 0, 0);
        PressKeyIn(ItemList(dlg).View(), Qt::Key_A, Qt::ControlModifier); // every row
        ItemList(dlg).SetTopIndex(150);                                   // scrolled into sight
        // Ctrl takes row 150 out of the full selection, which leaves 299 rows to remove and one in
        // the middle that must survive.
        ClickRow(ItemList(dlg), 150, Qt::ControlModifier);
        RunCommand(dlg, IDC_REMOVE_ITEMS);
        EXPECT_EQ(Rows(ItemList(dlg)), QStringList{"item150"});
        EXPECT_EQ(ItemNames(dlg.CurrentCharacter()), QStringList{"item150"});
    });
    // The list of names in the question is not cut short: it still ends with the last two.
    EXPECT_TRUE(confirm.Seen().text.endsWith("item298\nitem299\n\nAre you sure?"));
}

TEST_F(Editing, TransferMovesTheRowsInReverseOrderAndRefusesUnfitDestinations)
{
    // With 125 items Roomy has room for three more before it reaches 128, so moving three fits
    // exactly and moving four is one too many. The loop tries both sides of that limit.
    std::vector<std::string> full(125, "x");
    WriteInventory("vantry.dat",
                   {{"Main", {{"Alice", {"r0", "r1", "r2", "r3", "r4"}}, {"Roomy", full}}},
                    {"Alt", {{"Empty", {}}}}});
    for (int selected : {3, 4}) {
        CMainDlg dlg;
        DialogScript transfer("Transfer Items", [selected](QWidget* d) {
            auto* accounts = d->findChild<ListBoxView*>(QStringLiteral("toAccountList"));
            auto* chars = d->findChild<ListBoxView*>(QStringLiteral("toCharacterList"));
            EXPECT_EQ(LabelText(d, "fromPath"), "Main\\Alice");
            EXPECT_EQ(LabelText(d, "toPath"), "");
            // Attaches a short-lived CListBox to the dialog's own view, so that ClickRow works on
            // it as it does on the main window's lists.
            auto click = [](ListBoxView* view, int row) {
                CListBox list;
                list.Attach(view, 0);
                ClickRow(list, row);
            };
            click(accounts, 0);
            EXPECT_EQ(LabelText(d, "toPath"), "Main\\");
            // A lambda because the tooltip is read again after each choice: it gives the reason
            // for a refusal and is empty when the destination will do.
            const auto why = [d] { return d->findChild<QWidget*>("toPath")->toolTip(); };
            click(chars, 0); // the source itself
            EXPECT_FALSE(OkEnabled(d));
            EXPECT_EQ(LabelText(d, "toPath"), "Main\\Alice (where they are)");
            EXPECT_EQ(why(), "The items are this character's already.");
            click(chars, 1); // 125 items
            EXPECT_EQ(OkEnabled(d), selected == 3);
            EXPECT_EQ(LabelText(d, "toPath"),
                      selected == 3 ? "Main\\Roomy" : "Main\\Roomy (full)");
            EXPECT_EQ(why(), selected == 3
                                 ? ""
                                 : "\"Roomy\" has room for 3 more item(s); 4 to move.");
            // With four items OK is disabled at this point, so the dialog has to be left by
            // Cancel.
            ClickButton(d, selected == 3 ? "OK" : "Cancel");
        });
        RunInsideModal(dlg, [&] {
            // Together with the next two clicks this selects r1, r3 and r4; the pass with four
            // adds r0.
            Choose(dlg, 0, 0, 1);
            ClickRow(ItemList(dlg), 3, Qt::ControlModifier);
            ClickRow(ItemList(dlg), 4, Qt::ControlModifier);
            if (selected == 4)
                ClickRow(ItemList(dlg), 0, Qt::ControlModifier);
            RunCommand(dlg, IDC_TRANSFER);
            const Char* roomy = dlg.CurrentAccount()->GetSingleChar(1);
            if (selected == 3) {
                EXPECT_EQ(ItemNames(dlg.CurrentCharacter()), (QStringList{"r0", "r2"}));
                EXPECT_EQ(Rows(ItemList(dlg)), (QStringList{"r0", "r2"}));
                // mid(125) skips what Roomy already held. The moved items follow with the last row
                // first: r4, r3, r1.
                EXPECT_EQ(ItemNames(roomy).mid(125), (QStringList{"r4", "r3", "r1"}));
                EXPECT_EQ(ItemList(dlg).GetSelCount(), 0);
                EXPECT_EQ(dlg.CurrentItem(), nullptr);
                EXPECT_TRUE(IsEnabled(dlg, IDC_SAVE));
                EXPECT_FALSE(IsEnabled(dlg, IDC_VIEW_ITEM));
                EXPECT_EQ(Rows(CharacterList(dlg)), (QStringList{"Alice", "Roomy"}));
            } else {
                // After the cancelled transfer both characters hold what they held before, and the
                // data is not marked modified.
                EXPECT_EQ(ItemNames(dlg.CurrentCharacter()).size(), 5);
                EXPECT_EQ(roomy->GetCount(), 125);
                EXPECT_FALSE(IsEnabled(dlg, IDC_SAVE));
            }
        });
        EXPECT_TRUE(transfer.Seen());
    }
}

// Items go to a character of another account too; a character that already holds 128
// items takes none.
TEST_F(Editing, TransferToAnotherAccountAndNoneIntoAFullCharacter)
{
    WriteInventory("vantry.dat",
                   {{"Main", {{"Alice", {"r0", "r1"}}}},
                    {"Alt", {{"Full", std::vector<std::string>(128, "x")}, {"Em", {}}}}});
    CMainDlg dlg;
    DialogScript transfer("Transfer Items", [](QWidget* d) {
        CListBox accounts, chars;
        accounts.Attach(d->findChild<ListBoxView*>(QStringLiteral("toAccountList")), 0);
        chars.Attach(d->findChild<ListBoxView*>(QStringLiteral("toCharacterList")), 0);
        ClickRow(accounts, 1);
        ClickRow(chars, 0);
        // The full character is tried first, so that choosing the empty one afterwards also shows
        // that a refusal does not stick.
        EXPECT_FALSE(OkEnabled(d)) << "128 items already";
        EXPECT_EQ(LabelText(d, "toPath"), "Alt\\Full (full)");
        ClickRow(chars, 1);
        EXPECT_EQ(LabelText(d, "toPath"), "Alt\\Em");
        ClickButton(d, "OK");
    });
    RunInsideModal(dlg, [&] {
        Choose(dlg, 0, 0, 1);
        RunCommand(dlg, IDC_TRANSFER);
        // Item r1 left Alice and arrived in the other account, and the full character chosen for a
        // moment received nothing.
        EXPECT_EQ(ItemNames(dlg.CurrentCharacter()), QStringList{"r0"});
        EXPECT_EQ(ItemNames(dlg.Document().Accounts()[1]->GetSingleChar(1)), QStringList{"r1"});
        EXPECT_EQ(dlg.Document().Accounts()[1]->GetSingleChar(0)->GetCount(), 128);
    });
    EXPECT_TRUE(transfer.Seen());
}

TEST_F(Editing, TextsKeepTheirBytesUnlessTheUserChangesThem)
{
    // A name from an 8-bit code page (not UTF-8) and a description with a line break.
    WriteInventory("vantry.dat", {{"Al", {{"Bob", {"Caf\xE9"}}}}});
    {
        // Adds a description to the file before the window exists, since the inventory helper
        // writes names alone. The braces end the table's life before the window is created.
        VantryArray table;
        table.LoadData("vantry.dat");
        table[0]->GetSingleChar(0)->GetSingleItem(0)->Edit("Caf\xE9", "line one\r\nline two");
        table.SaveData("vantry.dat");
    }
    CMainDlg dlg;
    DialogScript edit("Item Details", [](QWidget* d) {
        // The byte 0xE9 is not valid UTF-8 by itself, yet it must be shown as the accented letter
        // and not as a replacement character.
        EXPECT_EQ(LineEdit(d, "itemNameField")->text(), QString::fromUtf8("Caf\xC3\xA9"));
        // The stored break is a carriage return and line feed, while the field works with a line
        // feed alone, so the text is converted on the way in and again on the way out.
        EXPECT_EQ(TextEdit(d, "itemDescriptionField")->toPlainText(), "line one\nline two");
        PressKeyIn(TextEdit(d, "itemDescriptionField"), Qt::Key_End, Qt::ControlModifier);
        TypeInto(TextEdit(d, "itemDescriptionField"), "!");
        ClickButton(d, "OK");
    });
    DialogScript add("Item Details", [](QWidget* d) {
        // The last letter is written as \x65 because a plain e after \xA9 would be read as one
        // more digit of that escape.
        TypeInto(LineEdit(d, "itemNameField"), QString::fromUtf8("\xC3\x89p\xC3\xA9\x65"));
        ClickButton(d, "OK");
    });
    RunInsideModal(dlg, [&] {
        Choose(dlg, 0, 0, 0);
        EXPECT_EQ(Rows(ItemList(dlg)), QStringList{QString::fromUtf8("Caf\xC3\xA9")});
        RunCommand(dlg, IDC_VIEW_ITEM);
        const Item* item = dlg.CurrentCharacter()->GetSingleItem(0);
        // The edit changed the description alone, so the name must not be rewritten as UTF-8,
        // where the accented letter would take two bytes.
        EXPECT_EQ(item->GetName(), CString("Caf\xE9")) << "untouched name keeps its byte";
        EXPECT_EQ(item->GetDesc(), CString("line one\r\nline two!"));
        RunCommand(dlg, IDC_ADD_ITEM);
        // Text typed by the user is stored as UTF-8, so one character can hold names in both
        // encodings side by side.
        EXPECT_EQ(dlg.CurrentCharacter()->GetSingleItem(1)->GetName(),
                  CString("\xC3\x89p\xC3\xA9\x65"));
    });
    EXPECT_TRUE(edit.Seen());
    EXPECT_TRUE(add.Seen());
}

// Create, edit, transfer, delete, save; a new start shows the same inventory.
TEST_F(Editing, WholeSessionRoundTripsThroughTheDataFile)
{
    WriteInventory("vantry.dat", {});
    {
        CMainDlg dlg;
        // Names no field: the text goes to the dialog as a whole, which lets one helper serve the
        // account, character and item dialogs. The lambda keeps just the pointer, which is enough
        // for string literals.
        auto typeName = [](const char* caption, const char* text) {
            return std::make_unique<DialogScript>(caption, [text](QWidget* d) {
                TypeText(d, text);
                ClickButton(d, "OK");
            });
        };
        // Keeps the watchers alive until the window is finished with. Several wait for the same
        // caption, so each is added just before its command, when the earlier ones have done their
        // work.
        std::vector<std::unique_ptr<WindowWatcher>> script;
        MessageBoxAnswer confirmDelete(QMessageBox::Yes);
        RunInsideModal(dlg, [&] {
            for (const char* account : {"Main", "Alt"}) {
                script.push_back(typeName("Create New Account", account));
                RunCommand(dlg, IDC_NEW_ACCOUNT);
            }
            ClickRow(AccountList(dlg), 0);
            for (const char* character : {"Alice", "Bert"}) {
                script.push_back(typeName("Create New Character", character));
                RunCommand(dlg, IDC_NEW_CHAR);
            }
            ClickRow(CharacterList(dlg), 0);
            for (const char* item : {"Sword", "Shield", "Ring"}) {
                script.push_back(typeName("Item Details", item));
                RunCommand(dlg, IDC_ADD_ITEM);
            }
            // Sword gets a description, so that the reload checks more than names.
            ClickRow(ItemList(dlg), 0);
            script.push_back(std::make_unique<DialogScript>("Item Details", [](QWidget* d) {
                TypeInto(TextEdit(d, "itemDescriptionField"), "sharp");
                ClickButton(d, "OK");
            }));
            RunCommand(dlg, IDC_VIEW_ITEM);
            ClickRow(ItemList(dlg), 1);
            script.push_back(std::make_unique<DialogScript>("Transfer Items", [](QWidget* d) {
                CListBox accounts, chars;
                accounts.Attach(d->findChild<ListBoxView*>(QStringLiteral("toAccountList")), 0);
                chars.Attach(d->findChild<ListBoxView*>(QStringLiteral("toCharacterList")), 0);
                // Shield goes to Bert, row 1 of Main. Alt, the second account, is then deleted, so
                // the saved file has to reflect an add, an edit, a move and a deletion.
                ClickRow(accounts, 0);
                ClickRow(chars, 1);
                ClickButton(d, "OK");
            }));
            RunCommand(dlg, IDC_TRANSFER);
            ClickRow(AccountList(dlg), 1);
            RunCommand(dlg, IDC_DELETE_ACCOUNTS);
            ClickControl(dlg, IDC_SAVE);
            EXPECT_FALSE(IsEnabled(dlg, IDC_SAVE));
        });
    }
    // Created after the first window is gone, so what it shows can come only from the file.
    CMainDlg again;
    RunInsideModal(again, [&] {
        EXPECT_EQ(Rows(AccountList(again)), QStringList{"Main"});
        Choose(again, 0, 0);
        EXPECT_EQ(Rows(CharacterList(again)), (QStringList{"Alice", "Bert"}));
        EXPECT_EQ(Rows(ItemList(again)), (QStringList{"Sword", "Ring"}));
        EXPECT_EQ(again.CurrentCharacter()->GetSingleItem(0)->GetDesc(), CString("sharp"));
        // Shield must have moved: it is in Bert's list and missing from Alice's, which keeps Sword
        // and Ring in their old order.
        EXPECT_EQ(ItemNames(again.CurrentAccount()->GetSingleChar(1)), QStringList{"Shield"});
    });
}

} // namespace
