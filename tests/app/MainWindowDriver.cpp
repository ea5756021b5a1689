/*
 * Turns the steps of a test into mouse and key gestures on the real widgets, and reads back what
 * they show. The list accessors look a widget up by its object name at each call and hand it out
 * wrapped, with its selection just fetched; the row helpers turn a row number into a point to
 * click. Helpers that answer a dialog set up its script before the gesture that opens it.
 */
#include "MainWindowDriver.h"

#include "GuiTest.h"
#include "ResourceIds.h"
#include "UserInput.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

// Builds from the inside out, so that each part is complete before it is handed on. The ASSERT
// leaves only this function: a caller carries on after a failed save.
void WriteInventory(const char* path, const std::vector<AcctSpec>& accounts)
{
    VantryArray table;
    for (const auto& [name, chars] : accounts) {
        Acct acct(name.c_str());
        for (const auto& [charName, items] : chars) {
            Char c(charName.c_str());
            for (const auto& item : items)
                c.AddItem(Item(item.c_str(), "d"));
            acct.AddChar(c);
        }
        table.Add(&acct);
    }
    ASSERT_EQ(table.SaveData(path), 1);
}

void WriteSampleInventory(const char* path)
{
    WriteInventory(path, {{"Al", {{"Bob", {"Sword", "Shield", "Axe"}}, {"Cy", {}}}},
                          {"Bo", {}},
                          {"Cat", {{"Dan", {"Gem"}}}}});
}

void WriteLongSortInventory(const char* path)
{
    std::vector<AcctSpec> accounts;
    for (int a = 0, n = 0; a < 20; ++a) {
        std::vector<CharSpec> characters;
        for (int c = 0; c < 64; ++c) {
            std::vector<std::string> items;
            // 7919 and 153600 share no factor, so the remainder takes each value from 0 to 153599
            // once: n = 19 gives 150461, n = 20 gives 158380 - 153600 = 4780. The largest product
            // is about 1.2 billion, which fits a 32-bit int.
            for (int i = 0; i < 120; ++i, ++n)
                items.push_back("An item whose name starts the same way " +
                                std::to_string(n * 7919 % 153600));
            characters.push_back({"C" + std::to_string(a * 64 + c), items});
        }
        accounts.push_back({"A" + std::to_string(a), characters});
    }
    WriteInventory(path, accounts);
}

QStringList Rows(CListBox& list)
{
    QStringList rows;
    for (int i = 0; i < list.GetCount(); ++i)
        rows << list.View()->model()->index(i, 0).data().toString();
    return rows;
}

// The row must be at least partly in sight, as nothing here scrolls to it. In a viewport 100
// pixels wide, the middle of a row 300 wide would be x = 149, outside; the visible part gives x =
// 49.
QPoint RowCentre(CListBox& list, int row)
{
    ListBoxView* view = list.View();
    // The part of the row in sight: a row wider than the list reaches beyond it.
    const QRect rect =
        view->visualRect(view->model()->index(row, 0)).intersected(view->viewport()->rect());
    return view->viewport()->mapTo(view, rect.center());
}

void ClickRow(CListBox& list, int row, Qt::KeyboardModifiers modifiers)
{
    ClickAt(list.View(), RowCentre(list, row), Qt::LeftButton, modifiers);
}

void RightClickRow(CListBox& list, int row)
{
    ClickAt(list.View(), RowCentre(list, row), Qt::RightButton);
}

void DoubleClickRow(CListBox& list, int row, Qt::KeyboardModifiers modifiers)
{
    DoubleClickAt(list.View(), RowCentre(list, row), modifiers);
}

namespace
{

// A list box of the window by its object name, its selection fetched as it is now. The list
// box that reads it stays the same while the widget does, so that a test may keep it.
CMultiSelListBox& ListNamed(CMainDlg& dlg, const char* name)
{
    // One wrapper for each object name, kept between calls. When another window brings another
    // widget the wrapper is replaced, which ends the references handed out for the earlier one.
    static std::map<std::string, std::unique_ptr<CMultiSelListBox>> lists;
    auto* widget = dlg.Window()->findChild<ListBoxView*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    std::unique_ptr<CMultiSelListBox>& list = lists[name];
    if (!list || list->View() != widget) {
        list = std::make_unique<CMultiSelListBox>();
        list->Attach(widget, 0);
    }
    list->FetchSelection();
    return *list;
}

} // namespace

CMultiSelListBox& AccountList(CMainDlg& dlg)
{
    return ListNamed(dlg, "accountList");
}

CMultiSelListBox& CharacterList(CMainDlg& dlg)
{
    return ListNamed(dlg, "characterList");
}

CMultiSelListBox& ItemList(CMainDlg& dlg)
{
    return ListNamed(dlg, "itemList");
}

std::vector<UINT> EnabledButtons(CMainDlg& dlg)
{
    std::vector<UINT> enabled;
    // Counts on the button numbers running without a gap, each with a control behind it. The
    // result is in ascending order, which matters to callers that compare whole vectors.
    for (UINT id = IDC_SAVE; id <= IDC_EXIT; ++id) {
        if (IsEnabled(dlg, id))
            enabled.push_back(id);
    }
    return enabled;
}

bool IsEnabled(CMainDlg& dlg, UINT button)
{
    return dlg.GetDlgItem(button)->isEnabled();
}

void ChooseMenuCommand(CMainDlg& dlg, UINT command)
{
    for (QAction* popup : dlg.MenuBar()->actions()) {
        for (QAction* entry : popup->menu()->actions()) {
            if (!entry->isSeparator() && entry->data().toUInt() == command) {
                ChooseMenuEntry(dlg.MenuBar(), popup->text(), entry->text());
                return;
            }
        }
    }
    ADD_FAILURE() << "no menu entry for command " << command;
}

void RunCommand(CMainDlg& dlg, UINT command)
{
    if (IsEnabled(dlg, command))
        ClickControl(dlg, command);
    else
        ChooseMenuCommand(dlg, command);
}

void ChooseFile(CMainDlg& dlg, const QString& entry, const QString& caption,
                const QString& fileName)
{
    // Set up before the menu entry is chosen, because the dialog is answered while that choice is
    // still under way. Ctrl+A selects the old name, so that typing replaces it.
    DialogScript picker(caption, [&](QWidget* dialog) {
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(field, nullptr);
        PressKeyIn(field, Qt::Key_A, Qt::ControlModifier);
        TypeInto(field, fileName);
        PressKeyIn(field, Qt::Key_Return);
    });
    ASSERT_TRUE(ChooseMenuEntry(dlg.MenuBar(), "File", entry));
    ASSERT_TRUE(picker.Seen()) << caption.toStdString();
}

void CreateAccount(CMainDlg& dlg, const QString& name)
{
    DialogScript create("Create New Account", [&name](QWidget* dialog) {
        TypeText(dialog, name);
        ClickButton(dialog, "OK");
    });
    ClickControl(dlg, IDC_NEW_ACCOUNT);
    EXPECT_TRUE(create.Seen());
}

void TransferTo(QWidget* transferDialog, int accountRow, int characterRow)
{
    CListBox accounts, chars;
    accounts.Attach(transferDialog->findChild<QWidget*>(QStringLiteral("toAccountList")), 0);
    chars.Attach(transferDialog->findChild<QWidget*>(QStringLiteral("toCharacterList")), 0);
    // The account comes first: the character row is then located in the list as it stands after
    // that choice.
    ClickRow(accounts, accountRow);
    ClickRow(chars, characterRow);
    ClickButton(transferDialog, "OK");
}
