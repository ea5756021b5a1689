#include "MainWindowDriver.h"

#include "ResourceIds.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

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

QStringList Rows(CListBox& list)
{
    QStringList rows;
    for (int i = 0; i < list.GetCount(); ++i)
        rows << list.View()->model()->index(i, 0).data().toString();
    return rows;
}

namespace
{

void SendMouse(CListBox& list, int row, QEvent::Type type, Qt::KeyboardModifiers modifiers)
{
    ListBoxView* view = list.View();
    const QPoint at = view->visualRect(view->model()->index(row, 0)).center();
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, view->viewport()->mapToGlobal(at), Qt::LeftButton, held, modifiers);
    QApplication::sendEvent(view->viewport(), &event);
}

} // namespace

void ClickRow(CListBox& list, int row, Qt::KeyboardModifiers modifiers)
{
    SendMouse(list, row, QEvent::MouseButtonPress, modifiers);
    SendMouse(list, row, QEvent::MouseButtonRelease, modifiers);
}

void DoubleClickRow(CListBox& list, int row)
{
    ClickRow(list, row);
    SendMouse(list, row, QEvent::MouseButtonDblClick, Qt::NoModifier);
    SendMouse(list, row, QEvent::MouseButtonRelease, Qt::NoModifier);
}

std::vector<UINT> EnabledButtons(CMainDlg& dlg)
{
    std::vector<UINT> enabled;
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
