// The windows that show lists can be made larger, never smaller than their layouts; what
// they show grows with them, their buttons keep to their edges, and each comes back at the
// size it was left at.

#include "GuiTest.h"
#include "MainDlg.h"
#include "MainWindowDriver.h"
#include "ResourceIds.h"
#include "UserInput.h"

#include <QMenuBar>
#include <QWindow>

#include <functional>
#include <gtest/gtest.h>

namespace
{

class WindowSize : public ::testing::Test
{
protected:
    WindowSize() { WriteSampleInventory("vantry.dat"); }

    WorkingFolder m_folder;
};

// The user drags the window's corner: the window manager gives the window its new size.
void DragCornerTo(QWidget* window, QSize size)
{
    window->windowHandle()->resize(size);
    Eventually([&] { return window->size() == size.expandedTo(window->minimumSize()); });
}

QRect Place(QWidget* control)
{
    return control->geometry();
}

// Inside the window, the space below the item list equals the space to its right.
bool EndsBelowTheItemList(CMainDlg& dlg)
{
    const QRect items = ItemList(dlg).View()->geometry();
    return dlg.Window()->height() - items.bottom() == dlg.Window()->width() - items.right();
}

bool EndsHalfwayDownTheHeading(CMainDlg& dlg)
{
    const CRect heading = ScreenRect(dlg.GetDlgItem(IDC_ITEM_LIST_HEADING));
    return dlg.GetWindowRect().bottom == heading.bottom - heading.Height() / 2;
}

TEST_F(WindowSize, TheMainWindowGrowsItsListsKeepsItsFitAndComesBackAtItsSize)
{
    constexpr int kWider = 200, kTaller = 160;
    QSize grown;
    {
        CMainDlg dlg;
        RunInsideModal(dlg, [&] {
            QWidget* window = dlg.Window();
            ClickRow(AccountList(dlg), 0);
            ClickRow(CharacterList(dlg), 0); // Bob: the item list shows
            ASSERT_TRUE(Eventually([&] { return EndsBelowTheItemList(dlg); }));
            const QSize first = window->size();
            const QRect accounts = Place(AccountList(dlg).View());
            const QRect characters = Place(CharacterList(dlg).View());
            const QRect items = Place(ItemList(dlg).View());
            const QRect save = Place(dlg.GetDlgItem(IDC_SAVE));
            const QRect exit = Place(dlg.GetDlgItem(IDC_EXIT));
            window->resize(first / 2);
            EXPECT_EQ(window->size(), first) << "never smaller than its layout";

            grown = first + QSize(kWider, kTaller);
            DragCornerTo(window, grown);
            ASSERT_EQ(window->size(), grown);
            EXPECT_EQ(Place(AccountList(dlg).View()),
                      accounts.adjusted(0, 0, kWider / 2, kTaller / 2));
            EXPECT_EQ(Place(CharacterList(dlg).View()),
                      characters.adjusted(kWider / 2, 0, kWider, kTaller / 2));
            EXPECT_EQ(Place(ItemList(dlg).View()), items.adjusted(0, kTaller / 2, kWider, kTaller));
            EXPECT_EQ(Place(dlg.GetDlgItem(IDC_SAVE)), save) << "kept to the left edge";
            EXPECT_EQ(Place(dlg.GetDlgItem(IDC_EXIT)), exit.translated(kWider, 0))
                << "kept to the right edge";
            EXPECT_EQ(dlg.MenuBar()->width(), grown.width());
            EXPECT_TRUE(EndsBelowTheItemList(dlg));

            // Without a character chosen it ends halfway down the heading, as wide as the
            // user made it; with one again, the user's height comes back.
            ClickRow(AccountList(dlg), 1); // Bo: no characters
            EXPECT_TRUE(Eventually([&] { return EndsHalfwayDownTheHeading(dlg); }));
            EXPECT_EQ(window->width(), grown.width());
            ClickRow(AccountList(dlg), 0);
            ClickRow(CharacterList(dlg), 0);
            EXPECT_TRUE(Eventually([&] { return window->size() == grown; }));
            EXPECT_TRUE(EndsBelowTheItemList(dlg));
            ClickRow(AccountList(dlg), 1);
            ASSERT_TRUE(Eventually([&] { return EndsHalfwayDownTheHeading(dlg); }));
        });
    }
    CMainDlg again; // left without the item list: it comes back at the size the user gave it
    RunInsideModal(again, [&] {
        EXPECT_EQ(again.Window()->width(), grown.width());
        EXPECT_TRUE(Eventually([&] { return EndsHalfwayDownTheHeading(again); }));
        ClickRow(AccountList(again), 0);
        ClickRow(CharacterList(again), 0);
        EXPECT_TRUE(Eventually([&] { return again.Window()->size() == grown; }));
    });
}

struct GrowingDialog {
    const char* name;
    const char* caption;
    const char* list;        // grows across and down
    const char* rightButton; // keeps to the right edge (and the bottom, if bottomToo)
    bool bottomToo;
    std::function<void(CMainDlg&)> open;
};

const GrowingDialog kGrowingDialogs[] = {
    {"Search", "Search Item", "hitList", "cancelButton", false,
     [](CMainDlg& dlg) { PressKey(dlg.Window(), Qt::Key_F, Qt::ControlModifier); }},
    {"Transfer", "Transfer Items", "toCharacterList", "cancelButton", false,
     [](CMainDlg& dlg) {
         ClickRow(AccountList(dlg), 0);
         ClickRow(CharacterList(dlg), 0);
         ClickRow(ItemList(dlg), 0);
         ClickControl(dlg, IDC_TRANSFER);
     }},
    {"Restore", "Restore from Backup", "backupList", "cancelButton", true,
     [](CMainDlg& dlg) { ChooseMenuEntry(dlg.MenuBar(), "File", "Restore from Backup\u2026"); }},
};

TEST_F(WindowSize, SearchTransferAndRestoreGrowTheirListsAndComeBackAtTheirSize)
{
    constexpr int kWider = 150, kTaller = 100;
    {
        CMainDlg dlg; // a save leaves a backup to list
        RunInsideModal(dlg, [&] {
            CreateAccount(dlg, "Zed");
            ClickControl(dlg, IDC_SAVE);
        });
    }
    for (const GrowingDialog& dialog : kGrowingDialogs) {
        SCOPED_TRACE(dialog.name);
        QSize first, grown;
        for (const bool again : {false, true}) {
            CMainDlg dlg;
            DialogScript script(dialog.caption, [&](QWidget* d) {
                QWidget* list = d->findChild<QWidget*>(QString::fromLatin1(dialog.list));
                QWidget* button = ButtonNamed(d, "Cancel");
                ASSERT_TRUE(list && button);
                if (again) {
                    EXPECT_EQ(d->size(), grown) << "back at the size it was left at";
                    ClickButton(d, "Cancel");
                    return;
                }
                first = d->size();
                const QRect listPlace = list->geometry();
                const QRect buttonPlace = button->geometry();
                d->resize(first / 2);
                EXPECT_EQ(d->size(), first) << "never smaller than its layout";
                grown = first + QSize(kWider, kTaller);
                DragCornerTo(d, grown);
                EXPECT_EQ(d->size(), grown);
                EXPECT_EQ(list->geometry().bottomRight(),
                          listPlace.bottomRight() + QPoint(kWider, kTaller));
                EXPECT_EQ(button->geometry(),
                          buttonPlace.translated(kWider, dialog.bottomToo ? kTaller : 0));
                ClickButton(d, "Cancel");
            });
            RunInsideModal(dlg, [&] {
                dialog.open(dlg);
                EXPECT_TRUE(script.Seen());
            });
        }
    }
}

} // namespace
