// Context menus as a user opens them: real right-clicks, the context-menu key and
// Shift+F10. The popup is chosen by where the request points and never changes the
// selection its commands act on.

#include "GuiTest.h"
#include "MainWindowDriver.h"
#include "ResourceIds.h"

#include <QTest>

#include <functional>
#include <gtest/gtest.h>

namespace
{

// Al has Bob with five items and Cy with none; Bo has no characters. Members are constructed
// before the constructor body runs, so m_folder exists by the time the file is written, and it
// outlives the window that a test creates in its body.
class ContextMenu : public ::testing::Test
{
protected:
    ContextMenu()
    {
        WriteInventory("vantry.dat",
                       {{"Al", {{"Bob", {"i0", "i1", "i2", "i3", "i4"}}, {"Cy", {}}}}, {"Bo", {}}});
    }

    WorkingFolder m_folder;
};

// One place to right-click and the popup expected there; name goes into the failure messages, to
// tell one pass of the loop from another.
struct PopupCase {
    const char* name;
    std::function<void(CMainDlg&)> rightClick;
    const char* popup;
};

TEST_F(ContextMenu, RightClickChoosesThePopupByWhereItPoints)
{
    auto at = [](QWidget* widget, QPoint point) { ClickAt(widget, point, Qt::RightButton); };
    const PopupCase cases[] = {
        {"account list", [](CMainDlg& d) { RightClick(AccountList(d).View()); }, "acct_1"},
        {"character list", [](CMainDlg& d) { RightClick(CharacterList(d).View()); }, "char_1"},
        {"item list", [](CMainDlg& d) { RightClick(ItemList(d).View()); }, "item_0"},
        {"a button", [](CMainDlg& d) { RightClick(d.GetDlgItem(IDC_SAVE)); }, "default"},
        {"a heading", [](CMainDlg& d) { RightClick(d.GetDlgItem(IDC_ITEM_LIST_HEADING)); },
         "default"},
        {"list's top-left corner", [&](CMainDlg& d) { at(CharacterList(d).View(), QPoint(0, 0)); },
         "char_1"},
        {"just past the list's right edge",
         [&](CMainDlg& d) {
             // The columns of a widget run from 0 to width() - 1, so x = width() is the first one
             // outside it: a list 200 wide ends at 199 and the click lands at 200. It is sent to
             // the window because the point is no longer the list's.
             QWidget* list = AccountList(d).View();
             at(d.Window(), list->mapTo(d.Window(), QPoint(list->width(), 5)));
         },
         "default"},
    };
    for (const PopupCase& c : cases) {
        CMainDlg dlg;
        // Made before the click, so that it is already waiting when the menu opens.
        PopupAnswer popup;
        RunInsideModal(dlg, [&] {
            ClickRow(AccountList(dlg), 0);
            ClickRow(CharacterList(dlg), 0); // the item list in sight
            c.rightClick(dlg);
        });
        EXPECT_TRUE(popup.Seen()) << c.name;
        EXPECT_EQ(popup.Name(), c.popup) << c.name;
    }
}

// Both keyboard requests open "default" just inside the client area's top-left corner,
// below the menu bar, whichever control has the keyboard.
TEST_F(ContextMenu, KeyboardRequestsOpenTheDefaultPopupNearTheTopLeftCorner)
{
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
        {Qt::Key_Menu, Qt::NoModifier},
        {Qt::Key_F10, Qt::ShiftModifier},
    };
    for (const auto& [key, modifiers] : keys) {
        CMainDlg dlg;
        PopupAnswer popup;
        QPoint corner; // where the window is while the popup shows
        // Measured while the popup shows, since the window could have moved after an earlier
        // reading. With the window's origin at (100, 80) on the screen and ClientTop() at 25, the
        // expected place is (105, 110).
        popup.whenSeen = [&] {
            corner = dlg.Window()->mapToGlobal(QPoint(0, dlg.ClientTop())) + QPoint(5, 5);
        };
        RunInsideModal(dlg, [&] {
            ClickRow(AccountList(dlg), 0);
            ClickRow(CharacterList(dlg), 0);
            // On a real display the window manager may still be placing the window (its
            // frame comes a moment later): the user presses the key once it stays put.
            QPoint settled;
            (void)QTest::qWaitFor(
                [&] {
                    // Two readings about 50 ms apart must agree. settled starts as (0, 0), so
                    // readings of (10, 10), (12, 30) and (12, 30) end the wait at the third. If
                    // the window has not come to rest after 2000 ms, the key is pressed all the
                    // same.
                    const QPoint now = dlg.Window()->mapToGlobal(QPoint(0, 0));
                    const bool still = now == settled;
                    settled = now;
                    QTest::qWait(50);
                    return still;
                },
                2000);
            PressKey(dlg.Window(), key, modifiers);
        });
        EXPECT_TRUE(popup.Seen()) << key;
        EXPECT_EQ(popup.Name(), "default") << key;
        EXPECT_EQ(popup.Entries(),
                  (QStringList{"Search Item", "All Items\u2026", "-", "Exit", "-", "About"}));
        EXPECT_EQ(popup.Place(), corner) << key;
    }
}

