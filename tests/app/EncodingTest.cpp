// Names stored by other programs in an 8-bit code page (shown as Windows-1252) beside
// names typed here (UTF-8): each name shows as itself wherever names are put together,
// columns count characters as shown, and names that show the same are the same name.

#include "GuiTest.h"
#include "MainWindowDriver.h"
#include "ResourceIds.h"

#include <QLineEdit>
#include <QMessageBox>

#include <gtest/gtest.h>

namespace
{

const char kCafe8Bit[] = "Caf\xE9"; // Windows-1252
const char kEpeeUtf8[] = "\xC3\x89p\xC3\xA9"
                         "e"; // "Épée" in UTF-8

class Encoding : public ::testing::Test
{
protected:
    Encoding()
    {
        WriteInventory(
            "vantry.dat",
            {{kCafe8Bit, {{"Bob", {std::string(kEpeeUtf8) + " sword", "Caf\xE9 sword"}}}},
             {kEpeeUtf8, {{"Zoe", {"Axe"}}}}});
    }

    // Runs a search for keyword (descriptions off) and answers the rows it lists.
    static QStringList SearchRows(CMainDlg& dlg, const QString& keyword)
    {
        QStringList rows;
        DialogScript search("Search Item", [&](QWidget* d) {
            auto* field = d->findChild<QLineEdit*>(QStringLiteral("keywordField"));
            PressKeyIn(field, Qt::Key_A, Qt::ControlModifier);
            TypeText(d, keyword);
            PressKey(d, Qt::Key_Return);
            CListBox results;
            results.Attach(d->findChild<QWidget*>(QStringLiteral("hitList")), IDC_SEARCH_RESULTS);
            rows = Rows(results);
            ClickButton(d, "Cancel");
        });
        ClickControl(dlg, IDC_SEARCH_ITEM);
        EXPECT_TRUE(search.Seen());
        return rows;
    }

    WorkingFolder m_folder;
};

TEST_F(Encoding, EachNameInAResultRowShowsAsItselfAndColumnsCountCharacters)
{
    CMainDlg dlg;
    RunInsideModal(dlg, [&] {
        EXPECT_EQ(Rows(AccountList(dlg)), (QStringList{"Café", "Épée"}));
        const QStringList rows = SearchRows(dlg, "sword");
        ASSERT_EQ(rows.size(), 4);
        EXPECT_EQ(rows[0], " Café                Bob                 Épée sword          ");
        EXPECT_EQ(rows[1], " Café                Bob                 Café sword          ");
    });
}

TEST_F(Encoding, ATypedKeywordFindsTheSameTextStoredIn8Bits)
{
    CMainDlg dlg;
    RunInsideModal(dlg, [&] {
        const QStringList rows = SearchRows(dlg, "café");
        ASSERT_EQ(rows.size(), 3) << rows.join('\n').toStdString();
        EXPECT_EQ(rows[0], " Café                Bob                 Café sword          ");
        EXPECT_EQ(rows[2], "Found 1 items match keyword \"café\"");
        EXPECT_EQ(SearchRows(dlg, "épée").size(), 2) << "only A to Z fold";
        EXPECT_EQ(SearchRows(dlg, "Épée").size(), 3);
    });
}

void NewAccountNamed(CMainDlg& dlg, const QString& name)
{
    DialogScript account("Create New Account", [&](QWidget* d) {
        TypeInto(d->findChild<QLineEdit*>(QStringLiteral("nameField")), name);
        ClickButton(d, "OK");
    });
    RunCommand(dlg, IDC_NEW_ACCOUNT);
    EXPECT_TRUE(account.Seen());
}

TEST_F(Encoding, ATypedNameThatShowsAsAStoredOneInAnyCaseIsTaken)
{
    CMainDlg dlg;
    RunInsideModal(dlg, [&] {
        // Every letter folds, beyond ASCII too, and the 8-bit name reads as it shows.
        for (const QString& typed : {QStringLiteral("café"), QStringLiteral("CAFÉ"),
                                     QStringLiteral("ÉPÉE")}) {
            MessageBoxAnswer told(QMessageBox::Ok);
            NewAccountNamed(dlg, typed);
            EXPECT_EQ(told.Seen().text, "Account \"" + typed + "\" already exists.");
        }
        NewAccountNamed(dlg, "Cafés");
        EXPECT_EQ(Rows(AccountList(dlg)), (QStringList{"Café", "Épée", "Cafés"}));
    });
}

TEST_F(Encoding, AConfirmationListsEachNameAsItself)
{
    CMainDlg dlg;
    MessageBoxAnswer confirm(QMessageBox::No);
    RunInsideModal(dlg, [&] {
        ClickRow(AccountList(dlg), 0);
        ClickRow(AccountList(dlg), 1, Qt::ControlModifier);
        RunCommand(dlg, IDC_DELETE_ACCOUNTS);
    });
    EXPECT_EQ(confirm.Seen().text, "Deleting accounts:\n\nCafé\nÉpée\n\nAre you sure?");
}

} // namespace
