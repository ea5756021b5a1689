// Rename Account and Rename Character: the name dialog filled with the current name, the
// rules of creating a name, and the row rewritten in place.

#include "GuiTest.h"
#include "MainDlg.h"
#include "MainWindowDriver.h"
#include "ResourceIds.h"
#include "VantryArray.h"

#include <QLineEdit>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace
{

class Rename : public ::testing::Test
{
protected:
    Rename() { WriteSampleInventory("vantry.dat"); } // Al (Bob, Cy), Bo, Cat (Dan)

    WorkingFolder m_folder;
};

QLineEdit* NameField(QWidget* dialog)
{
    return dialog->findChild<QLineEdit*>(QStringLiteral("nameField"));
}

// Types the name over the field's text and presses OK (or Cancel when OK is disabled);
// beforeClosing runs just before.
DialogScript TypeName(
    const QString& caption, const QString& current, const QString& typed,
    std::function<void()> beforeClosing = [] {})
{
    return DialogScript(caption, [current, typed, beforeClosing](QWidget* d) {
        EXPECT_EQ(NameField(d)->text(), current);
        PressKeyIn(NameField(d), Qt::Key_A, Qt::ControlModifier);
        if (typed.isEmpty())
            PressKeyIn(NameField(d), Qt::Key_Delete);
        else
            TypeInto(NameField(d), typed);
        QWidget* ok = ButtonNamed(d, "OK");
        beforeClosing();
        ClickButton(d, ok->isEnabled() ? "OK" : "Cancel");
    });
}

TEST_F(Rename, AnAccountAndACharacterAreRenamedInPlaceAndStayChosen)
{
    CMainDlg dlg;
    RunInsideModal(dlg, [&] {
        ClickRow(AccountList(dlg), 0);
        DialogScript account = TypeName("Rename Account", "Al", "Alpha");
        ChooseMenuCommand(dlg, IDC_RENAME_ACCOUNT);
        ASSERT_TRUE(account.Seen());
        EXPECT_EQ(Rows(AccountList(dlg)), (QStringList{"Alpha", "Bo", "Cat"}));
        EXPECT_EQ(AccountList(dlg).GetCurSel(), 0);
        EXPECT_EQ(dlg.CurrentAccount(), dlg.Document().Accounts()[0]);
        EXPECT_EQ(dlg.CurrentAccount()->GetName(), CString("Alpha"));
        EXPECT_EQ(Rows(CharacterList(dlg)), (QStringList{"Bob", "Cy"}));
        EXPECT_TRUE(dlg.IsModified());

        ClickRow(CharacterList(dlg), 0);
        DialogScript character = TypeName("Rename Character", "Bob", "Bobby");
        PressKey(dlg.Window(), Qt::Key_F2);
        ASSERT_TRUE(character.Seen());
        EXPECT_EQ(Rows(CharacterList(dlg)), (QStringList{"Bobby", "Cy"}));
        EXPECT_EQ(CharacterList(dlg).GetSelCount(), 1);
        EXPECT_EQ(CharacterList(dlg).GetSelected(0), 0);
        EXPECT_EQ(dlg.CurrentCharacter()->GetName(), CString("Bobby"));
        EXPECT_EQ(Rows(ItemList(dlg)), (QStringList{"Sword", "Shield", "Axe"}));

        ClickControl(dlg, IDC_SAVE);
        VantryArray saved;
        ASSERT_EQ(saved.LoadData("vantry.dat"), 1);
        EXPECT_EQ(saved[0]->GetName(), CString("Alpha"));
        EXPECT_EQ(saved[0]->GetSingleChar(0)->GetName(), CString("Bobby"));
        EXPECT_EQ(saved[0]->GetSingleChar(0)->GetCount(), 3);
    });
}

// The rules of creating a name, with the refusal said as a rename's; a refused name comes
// back in the field to be corrected.
TEST_F(Rename, NamesFollowTheRulesOfCreating)
{
    struct Case {
        bool account;
        const char* typed;
        const char* message; // "" when the rename goes through
        const char* shown;   // the row afterwards
    };
    const Case cases[] = {
        {true, "Bo", "Account \"Bo\" already exists.", "Al"},
        {true, "  cAT ", "Account \"cAT\" already exists.", "Al"},
        {true, "AL", "", "AL"}, // its own name in another case
        {true, "", "", "Al"},   // blank: OK stays disabled, nothing changes
        {true, " Zed ", "", "Zed"},
        {false, "dan", "Character \"dan\" already exists in account \"Cat\"", "Bob"},
        {false, "cy", "Character \"cy\" already exists in account \"Al\"", "Bob"},
        {false, "BOB", "", "BOB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        CMainDlg dlg;
        RunInsideModal(dlg, [&] {
            ClickRow(AccountList(dlg), 0);
            if (!c.account)
                ClickRow(CharacterList(dlg), 0);
            const QString caption = c.account ? "Rename Account" : "Rename Character";
            // After a refusal the dialog comes again: it must hold the trimmed name typed,
            // and the user then gives up.
            std::unique_ptr<DialogScript> again;
            QString shownAgain;
            DialogScript name = TypeName(caption, c.account ? "Al" : "Bob", c.typed, [&] {
                again = std::make_unique<DialogScript>(caption, [&](QWidget* d) {
                    shownAgain = NameField(d)->text();
                    ClickButton(d, "Cancel");
                });
            });
            MessageBoxAnswer refusal(QMessageBox::Ok);
            ChooseMenuCommand(dlg, c.account ? IDC_RENAME_ACCOUNT : IDC_RENAME_CHAR);
            ASSERT_TRUE(name.Seen());
            EXPECT_EQ(refusal.Seen().text, c.message);
            if (*c.message) {
                EXPECT_EQ(refusal.Seen().caption,
                          c.account ? "Cannot rename account" : "Cannot rename character");
                EXPECT_EQ(shownAgain, QString(c.typed).trimmed());
            } else {
                EXPECT_FALSE(again->Seen()) << "no refusal, no second dialog";
            }
            CMultiSelListBox& list = c.account ? AccountList(dlg) : CharacterList(dlg);
            EXPECT_EQ(Rows(list).first(), c.shown);
            EXPECT_EQ(dlg.IsModified(),
                      !*c.message && Rows(list).first() != (c.account ? "Al" : "Bob"));
        });
    }
}

TEST_F(Rename, NeedsExactlyOneChosen)
{
    CMainDlg dlg;
    RunInsideModal(dlg, [&] {
        ClickRow(AccountList(dlg), 0);
        ClickRow(AccountList(dlg), 1, Qt::ControlModifier);
        MessageBoxAnswer needs(QMessageBox::Ok);
        ChooseMenuCommand(dlg, IDC_RENAME_ACCOUNT);
        EXPECT_EQ(needs.Seen().text, "Please specify one account.");
        MessageBoxAnswer needsCharacter(QMessageBox::Ok);
        ChooseMenuCommand(dlg, IDC_RENAME_CHAR);
        EXPECT_EQ(needsCharacter.Seen().text, "Please specify one character.");
    });
}

} // namespace
