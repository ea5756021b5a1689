#include "Bytes.h"
#include "GuiTest.h"
#include "MainWindowDriver.h"
#include "ResourceIds.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace
{

QLineEdit* LineEdit(QWidget* dialog, UINT id)
{
    return dialog->findChild<QLineEdit*>(QStringLiteral("control%1").arg(id));
}

QPlainTextEdit* TextEdit(QWidget* dialog, UINT id)
{
    return dialog->findChild<QPlainTextEdit*>(QStringLiteral("control%1").arg(id));
}

QString LabelText(QWidget* dialog, UINT id)
{
    return dialog->findChild<QLabel*>(QStringLiteral("control%1").arg(id))->text();
}

bool OkEnabled(QWidget* dialog)
{
    return ButtonNamed(dialog, "OK")->isEnabled();
}

// The names of one character's items in the model.
QStringList ItemNames(const Char* c)
{
    QStringList names;
    for (int i = 0; i < c->GetCount(); ++i)
        names << QString::fromStdString(c->GetSingleItem(i)->GetName().Bytes());
    return names;
}

class Editing : public ::testing::Test
{
protected:
    Editing() { WriteSampleInventory("vantry.dat"); }

    // Selects account a, then character c (-1: none), then item i (-1: none), by clicks.
    static void Choose(CMainDlg& dlg, int a, int c = -1, int i = -1)
    {
        ClickRow(dlg.m_listAccounts, a);
        if (c >= 0)
            ClickRow(dlg.m_listChars, c);
        if (i >= 0)
            ClickRow(dlg.m_listItems, i);
    }

    WorkingFolder m_folder;
};

TEST_F(Editing, NewAccountAndCharacterAreTrimmedAppendedAndMarkTheDataModified)
{
    CMainDlg dlg;
    DialogScript account("Create New Account", [](QWidget* d) {
        EXPECT_EQ(LabelText(d, IDC_NAME_PROMPT), "Enter Account Name:");
        EXPECT_FALSE(OkEnabled(d));
        TypeInto(LineEdit(d, IDC_NAME_EDIT), "   ");
        EXPECT_FALSE(OkEnabled(d)) << "blanks only";
        TypeInto(LineEdit(d, IDC_NAME_EDIT), "Zed  ");
        EXPECT_TRUE(OkEnabled(d));
        ClickButton(d, "OK");
    });
    DialogScript character("Create New Character", [](QWidget* d) {
        EXPECT_EQ(LabelText(d, IDC_NAME_PROMPT), "Enter Character Name:");
        TypeInto(LineEdit(d, IDC_NAME_EDIT), " Al ");
        PressKeyIn(LineEdit(d, IDC_NAME_EDIT), Qt::Key_Return);
    });
    RunInsideModal(dlg, [&] {
        Choose(dlg, 2, 0);
        ClickControl(dlg, IDC_NEW_ACCOUNT);
        EXPECT_EQ(Rows(dlg.m_listAccounts), (QStringList{"Al", "Bo", "Cat", "Zed"}));
        EXPECT_EQ(dlg.Document().Accounts()[3]->GetName(), CString("Zed"));
        EXPECT_EQ(dlg.m_listAccounts.GetSelCount(), 1) << "the new row is not selected";
        EXPECT_EQ(dlg.m_pCurAcct, dlg.Document().Accounts()[2]);
        EXPECT_EQ(Rows(dlg.m_listChars), QStringList{"Dan"});
        EXPECT_TRUE(IsEnabled(dlg, IDC_SAVE));

        // A character may take an account's name.
        RunCommand(dlg, IDC_NEW_CHAR);
        EXPECT_EQ(Rows(dlg.m_listChars), (QStringList{"Dan", "Al"}));
        EXPECT_EQ(dlg.m_pCurAcct->GetSingleChar(1)->GetName(), CString("Al"));
    });
    EXPECT_TRUE(account.Seen());
    EXPECT_TRUE(character.Seen());
}

TEST_F(Editing, CancelledDialogsChangeNothing)
{
    CMainDlg dlg;
    DialogScript name("Create New Account", [](QWidget* d) {
        TypeInto(LineEdit(d, IDC_NAME_EDIT), "Zed");
        PressKey(d, Qt::Key_Escape);
    });
    DialogScript item("Item Details", [](QWidget* d) {
        TypeInto(LineEdit(d, IDC_ITEM_NAME), "Bow");
        ClickButton(d, "Cancel");
    });
    RunInsideModal(dlg, [&] {
        RunCommand(dlg, IDC_NEW_ACCOUNT);
        Choose(dlg, 0, 0);
        RunCommand(dlg, IDC_ADD_ITEM);
        EXPECT_EQ(Rows(dlg.m_listAccounts), (QStringList{"Al", "Bo", "Cat"}));
        EXPECT_EQ(dlg.m_pCurChar->GetCount(), 3);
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
        for (const BOOL modified : {FALSE, TRUE}) {
            dlg.SetModified(modified);
            DialogScript cancel("Item Details", [](QWidget* d) {
                TypeInto(LineEdit(d, IDC_ITEM_NAME), "changed");
                ClickButton(d, "Cancel");
            });
            RunCommand(dlg, IDC_VIEW_ITEM);
            EXPECT_TRUE(cancel.Seen());
            EXPECT_EQ(IsEnabled(dlg, IDC_SAVE), modified != FALSE);
            EXPECT_EQ(dlg.m_pCurItem->GetName(), CString("Sword"));
        }
    });
}

// A new character that makes the account's character array grow moves every character:
// the current character and item are found again, and the lists act on them.
TEST_F(Editing, NewCharacterThatGrowsTheArrayKeepsTheCurrentRecords)
{
    WriteInventory("vantry.dat", {{"Al", {{"Bob", {"Sword", "Shield"}}, {"Cy", {}}, {"Di", {}}}}});
    CMainDlg dlg;
    DialogScript view("Item Details", [](QWidget* d) {
        EXPECT_EQ(LineEdit(d, IDC_ITEM_NAME)->text(), "Shield");
        ClickButton(d, "Cancel");
    });
    RunInsideModal(dlg, [&] {
        Choose(dlg, 0, 0, 1);
        ASSERT_EQ(dlg.m_pCurAcct->GetCapacity(), 6) << "loaded: three spare slots";
        for (const char* name : {"Eve", "Fay", "Gus", "Hal"}) {
            DialogScript character("Create New Character", [name](QWidget* d) {
                TypeInto(LineEdit(d, IDC_NAME_EDIT), name);
                ClickButton(d, "OK");
            });
            RunCommand(dlg, IDC_NEW_CHAR);
            EXPECT_TRUE(character.Seen());
        }
        EXPECT_EQ(dlg.m_pCurAcct->GetCapacity(), 9) << "the fourth new one grew the array";
        EXPECT_EQ(Rows(dlg.m_listChars),
                  (QStringList{"Bob", "Cy", "Di", "Eve", "Fay", "Gus", "Hal"}));
        EXPECT_EQ(dlg.m_pCurChar, dlg.m_pCurAcct->GetSingleChar(0));
        EXPECT_EQ(dlg.m_pCurItem, dlg.m_pCurChar->GetSingleItem(1));
        RunCommand(dlg, IDC_VIEW_ITEM);
    });
    EXPECT_TRUE(view.Seen());
}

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
    auto chooseChar = [](CMainDlg& d) { Editing::Choose(d, 0, 0); };
    const Refusal refusals[] = {
        {"duplicate account", nullptr, IDC_NEW_ACCOUNT, "Account \"aL\" already exists.",
         "Cannot create account", QMessageBox::Critical},
        {"no account for a character", nullptr, IDC_NEW_CHAR, "Please specify one account.",
         "Hoardwin", QMessageBox::NoIcon},
        {"two accounts for a character",
         [](CMainDlg& d) {
             ClickRow(d.m_listAccounts, 0);
             ClickRow(d.m_listAccounts, 1, Qt::ControlModifier);
         },
         IDC_NEW_CHAR, "Please specify one account.", "Hoardwin", QMessageBox::NoIcon},
        {"duplicate character in another account",
         [](CMainDlg& d) { ClickRow(d.m_listAccounts, 2); }, IDC_NEW_CHAR,
         "Character \"BOB\" already exists in account \"Al\"", "Cannot create character",
         QMessageBox::Critical},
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
    for (const Refusal& r : refusals) {
        CMainDlg dlg;
        // The duplicate cases get as far as the name dialog.
        DialogScript account("Create New Account", [](QWidget* d) {
            TypeInto(LineEdit(d, IDC_NAME_EDIT), "aL");
            ClickButton(d, "OK");
        });
        DialogScript character("Create New Character", [](QWidget* d) {
            TypeInto(LineEdit(d, IDC_NAME_EDIT), "BOB");
            ClickButton(d, "OK");
        });
        MessageBoxAnswer told(QMessageBox::Ok);
        RunInsideModal(dlg, [&] {
            if (r.prepare)
                r.prepare(dlg);
            RunCommand(dlg, r.command);
            EXPECT_EQ(Rows(dlg.m_listAccounts), (QStringList{"Al", "Bo", "Cat"})) << r.name;
            EXPECT_FALSE(IsEnabled(dlg, IDC_SAVE)) << r.name;
        });
        EXPECT_EQ(told.Seen().text, r.text) << r.name;
        EXPECT_EQ(told.Seen().caption, r.caption) << r.name;
        EXPECT_EQ(told.Seen().icon, r.icon) << r.name;
        EXPECT_EQ(told.Seen().buttons, QStringList{"OK"}) << r.name;
    }
}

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
    DialogScript neverOpened("Create New Account", [](QWidget* d) { ClickButton(d, "Cancel"); });
    MessageBoxAnswer accountsFull(QMessageBox::Ok);
    std::unique_ptr<MessageBoxAnswer> charsFull;
    RunInsideModal(dlg, [&] {
        RunCommand(dlg, IDC_NEW_ACCOUNT);
        ClickRow(dlg.m_listAccounts, 0);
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
    DialogScript adding("Item Details", [](QWidget* d) {
        QLineEdit* name = LineEdit(d, IDC_ITEM_NAME);
        QPlainTextEdit* desc = TextEdit(d, IDC_ITEM_DESC);
        EXPECT_FALSE(desc->isEnabled());
        EXPECT_FALSE(OkEnabled(d));
        TypeInto(name, "  ");
        EXPECT_FALSE(desc->isEnabled()) << "blanks are no name";
        EXPECT_FALSE(OkEnabled(d));
        TypeInto(name, "Bow ");
        EXPECT_TRUE(desc->isEnabled());
        EXPECT_TRUE(OkEnabled(d));
        TypeInto(desc, "  ");
        PressKeyIn(desc, Qt::Key_Return);
        TypeInto(desc, "Elven, +5");
        PressKeyIn(desc, Qt::Key_Return);
        TypeInto(desc, "two hands ");
        PressKeyIn(desc, Qt::Key_Return);
        ClickButton(d, "OK");
    });
    DialogScript reopened("Item Details", [](QWidget* d) {
        EXPECT_EQ(LineEdit(d, IDC_ITEM_NAME)->text(), "Shield");
        EXPECT_EQ(TextEdit(d, IDC_ITEM_DESC)->toPlainText(), "") << "\" \" shows as nothing";
        EXPECT_TRUE(TextEdit(d, IDC_ITEM_DESC)->isEnabled());
        EXPECT_FALSE(OkEnabled(d)) << "nothing changed yet";
        TypeInto(TextEdit(d, IDC_ITEM_DESC), "x");
        EXPECT_TRUE(OkEnabled(d));
        PressKeyIn(TextEdit(d, IDC_ITEM_DESC), Qt::Key_Backspace);
        ClickButton(d, "OK");
    });
    RunInsideModal(dlg, [&] {
        Choose(dlg, 0, 0);
        Char* bob = dlg.m_pCurChar;
        bob->GetSingleItem(1)->Edit("Shield", "");
        RunCommand(dlg, IDC_ADD_ITEM);
        ASSERT_EQ(bob->GetCount(), 4);
        EXPECT_EQ(bob->GetSingleItem(3)->GetName(), CString("Bow"));
        EXPECT_EQ(bob->GetSingleItem(3)->GetDesc(), CString("Elven, +5\r\ntwo hands"));
        EXPECT_EQ(Rows(dlg.m_listItems), (QStringList{"Sword", "Shield", "Axe", "Bow"}));

        ClickRow(dlg.m_listItems, 1);
        dlg.SetModified(FALSE);
        RunCommand(dlg, IDC_VIEW_ITEM);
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
    const std::string nbsp = "\xC2\xA0";
    WriteInventory("vantry.dat", {{"Al", {{"Bob", {longName}}}}});
    CMainDlg dlg;
    DialogScript edit("Item Details", [](QWidget* d) {
        QLineEdit* name = LineEdit(d, IDC_ITEM_NAME);
        EXPECT_EQ(name->text().size(), 40000);
        name->end(false);
        TypeText(d, "x");
        PressKeyIn(TextEdit(d, IDC_ITEM_DESC), Qt::Key_End, Qt::ControlModifier);
        TypeText(d, QString("!") + QChar(0x00A0) + "typed");
        ClickButton(d, "OK");
    });
    RunInsideModal(dlg, [&] {
        Choose(dlg, 0, 0, 0);
        dlg.m_pCurItem->Edit(longName.c_str(), ("a" + nbsp + "b").c_str());
        RunCommand(dlg, IDC_VIEW_ITEM);
        EXPECT_EQ(dlg.m_pCurItem->GetName().GetLength(), 40001);
        EXPECT_EQ(dlg.m_pCurItem->GetDesc(), CString(("a" + nbsp + "b!" + nbsp + "typed").c_str()));
    });
    EXPECT_TRUE(edit.Seen());
}

TEST_F(Editing, EditRefreshesTheRowInPlaceAndDoubleClickOpensTheItem)
{
    WriteInventory("vantry.dat", {{"Al", {{"Bob", {"i0", "i1", "i2", "i3", "i4"}}}}});
    CMainDlg dlg;
    DialogScript edit("Item Details", [](QWidget* d) {
        QLineEdit* name = LineEdit(d, IDC_ITEM_NAME);
        PressKeyIn(name, Qt::Key_A, Qt::ControlModifier);
        TypeInto(name, "a much longer name for the third item");
        ClickButton(d, "OK");
    });
    std::unique_ptr<MessageBoxAnswer> notOne;
    RunInsideModal(dlg, [&] {
        Choose(dlg, 0, 0);
        DoubleClickRow(dlg.m_listItems, 2);
        EXPECT_EQ(Rows(dlg.m_listItems),
                  (QStringList{"i0", "i1", "a much longer name for the third item", "i3", "i4"}));
        EXPECT_EQ(dlg.m_listItems.GetSelectedRows(), std::vector<int>{2});
        EXPECT_EQ(dlg.m_pCurChar->GetSingleItem(2)->GetName(),
                  CString("a much longer name for the third item"));
        EXPECT_EQ(dlg.m_listItems.GetHorizontalExtent(),
                  dlg.m_listItems.MeasureText("a much longer name for the third item") + 6);

        notOne = std::make_unique<MessageBoxAnswer>(QMessageBox::Ok);
        DoubleClickRow(dlg.m_listItems, 3, Qt::ShiftModifier); // rows 2 and 3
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
    DialogScript add("Item Details", [](QWidget* d) {
        TypeInto(LineEdit(d, IDC_ITEM_NAME), "fourth");
        ClickButton(d, "OK");
    });
    DialogScript edit("Item Details", [](QWidget* d) {
        EXPECT_EQ(LineEdit(d, IDC_ITEM_NAME)->text(), "third");
        PressKeyIn(LineEdit(d, IDC_ITEM_NAME), Qt::Key_End);
        TypeInto(LineEdit(d, IDC_ITEM_NAME), "!");
        ClickButton(d, "OK");
    });
    RunInsideModal(dlg, [&] {
        Choose(dlg, 0, 0);
        for (const char* name : {"i0", "i1", "third"}) {
            dlg.m_pCurChar->AddItem(Item(name));
            dlg.m_listItems.AddString(name);
        }
        ASSERT_EQ(dlg.m_pCurChar->GetCapacity(), 3);
        ClickRow(dlg.m_listItems, 2);
        RunCommand(dlg, IDC_ADD_ITEM);
        ASSERT_EQ(dlg.m_pCurChar->GetCapacity(), 6);
        RunCommand(dlg, IDC_VIEW_ITEM);
        EXPECT_EQ(ItemNames(dlg.m_pCurChar), (QStringList{"i0", "i1", "third!", "fourth"}));
    });
    EXPECT_TRUE(edit.Seen());
}

TEST_F(Editing, DeletionConfirmsWithEveryNameAndKeepsListAndModelParallel)
{
    WriteInventory("vantry.dat", {{"A0", {}}, {"A1", {}}, {"A2", {}}, {"A3", {}}, {"A4", {}}});
    for (QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        CMainDlg dlg;
        MessageBoxAnswer confirm(answer);
        RunInsideModal(dlg, [&] {
            ClickRow(dlg.m_listAccounts, 0);
            ClickRow(dlg.m_listAccounts, 2, Qt::ControlModifier);
            RunCommand(dlg, IDC_DELETE_ACCOUNTS);
            const QStringList expected = answer == QMessageBox::Yes
                                             ? QStringList{"A1", "A3", "A4"}
                                             : QStringList{"A0", "A1", "A2", "A3", "A4"};
            EXPECT_EQ(Rows(dlg.m_listAccounts), expected);
            QStringList model;
            for (int i = 0; i < dlg.Document().Accounts().GetCount(); ++i)
                model << QString::fromStdString(dlg.Document().Accounts()[i]->GetName().Bytes());
            EXPECT_EQ(model, expected);
            EXPECT_EQ(IsEnabled(dlg, IDC_SAVE), answer == QMessageBox::Yes);
            EXPECT_EQ(dlg.m_listAccounts.GetSelCount(), answer == QMessageBox::Yes ? 0 : 2);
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
    std::unique_ptr<MessageBoxAnswer> chars;
    RunInsideModal(dlg, [&] {
        Choose(dlg, 0, 0, 1);
        RunCommand(dlg, IDC_REMOVE_ITEMS);
        EXPECT_EQ(Rows(dlg.m_listItems), (QStringList{"Sword", "Axe"}));
        EXPECT_EQ(dlg.m_pCurItem, nullptr);
        EXPECT_NE(dlg.m_pCurChar, nullptr);

        chars = std::make_unique<MessageBoxAnswer>(QMessageBox::Yes);
        ClickRow(dlg.m_listChars, 0);
        RunCommand(dlg, IDC_DELETE_CHARS);
        EXPECT_EQ(Rows(dlg.m_listChars), QStringList{"Cy"});
        EXPECT_TRUE(Rows(dlg.m_listItems).isEmpty());
        EXPECT_EQ(dlg.m_pCurChar, nullptr);
        EXPECT_EQ(dlg.m_pCurAcct, dlg.Document().Accounts()[0]);
        EXPECT_EQ(dlg.m_listAccounts.GetSelCount(), 1);
    });
    EXPECT_EQ(items.Seen().text, "Removing items:\n\nShield\n\nAre you sure?");
    EXPECT_EQ(items.Seen().caption, "Remove Items");
    EXPECT_EQ(chars->Seen().text, "Deleting characters:\n\nBob\n\nAre you sure?");
    EXPECT_EQ(chars->Seen().caption, "Delete Characters");
}

TEST_F(Editing, RemovingMoreThan255SelectedItemsRemovesEveryOne)
{
    std::vector<std::string> many;
    for (int i = 0; i < 300; ++i)
        many.push_back("item" + std::to_string(i));
    WriteInventory("vantry.dat", {{"Al", {{"Bob", many}}}});
    CMainDlg dlg;
    MessageBoxAnswer confirm(QMessageBox::Yes);
    RunInsideModal(dlg, [&] {
        Choose(dlg, 0, 0, 0);
        PressKeyIn(dlg.m_listItems.View(), Qt::Key_A, Qt::ControlModifier); // every row
        dlg.m_listItems.SetTopIndex(150);                                   // scrolled into sight
        ClickRow(dlg.m_listItems, 150, Qt::ControlModifier);
        RunCommand(dlg, IDC_REMOVE_ITEMS);
        EXPECT_EQ(Rows(dlg.m_listItems), QStringList{"item150"});
        EXPECT_EQ(ItemNames(dlg.m_pCurChar), QStringList{"item150"});
    });
    EXPECT_TRUE(confirm.Seen().text.endsWith("item298\nitem299\n\nAre you sure?"));
}

TEST_F(Editing, TransferMovesTheRowsInReverseOrderAndRefusesUnfitDestinations)
{
    std::vector<std::string> full(125, "x");
    WriteInventory("vantry.dat",
                   {{"Main", {{"Alice", {"r0", "r1", "r2", "r3", "r4"}}, {"Roomy", full}}},
                    {"Alt", {{"Empty", {}}}}});
    for (int selected : {3, 4}) {
        CMainDlg dlg;
        DialogScript transfer("Transfer Items", [selected](QWidget* d) {
            auto* accounts =
                d->findChild<ListBoxView*>(QStringLiteral("control%1").arg(IDC_TO_ACCOUNTS));
            auto* chars = d->findChild<ListBoxView*>(QStringLiteral("control%1").arg(IDC_TO_CHARS));
            EXPECT_EQ(LabelText(d, IDC_FROM_PATH), "Main\\Alice");
            EXPECT_EQ(LabelText(d, IDC_TO_PATH), "");
            auto click = [](ListBoxView* view, int row) {
                CListBox list;
                list.Attach(view, 0);
                ClickRow(list, row);
            };
            click(accounts, 0);
            EXPECT_EQ(LabelText(d, IDC_TO_PATH), "Main\\");
            click(chars, 0); // the source itself
            EXPECT_FALSE(OkEnabled(d));
            EXPECT_EQ(LabelText(d, IDC_TO_PATH), "Main\\");
            click(chars, 1); // 125 items
            EXPECT_EQ(OkEnabled(d), selected == 3);
            EXPECT_EQ(LabelText(d, IDC_TO_PATH), selected == 3 ? "Main\\Roomy" : "Main\\");
            ClickButton(d, selected == 3 ? "OK" : "Cancel");
        });
        RunInsideModal(dlg, [&] {
            Choose(dlg, 0, 0, 1);
            ClickRow(dlg.m_listItems, 3, Qt::ControlModifier);
            ClickRow(dlg.m_listItems, 4, Qt::ControlModifier);
            if (selected == 4)
                ClickRow(dlg.m_listItems, 0, Qt::ControlModifier);
            RunCommand(dlg, IDC_TRANSFER);
            const Char* roomy = dlg.m_pCurAcct->GetSingleChar(1);
            if (selected == 3) {
                EXPECT_EQ(ItemNames(dlg.m_pCurChar), (QStringList{"r0", "r2"}));
                EXPECT_EQ(Rows(dlg.m_listItems), (QStringList{"r0", "r2"}));
                EXPECT_EQ(ItemNames(roomy).mid(125), (QStringList{"r4", "r3", "r1"}));
                EXPECT_EQ(dlg.m_listItems.GetSelCount(), 0);
                EXPECT_EQ(dlg.m_pCurItem, nullptr);
                EXPECT_TRUE(IsEnabled(dlg, IDC_SAVE));
                EXPECT_FALSE(IsEnabled(dlg, IDC_VIEW_ITEM));
                EXPECT_EQ(Rows(dlg.m_listChars), (QStringList{"Alice", "Roomy"}));
            } else {
                EXPECT_EQ(ItemNames(dlg.m_pCurChar).size(), 5);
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
        accounts.Attach(
            d->findChild<ListBoxView*>(QStringLiteral("control%1").arg(IDC_TO_ACCOUNTS)), 0);
        chars.Attach(d->findChild<ListBoxView*>(QStringLiteral("control%1").arg(IDC_TO_CHARS)), 0);
        ClickRow(accounts, 1);
        ClickRow(chars, 0);
        EXPECT_FALSE(OkEnabled(d)) << "128 items already";
        EXPECT_EQ(LabelText(d, IDC_TO_PATH), "Alt\\");
        ClickRow(chars, 1);
        EXPECT_EQ(LabelText(d, IDC_TO_PATH), "Alt\\Em");
        ClickButton(d, "OK");
    });
    RunInsideModal(dlg, [&] {
        Choose(dlg, 0, 0, 1);
        RunCommand(dlg, IDC_TRANSFER);
        EXPECT_EQ(ItemNames(dlg.m_pCurChar), QStringList{"r0"});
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
        VantryArray table;
        table.LoadData("vantry.dat");
        table[0]->GetSingleChar(0)->GetSingleItem(0)->Edit("Caf\xE9", "line one\r\nline two");
        table.SaveData("vantry.dat");
    }
    CMainDlg dlg;
    DialogScript edit("Item Details", [](QWidget* d) {
        EXPECT_EQ(LineEdit(d, IDC_ITEM_NAME)->text(), QString::fromUtf8("Caf\xC3\xA9"));
        EXPECT_EQ(TextEdit(d, IDC_ITEM_DESC)->toPlainText(), "line one\nline two");
        PressKeyIn(TextEdit(d, IDC_ITEM_DESC), Qt::Key_End, Qt::ControlModifier);
        TypeInto(TextEdit(d, IDC_ITEM_DESC), "!");
        ClickButton(d, "OK");
    });
    DialogScript add("Item Details", [](QWidget* d) {
        TypeInto(LineEdit(d, IDC_ITEM_NAME), QString::fromUtf8("\xC3\x89p\xC3\xA9\x65"));
        ClickButton(d, "OK");
    });
    RunInsideModal(dlg, [&] {
        Choose(dlg, 0, 0, 0);
        EXPECT_EQ(Rows(dlg.m_listItems), QStringList{QString::fromUtf8("Caf\xC3\xA9")});
        RunCommand(dlg, IDC_VIEW_ITEM);
        const Item* item = dlg.m_pCurChar->GetSingleItem(0);
        EXPECT_EQ(item->GetName(), CString("Caf\xE9")) << "untouched name keeps its byte";
        EXPECT_EQ(item->GetDesc(), CString("line one\r\nline two!"));
        RunCommand(dlg, IDC_ADD_ITEM);
        EXPECT_EQ(dlg.m_pCurChar->GetSingleItem(1)->GetName(), CString("\xC3\x89p\xC3\xA9\x65"));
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
        auto typeName = [](const char* caption, const char* text) {
            return std::make_unique<DialogScript>(caption, [text](QWidget* d) {
                TypeText(d, text);
                ClickButton(d, "OK");
            });
        };
        std::vector<std::unique_ptr<WindowWatcher>> script;
        MessageBoxAnswer confirmDelete(QMessageBox::Yes);
        RunInsideModal(dlg, [&] {
            for (const char* account : {"Main", "Alt"}) {
                script.push_back(typeName("Create New Account", account));
                RunCommand(dlg, IDC_NEW_ACCOUNT);
            }
            ClickRow(dlg.m_listAccounts, 0);
            for (const char* character : {"Alice", "Bert"}) {
                script.push_back(typeName("Create New Character", character));
                RunCommand(dlg, IDC_NEW_CHAR);
            }
            ClickRow(dlg.m_listChars, 0);
            for (const char* item : {"Sword", "Shield", "Ring"}) {
                script.push_back(typeName("Item Details", item));
                RunCommand(dlg, IDC_ADD_ITEM);
            }
            ClickRow(dlg.m_listItems, 0);
            script.push_back(std::make_unique<DialogScript>("Item Details", [](QWidget* d) {
                TypeInto(TextEdit(d, IDC_ITEM_DESC), "sharp");
                ClickButton(d, "OK");
            }));
            RunCommand(dlg, IDC_VIEW_ITEM);
            ClickRow(dlg.m_listItems, 1);
            script.push_back(std::make_unique<DialogScript>("Transfer Items", [](QWidget* d) {
                CListBox accounts, chars;
                accounts.Attach(
                    d->findChild<ListBoxView*>(QStringLiteral("control%1").arg(IDC_TO_ACCOUNTS)),
                    0);
                chars.Attach(
                    d->findChild<ListBoxView*>(QStringLiteral("control%1").arg(IDC_TO_CHARS)), 0);
                ClickRow(accounts, 0);
                ClickRow(chars, 1);
                ClickButton(d, "OK");
            }));
            RunCommand(dlg, IDC_TRANSFER);
            ClickRow(dlg.m_listAccounts, 1);
            RunCommand(dlg, IDC_DELETE_ACCOUNTS);
            ClickControl(dlg, IDC_SAVE);
            EXPECT_FALSE(IsEnabled(dlg, IDC_SAVE));
        });
    }
    CMainDlg again;
    RunInsideModal(again, [&] {
        EXPECT_EQ(Rows(again.m_listAccounts), QStringList{"Main"});
        Choose(again, 0, 0);
        EXPECT_EQ(Rows(again.m_listChars), (QStringList{"Alice", "Bert"}));
        EXPECT_EQ(Rows(again.m_listItems), (QStringList{"Sword", "Ring"}));
        EXPECT_EQ(again.m_pCurChar->GetSingleItem(0)->GetDesc(), CString("sharp"));
        EXPECT_EQ(ItemNames(again.m_pCurAcct->GetSingleChar(1)), QStringList{"Shield"});
    });
}

} // namespace
