// Every way a user reaches the main window's commands: the icon buttons under the mouse,
// the menu bar and the context menus, and the tooltips that name the buttons.

#include "GuiTest.h"
#include "MainWindowDriver.h"
#include "ResourceIds.h"

#include <QToolTip>
#include <QtTest/QTest>

#include <functional>
#include <gtest/gtest.h>

namespace
{

// Where a context menu that holds a command opens: over which list, or elsewhere.
enum class Over { Nowhere, Elsewhere, Accounts, Characters, Items };

struct CommandPath {
    UINT command;
    const char* menu;  // the menu bar's popup
    const char* entry; // its entry, and the context menu's
    Over popup;        // where the context menu with the command opens
    const char* contextEntry;
    // What the command shows first: the caption of its dialog or box, and for the item
    // dialog the name it starts with. Save shows nothing.
    const char* caption;
    const char* field;
};

const CommandPath kCommandPaths[] = {
    {IDC_SAVE, "File", "Save", Over::Nowhere, "", "", ""},
    {IDC_SEARCH_ITEM, "Search", "Search Item", Over::Elsewhere, "Search Item", "Search Item", ""},
    {IDC_NEW_ACCOUNT, "Vantry", "New Account", Over::Accounts, "New Account", "Create New Account",
     ""},
    {IDC_DELETE_ACCOUNTS, "Vantry", "Delete Account(s)", Over::Accounts, "Delete Account(s)",
     "Delete Accounts", ""},
    {IDC_DELETE_CHARS, "Vantry", "Delete Character(s)", Over::Characters, "Delete Character(s)",
     "Delete Characters", ""},
    {IDC_NEW_CHAR, "Vantry", "New Character", Over::Characters, "New Character",
     "Create New Character", ""},
    {IDC_ADD_ITEM, "Items", "Add Item", Over::Items, "Add Item", "Item Details", ""},
    {IDC_REMOVE_ITEMS, "Items", "Remove Item(s)", Over::Items, "Remove Item(s)", "Remove Items",
     ""},
    {IDC_VIEW_ITEM, "Items", "View/Edit Item", Over::Items, "View/Edit Item", "Item Details",
     "Sword"},
    {IDC_TRANSFER, "Items", "Transfer To...", Over::Items, "Transfer To...", "Transfer Items", ""},
    {IDC_ABOUT, "Help", "About Hoardwell", Over::Elsewhere, "About", "About Hoardwin", ""},
    {IDC_EXIT, "File", "Exit", Over::Elsewhere, "Exit", "Data Changed", ""},
};

// The frame around the buttons: nothing refers to it by number.
QWidget* ButtonFrame(CMainDlg& dlg)
{
    for (QFrame* frame : dlg.Window()->findChildren<QFrame*>()) {
        if (QLatin1String(frame->metaObject()->className()) == QLatin1String("QFrame"))
            return frame;
    }
    return nullptr;
}

void RightClickOver(CMainDlg& dlg, Over where)
{
    switch (where) {
    case Over::Accounts:
        RightClick(AccountList(dlg).View());
        break;
    case Over::Characters:
        RightClick(CharacterList(dlg).View());
        break;
    case Over::Items:
        RightClick(ItemList(dlg).View());
        break;
    default: // on the frame's left edge, beside the first button
        ClickAt(ButtonFrame(dlg), QPoint(2, ButtonFrame(dlg)->height() / 2), Qt::RightButton);
        break;
    }
}

class CommandPaths : public ::testing::Test
{
protected:
    CommandPaths() { WriteSampleInventory("vantry.dat"); }

    // Al\Bob\Sword chosen and the data modified: every button is enabled.
    static void EnableEverything(CMainDlg& dlg)
    {
        ClickRow(AccountList(dlg), 0);
        ClickRow(CharacterList(dlg), 0);
        ClickRow(ItemList(dlg), 0);
        dlg.SetModified(TRUE);
    }

    WorkingFolder m_folder;
};

TEST_F(CommandPaths, EveryButtonMenuEntryAndContextMenuEntryDeliversItsCommand)
{
    for (const CommandPath& path : kCommandPaths) {
        const std::string name = path.entry;
        CMainDlg dlg;
        RunInsideModal(dlg, [&] {
            EnableEverything(dlg);
            const std::function<void()> ways[] = {
                [&] {
                    ASSERT_TRUE(IsEnabled(dlg, path.command)) << name;
                    ClickControl(dlg, path.command);
                },
                [&] { ChooseMenuEntry(dlg.MenuBar(), path.menu, path.entry); },
                [&] {
                    PopupAnswer popup(path.contextEntry);
                    RightClickOver(dlg, path.popup);
                    EXPECT_TRUE(popup.Seen()) << name;
                },
            };
            const char* wayNames[] = {"button", "menu bar", "context menu"};
            for (int way = 0; way < 3; ++way) {
                if (way == 2 && path.popup == Over::Nowhere)
                    continue;
                BackOutOfModal shown;
                ways[way]();
                const std::string context = name + " from the " + wayNames[way];
                EXPECT_EQ(shown.Caption(), path.caption) << context;
                EXPECT_EQ(shown.FirstField(), path.field) << context;
                if (path.command == IDC_SAVE) {
                    EXPECT_FALSE(dlg.IsModified()) << context;
                    dlg.SetModified(TRUE);
                }
                EXPECT_TRUE(dlg.Window()->isVisible()) << context;
            }
        });
    }
}

TEST_F(CommandPaths, DisabledButtonsTakeNoClick)
{
    CMainDlg dlg;
    BackOutOfModal shown;
    RunInsideModal(dlg, [&] {
        const std::vector<UINT> enabled = EnabledButtons(dlg);
        for (UINT id = IDC_SAVE; id <= IDC_EXIT; ++id) {
            if (!IsEnabled(dlg, id))
                ClickControl(dlg, id);
        }
        EXPECT_EQ(EnabledButtons(dlg), enabled);
        EXPECT_EQ(AccountList(dlg).GetCount(), 3);
    });
    EXPECT_FALSE(shown.Seen()) << "a disabled button ran " << shown.Caption().toStdString();
}

TEST_F(CommandPaths, HoveringAButtonShowsItsTooltip)
{
    const std::pair<UINT, const char*> tooltips[] = {
        {IDC_NEW_ACCOUNT, "Create New Account"},
        {IDC_DELETE_ACCOUNTS, "Delete Account(s)"},
        {IDC_NEW_CHAR, "Create New Character"},
        {IDC_DELETE_CHARS, "Delete Character(s)"},
        {IDC_ADD_ITEM, "Add Item"},
        {IDC_REMOVE_ITEMS, "Remove Item(s)"},
        {IDC_VIEW_ITEM, "View/Edit Item Details"},
        {IDC_TRANSFER, "Transfer Item(s) To Another Character"},
        {IDC_SAVE, "Save Data"},
        {IDC_EXIT, "Exit Hoardwell"},
        {IDC_ABOUT, "About Hoardwell"},
        {IDC_SEARCH_ITEM, "Search Item"},
    };
    CMainDlg dlg;
    RunInsideModal(dlg, [&] {
        EnableEverything(dlg);
        for (const auto& [id, text] : tooltips) {
            Hover(dlg.GetDlgItem(id));
            EXPECT_TRUE(QTest::qWaitFor([text = text] {
                return QToolTip::isVisible() && QToolTip::text() == text;
            })) << text
                << " (showing: \"" << QToolTip::text().toStdString() << "\")";
        }
    });
}

} // namespace
