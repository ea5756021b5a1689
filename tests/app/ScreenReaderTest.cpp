// What a screen reader reads beyond the main window: All Items as a window of its own with
// every button named, the search dialog's hits as "account, character, item" with no line
// of dashes among them, and Transfer's paths with their labels.

#include "BrowseWindow.h"
#include "GuiTest.h"
#include "ListBox.h"
#include "MainDlg.h"
#include "MainWindowDriver.h"
#include "ResourceIds.h"
#include "UserInput.h"

#include <QAccessible>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace
{

QAccessibleInterface* Read(QWidget* widget)
{
    return QAccessible::queryAccessibleInterface(widget);
}

QString Name(QWidget* widget)
{
    return Read(widget)->text(QAccessible::Name);
}

// The names of a list's children, as a screen reader walks them.
QStringList ChildNames(QWidget* list)
{
    QAccessibleInterface* read = Read(list);
    QStringList names;
    for (int i = 0; i < read->childCount(); ++i)
        names << read->child(i)->text(QAccessible::Name);
    return names;
}

class ScreenReader : public ::testing::Test
{
protected:
    ScreenReader() { WriteSampleInventory("vantry.dat"); }

    WorkingFolder m_folder;
};

TEST_F(ScreenReader, AllItemsIsAWindowWithItsTitleAndEveryButtonNamed)
{
    CMainDlg dlg;
    RunInsideModal(dlg, [&] {
        ASSERT_TRUE(ChooseMenuEntry(dlg.MenuBar(), "Items", "All Items\u2026"));
        BrowseWindow* browse = dlg.GetBrowseWindow();
        ASSERT_NE(browse, nullptr);
        ASSERT_TRUE(Eventually([&] { return browse->isActiveWindow(); }));
        EXPECT_EQ(Read(browse)->role(), QAccessible::Window);
        EXPECT_EQ(Name(browse), "All Items");
        auto* filter = browse->findChild<QLineEdit*>(QStringLiteral("filter"));
        ASSERT_NE(filter, nullptr);
        TypeText(browse, QStringLiteral("Sw"));
        const QList<QAbstractButton*> buttons = browse->findChildren<QAbstractButton*>();
        ASSERT_FALSE(buttons.isEmpty());
        bool sawClear = false;
        for (QAbstractButton* button : buttons) {
            if (!button->isVisible() || button->size().isEmpty())
                continue; // the table's corner, with no row numbers beside it
            EXPECT_FALSE(Name(button).trimmed().isEmpty()) << button->metaObject()->className();
            sawClear = sawClear || Name(button) == "Clear Filter";
        }
        EXPECT_TRUE(sawClear) << "the filter's clear button is named";
    });
}

TEST_F(ScreenReader, SearchHitsReadAsAccountCharacterItemAndTheSeparatorIsNoRow)
{
    CMainDlg dlg;
    RunInsideModal(dlg, [&] {
        DialogScript search("Search Item", [](QWidget* d) {
            TypeText(d, QStringLiteral("Sword"));
            ClickButton(d, "Search");
            QWidget* hits = d->findChild<ListBoxView*>(QStringLiteral("hitList"));
            ASSERT_NE(hits, nullptr);
            EXPECT_EQ(ChildNames(hits),
                      QStringList({"Al, Bob, Sword", "Found 1 items match keyword \"Sword\""}));
            QAccessibleInterface* list = Read(hits);
            EXPECT_EQ(list->indexOfChild(list->child(1)), 1);
            ClickButton(d, "Cancel");
        });
        ClickControl(dlg, IDC_SEARCH_ITEM);
        EXPECT_TRUE(search.Seen());
    });
}

TEST_F(ScreenReader, TransferReadsEachPathWithItsLabel)
{
    CMainDlg dlg;
    RunInsideModal(dlg, [&] {
        ClickRow(AccountList(dlg), 0);
        ClickRow(CharacterList(dlg), 0);
        ClickRow(ItemList(dlg), 0);
        DialogScript transfer("Transfer Items", [](QWidget* d) {
            QWidget* from = d->findChild<QWidget*>(QStringLiteral("fromPath"));
            QWidget* to = d->findChild<QWidget*>(QStringLiteral("toPath"));
            EXPECT_EQ(Name(from), "From: Al\\Bob");
            EXPECT_EQ(Name(to).trimmed(), "To:");
            CListBox accounts;
            accounts.Attach(d->findChild<ListBoxView*>(QStringLiteral("toAccountList")), 0);
            ClickRow(accounts, 2);
            EXPECT_EQ(Name(to), "To: Cat\\");
            CListBox characters;
            characters.Attach(d->findChild<ListBoxView*>(QStringLiteral("toCharacterList")), 0);
            ClickRow(characters, 0);
            EXPECT_EQ(Name(to), "To: Cat\\Dan");
            ClickButton(d, "Cancel");
        });
        RunCommand(dlg, IDC_TRANSFER);
        EXPECT_TRUE(transfer.Seen());
    });
}

} // namespace
