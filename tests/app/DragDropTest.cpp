// Items dragged from the item list with the mouse: onto a character of the account they
// move there as Transfer To… moves them; onto an account the transfer dialog asks which
// character.

#include "GuiTest.h"
#include "MainDlg.h"
#include "MainWindowDriver.h"
#include "ResourceIds.h"
#include "VantryArray.h"

#include <QGuiApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

class DragDrop : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Qt's offscreen platform answers every drag with "nothing dropped"; these run in
        // the desktop suite's pass on a real X server.
        if (QGuiApplication::platformName() == "offscreen")
            GTEST_SKIP() << "drag and drop needs a real display";
    }

    DragDrop()
    {
        WriteInventory("vantry.dat", {{"Al",
                                       {{"Bob", {"Sword", "Shield", "Axe"}},
                                        {"Cy", {}},
                                        {"Full", std::vector<std::string>(127, "x")}}},
                                      {"Cat", {{"Dan", {"Gem"}}}},
                                      {"Empty", {}},
                                      {"Packed",
                                       {{"Stuffed", std::vector<std::string>(127, "y")}}}});
    }

    // Al's Bob chosen, with Sword and Axe selected.
    static void ChooseSwordAndAxe(CMainDlg& dlg)
    {
        ClickRow(AccountList(dlg), 0);
        ClickRow(CharacterList(dlg), 0);
        ClickRow(ItemList(dlg), 0);
        ClickRow(ItemList(dlg), 2, Qt::ControlModifier);
    }

    static void DragItemsOnto(CMainDlg& dlg, CListBox& target, int row)
    {
        DragAndDrop(ItemList(dlg).View(), RowCentre(ItemList(dlg), 0), target.View(),
                    RowCentre(target, row));
    }

    WorkingFolder m_folder;
};

QStringList ItemsOf(const Char* holder)
{
    QStringList names;
    for (int i = 0; i < holder->GetCount(); ++i)
        names << QString::fromStdString(holder->GetSingleItem(i)->GetName().Bytes());
    return names;
}

TEST_F(DragDrop, OntoACharacterTheItemsMoveAsTransferMovesThem)
{
    CMainDlg dlg;
    RunInsideModal(dlg, [&] {
        ChooseSwordAndAxe(dlg);
        DragItemsOnto(dlg, CharacterList(dlg), 1); // Cy
        EXPECT_TRUE(Eventually([&] { return dlg.IsModified(); }));
        Acct* al = dlg.Document().Accounts()[0];
        EXPECT_EQ(ItemsOf(al->GetSingleChar(1)), QStringList({"Axe", "Sword"})) << "reversed";
        EXPECT_EQ(ItemsOf(al->GetSingleChar(0)), QStringList({"Shield"}));
        EXPECT_EQ(Rows(ItemList(dlg)), QStringList({"Shield"}));
        EXPECT_EQ(dlg.CurrentItem(), nullptr);
    });
}

TEST_F(DragDrop, ACharacterWithoutRoomRefusesTheDropAndNothingMoves)
{
    CMainDlg dlg;
    RunInsideModal(dlg, [&] {
        ChooseSwordAndAxe(dlg);
        MessageBoxAnswer refusal(QMessageBox::Ok);
        DragItemsOnto(dlg, CharacterList(dlg), 2); // Full: 127 items
        ASSERT_TRUE(Eventually([&] { return refusal.Seen().seen; }));
        EXPECT_EQ(refusal.Seen().text,
                  "\"Full\" has room for 1 more item(s); 2 were dropped on it.");
        EXPECT_EQ(refusal.Seen().caption, "Transfer Items");
        EXPECT_EQ(ItemsOf(dlg.Document().Accounts()[0]->GetSingleChar(0)),
                  QStringList({"Sword", "Shield", "Axe"}));
        EXPECT_EQ(dlg.Document().Accounts()[0]->GetSingleChar(2)->GetCount(), 127);
        EXPECT_FALSE(dlg.IsModified());
    });
}

TEST_F(DragDrop, OntoAnAccountTheTransferDialogAsksForItsCharacter)
{
    CMainDlg dlg;
    RunInsideModal(dlg, [&] {
        ChooseSwordAndAxe(dlg);
        DialogScript transfer("Transfer Items", [](QWidget* d) {
            CListBox chars;
            chars.Attach(d->findChild<QWidget*>(QStringLiteral("toCharacterList")), 0);
            EXPECT_EQ(Rows(chars), QStringList({"Dan"}));
            ClickRow(chars, 0);
            ClickButton(d, "OK");
        });
        DragItemsOnto(dlg, AccountList(dlg), 1); // Cat
        ASSERT_TRUE(Eventually([&] { return transfer.Seen(); }));
        EXPECT_TRUE(Eventually([&] { return dlg.IsModified(); }));
        EXPECT_EQ(ItemsOf(dlg.Document().Accounts()[1]->GetSingleChar(0)),
                  QStringList({"Gem", "Axe", "Sword"}));
        EXPECT_EQ(Rows(ItemList(dlg)), QStringList({"Shield"}));
    });
}

// An account none of whose characters can take the items refuses the drop (the pointer
// shows no drop there): no dialog opens that could lead nowhere, and nothing moves.
TEST_F(DragDrop, OntoAnAccountWhereNoCharacterCanTakeThemTheDropIsRefused)
{
    CMainDlg dlg;
    RunInsideModal(dlg, [&] {
        ChooseSwordAndAxe(dlg);
        for (const int account : {2, 3}) { // no character; one with room for one item
            SCOPED_TRACE(account);
            DialogScript transfer("Transfer Items", [](QWidget* d) { ClickButton(d, "Cancel"); });
            DragItemsOnto(dlg, AccountList(dlg), account);
            QTest::qWait(300);
            EXPECT_FALSE(transfer.Seen());
            EXPECT_FALSE(dlg.IsModified());
            EXPECT_EQ(Rows(ItemList(dlg)), QStringList({"Sword", "Shield", "Axe"}));
        }
    });
}

} // namespace
