#include "DialogTemplate.h"
#include "GuiTest.h"
#include "HelpWindows.h"
#include "MainDlg.h"
#include "MainWindowDriver.h"
#include "ResourceIds.h"
#include "UserInput.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTableWidget>
#include <QTextBrowser>

#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <utility>

namespace
{

QWidget* ShownWindow(const QString& title)
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->windowTitle() == title)
            return window;
    }
    return nullptr;
}

QWidget* OpenFromHelpMenu(CMainDlg& dlg, const QString& entry, const QString& title)
{
    if (!ChooseMenuEntry(dlg.MenuBar(), "Help", entry))
        return nullptr;
    Eventually([&] { return ShownWindow(title) && ShownWindow(title)->isActiveWindow(); });
    return ShownWindow(title);
}

// Every key the menus show, with the entry's words, and every key of the window's key table
// is in the table; Escape closes it and the menu brings the same window back.
TEST(Help, KeyboardShortcutsListEveryKeyOfTheMenusAndOfTheKeyTable)
{
    WorkingFolder folder;
    WriteSampleInventory("vantry.dat");
    CMainDlg dlg;
    RunInsideModal(dlg, [&] {
        QWidget* window = OpenFromHelpMenu(dlg, "Keyboard Shortcuts", "Keyboard Shortcuts");
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isWindow());
        auto* table = window->findChild<QTableWidget*>(QStringLiteral("shortcutTable"));
        ASSERT_NE(table, nullptr);
        std::set<std::pair<QString, QString>> shown; // keys, command
        std::set<QString> keys;
        for (int row = 0; row < table->rowCount(); ++row) {
            shown.insert({table->item(row, 0)->text(), table->item(row, 1)->text()});
            keys.insert(table->item(row, 0)->text());
            EXPECT_FALSE(table->item(row, 1)->text().isEmpty()) << "row " << row;
        }
        int menuKeys = 0;
        for (QAction* popup : dlg.MenuBar()->actions()) {
            for (QAction* entry : popup->menu()->actions()) {
                const QString text = entry->text();
                if (!text.contains('\t'))
                    continue;
                ++menuKeys;
                QString words = text.section('\t', 0, 0).remove('&');
                words.remove(QStringLiteral("\u2026")).remove(QStringLiteral("..."));
                EXPECT_EQ(shown.count({text.section('\t', 1), words}), 1u) << text.toStdString();
            }
        }
        EXPECT_GT(menuKeys, 10);
        for (const AcceleratorEntry& key : FindAcceleratorTemplate(IDR_MAINKEYS).entries)
            EXPECT_EQ(keys.count(QString::fromStdString(key.keys)), 1u) << key.keys;

        PressKey(table, Qt::Key_Escape);
        EXPECT_TRUE(Eventually([&] { return !window->isVisible(); }));
        EXPECT_EQ(OpenFromHelpMenu(dlg, "Keyboard Shortcuts", "Keyboard Shortcuts"), window);
    });
}

// The guide tells where this window's data folder is, as it is named, whatever it holds.
TEST(Help, TheGuideTellsWhereTheDataFolderIs)
{
    WorkingFolder folder;
    const std::filesystem::path odd = std::filesystem::current_path() / "R&D <saves>";
    std::filesystem::create_directory(odd);
    std::filesystem::current_path(odd);
    WriteSampleInventory("vantry.dat");
    CMainDlg dlg;
    RunInsideModal(dlg, [&] {
        QWidget* window = OpenFromHelpMenu(dlg, "Hoardwell Help", "Hoardwell Help");
        ASSERT_NE(window, nullptr);
        auto* text = window->findChild<QTextBrowser*>(QStringLiteral("guideText"));
        ASSERT_NE(text, nullptr);
        const QString guide = text->toPlainText();
        EXPECT_TRUE(guide.contains(QString::fromStdString(odd.string()))) << guide.toStdString();
        for (const char* topic : {"Accounts", "Characters", "Items", "Transfer To", "Search Item",
                                  "Restore from Backup", "backups", "vantry.dat"})
            EXPECT_TRUE(guide.contains(topic)) << topic;
        window->close();
    });
}

} // namespace