TEST_F(ContextMenu, RightClickKeepsTheSelectionThePopupActsOn)
{
    CMainDlg dlg;
    MessageBoxAnswer confirm(QMessageBox::Yes);
    RunInsideModal(dlg, [&] {
        ClickRow(AccountList(dlg), 0);
        ClickRow(CharacterList(dlg), 0);
        ClickRow(ItemList(dlg), 0);
        ClickRow(ItemList(dlg), 1, Qt::ControlModifier);
        {
            PopupAnswer popup("Remove Item(s)");
            // Row 3 is not selected, and yet the command removes i0 and i1, the two rows chosen by
            // the clicks before it.
            RightClickRow(ItemList(dlg), 3);
            EXPECT_EQ(popup.Name(), "item_0");
        }
        EXPECT_EQ(Rows(ItemList(dlg)), (QStringList{"i2", "i3", "i4"}));

        // Row 1 is i3 now that two rows are gone; the right-click on an account must leave it
        // current.
        ClickRow(ItemList(dlg), 1);
        {
            PopupAnswer popup; // closed without a choice
            RightClickRow(AccountList(dlg), 0);
            EXPECT_EQ(popup.Name(), "acct_1");
        }
        EXPECT_EQ(AccountList(dlg).GetSelectedRows(), std::vector<int>{0});
        EXPECT_EQ(CharacterList(dlg).GetSelectedRows(), std::vector<int>{0})
            << "a right press is no selection change: the characters are not refilled";
        EXPECT_EQ(ItemList(dlg).GetSelectedRows(), std::vector<int>{1});
        EXPECT_EQ(dlg.CurrentItem(), dlg.CurrentCharacter()->GetSingleItem(1));

        PopupAnswer popup;
        RightClickRow(AccountList(dlg), 1);
        EXPECT_EQ(AccountList(dlg).GetSelectedRows(), std::vector<int>{0})
            << "a right-click on another row does not select it";
    });
    EXPECT_EQ(confirm.Seen().text, "Removing items:\n\ni0\ni1\n\nAre you sure?");
}

TEST_F(ContextMenu, ExitChosenInAPopupAsksLikeTheButton)
{
    CMainDlg dlg;
    PopupAnswer popup("Exit");
    // No answers the question that comes up with modified data, and the window closes even so.
    MessageBoxAnswer answer(QMessageBox::No);
    bool ended = false;
    RunInsideModal(dlg, [&] {
        dlg.SetModified(TRUE);
        ClickAt(AccountList(dlg).View(), QPoint(2, 2), Qt::RightButton);
        // Read straight after the click, inside the lambda, so that it shows what Exit did and not
        // how RunInsideModal ends.
        ended = !dlg.Window()->isVisible();
    });
    EXPECT_EQ(popup.Name(), "acct_1");
    EXPECT_EQ(popup.Entries(), (QStringList{"Search Item", "-", "New Account", "Delete Account(s)",
                                            "Rename Account\u2026", "-", "Exit", "-", "About"}));
    EXPECT_TRUE(answer.Seen().seen);
    EXPECT_TRUE(ended);
}

} // namespace
