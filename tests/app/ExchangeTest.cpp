// Export and import from the File menu: the file dialog worked by typing a name, the
// question and the problems answered as a user answers them.

#include "Bytes.h"
#include "GuiTest.h"
#include "MainDlg.h"
#include "MainWindowDriver.h"
#include "ResourceIds.h"

#include <QMessageBox>

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Drives export and import through the main window and checks three things: what the message boxes
// say, what lands on disk and whether the window counts as modified. The fixture writes the sample
// inventory before a test body runs, so each CMainDlg built there starts from the same data.
// Message box answers are set up before the menu action that raises the boxes, since the boxes
// appear while that action runs. The checks sit in a lambda handed to RunInsideModal, so a failing
// ASSERT there leaves the lambda, not the test function.
class Exchange : public ::testing::Test
{
protected:
    Exchange() { WriteSampleInventory("vantry.dat"); }

    // Members are constructed before the constructor body runs, so the folder object exists by the
    // time the relative name "vantry.dat" is written.
    WorkingFolder m_folder;
};

// Binary mode keeps line ends as written, which the CSV comparison needs. A file that is missing
// gives an empty string, so it shows up as a mismatch with the expected content.
std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The sample's items are each described "d".
const char kSampleListing[] = "Al\n    Bob\n        Sword\n            d\n        Shield\n"
                              "            d\n        Axe\n            d\n    Cy\nBo\nCat\n"
                              "    Dan\n        Gem\n            d\n";

TEST_F(Exchange, ExportWritesTheWindowsInventoryInTheFormatOfTheName)
{
    CMainDlg dlg;
    RunInsideModal(dlg, [&] {
        // One answer for each of the three exports below; Seen() grows as boxes come, hence size 1
        // after the first.
        MessageBoxesInTurn written({QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok});
        ChooseFile(dlg, "Export\u2026", "Export", "listing.txt");
        EXPECT_EQ(Slurp("listing.txt"), kSampleListing);
        ASSERT_EQ(written.Seen().size(), 1);
        // The counts cover the whole sample: accounts Al, Bo, Cat; characters Bob, Cy, Dan; items
        // Sword, Shield, Axe, Gem.
        EXPECT_EQ(written.Seen()[0].text, "The inventory (3 accounts, 3 characters, 4 items) was "
                                          "written to \"listing.txt\".");
        EXPECT_EQ(written.Seen()[0].icon, QMessageBox::Information);
        ChooseFile(dlg, "Export\u2026", "Export", "sheet.csv");
        // Every row has four columns, whatever the depth: Cy has no items and Bo no characters, so
        // their rows end in empty, unquoted fields. Rows end in CR LF.
        EXPECT_EQ(Slurp("sheet.csv"),
                  "\"Account\",\"Character\",\"Item\",\"Description\"\r\n"
                  "\"Al\",\"Bob\",\"Sword\",\"d\"\r\n\"Al\",\"Bob\",\"Shield\",\"d\"\r\n"
                  "\"Al\",\"Bob\",\"Axe\",\"d\"\r\n\"Al\",\"Cy\",,\r\n\"Bo\",,,\r\n"
                  "\"Cat\",\"Dan\",\"Gem\",\"d\"\r\n");
        // A name without an extension is the JSON the file type asks for.
        ChooseFile(dlg, "Export\u2026", "Export", "everything");
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test; the rest of the JSON is left unchecked.
        EXPECT_EQ(Slurp("everything.json").rfind("{\"format\":\"hoardwell-inventory\"", 0), 0u)
            << Slurp("everything.json");
        EXPECT_FALSE(dlg.IsModified());
    });
}

TEST_F(Exchange, AnExportThatCannotBeWrittenSaysWhy)
{
    ASSERT_EQ(::symlink("/dev/full", "full.json"), 0); // every write: no space left
    CMainDlg dlg;
    RunInsideModal(dlg, [&] {
        // The file dialog asks before replacing the file there; then the export fails.
        MessageBoxesInTurn boxes({QMessageBox::Yes, QMessageBox::Ok});
        ChooseFile(dlg, "Export\u2026", "Export", "full.json");
        ASSERT_EQ(boxes.Seen().size(), 2);
        // The message names the link the user chose, not the device it leads to.
        EXPECT_EQ(boxes.Seen()[1].text,
                  "The inventory could not be written to \"full.json\": No space left on device.");
        EXPECT_EQ(boxes.Seen()[1].icon, QMessageBox::Critical);
    });
}

TEST_F(Exchange, AnExportNeverWritesOverTheDataFile)
{
    const Bytes inventory = ReadFileBytes("vantry.dat");
    CMainDlg dlg;
    RunInsideModal(dlg, [&] {
        // Yes agrees to the replacement, so the refusal that follows comes from the export itself
        // and not from a declined question.
        MessageBoxesInTurn boxes({QMessageBox::Yes, QMessageBox::Ok});
        ChooseFile(dlg, "Export\u2026", "Export", "vantry.dat");
        ASSERT_EQ(boxes.Seen().size(), 2);
        EXPECT_EQ(boxes.Seen()[1].text, "The inventory could not be written to \"vantry.dat\": "
                                        "it is the inventory's data file.");
    });
    EXPECT_EQ(ReadFileBytes("vantry.dat"), inventory);
}

TEST_F(Exchange, ImportReplacesOrMergesAfterAskingAndTheChangeIsSavedAsAlways)
{
    // "al" differs from the sample's "Al" only in case, which lets the cases tell a merge from a
    // replacement. The temporary stream closes at the end of this statement, so the file is
    // complete before the import.
    std::ofstream("more.json", std::ios::binary)
        << R"({"format":"hoardwell-inventory","version":1,"accounts":[)"
        << R"({"name":"al","characters":[{"name":"Eve","items":[)"
        << R"({"name":"Rope","description":"long"}]}]},{"name":"Zed","characters":[]}]})";
    struct Case {
        QMessageBox::StandardButton answer;
        QStringList accounts;
        QStringList charactersOfFirst;
        bool modified;
    };
    // Yes replaces and No merges. Merging takes "al" into the existing "Al", which keeps its
    // spelling and gains Eve after Bob and Cy; only Zed is added, giving four accounts.
    const Case cases[] = {
        {QMessageBox::Cancel, {"Al", "Bo", "Cat"}, {"Bob", "Cy"}, false},
        {QMessageBox::NoButton, {"Al", "Bo", "Cat"}, {"Bob", "Cy"}, false}, // Enter
        {QMessageBox::Yes, {"al", "Zed"}, {"Eve"}, true},
        {QMessageBox::No, {"Al", "Bo", "Cat", "Zed"}, {"Bob", "Cy", "Eve"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // Cases that change the inventory also save it, so without this the merge case would start
        // from the replaced accounts "al" and "Zed".
        WriteSampleInventory("vantry.dat");
        CMainDlg dlg;
        RunInsideModal(dlg, [&] {
            ClickRow(AccountList(dlg), 0);
            MessageBoxAnswer question(c.answer);
            ChooseFile(dlg, "Import\u2026", "Import", "more.json");
            ASSERT_TRUE(question.Seen().seen);
            EXPECT_EQ(question.Seen().text,
                      "\"more.json\" holds 2 accounts, 1 character, 1 item.\n\nReplace the "
                      "current inventory with it, or merge it into the current inventory?");
            EXPECT_EQ(question.Seen().caption, "Import");
            EXPECT_EQ(question.Seen().buttons,
                      QStringList({"Cancel", "Merge", "Replace Inventory"}));
            EXPECT_EQ(question.Seen().defaultButton, "Cancel");
            EXPECT_EQ(Rows(AccountList(dlg)), c.accounts);
            EXPECT_EQ(dlg.IsModified(), c.modified);
            // Leaves only the lambda; the loop goes on with the next case.
            if (!c.modified)
                return;
            // The row picked before the import must not stay selected, as the rows may now stand
            // for other accounts.
            EXPECT_EQ(AccountList(dlg).GetSelCount(), 0);
            EXPECT_TRUE(Rows(CharacterList(dlg)).isEmpty());
            ClickRow(AccountList(dlg), 0);
            EXPECT_EQ(Rows(CharacterList(dlg)), c.charactersOfFirst);
            ClickControl(dlg, IDC_SAVE);
            EXPECT_FALSE(dlg.IsModified());
            // Loading into a separate array checks what reached the disk, not what the window
            // holds.
            VantryArray saved;
            ASSERT_EQ(saved.LoadData("vantry.dat"), 1);
            EXPECT_EQ(saved.GetCount(), c.accounts.size());
        });
    }
}

TEST_F(Exchange, AnImportWithProblemsListsThemAndChangesNothing)
{
    std::ofstream("broken.json", std::ios::binary) << R"({"format":"hoardwell-inventory",)";
    // A problem of form and one of content, found in one pass and listed as the tool lists
    // them: the problem, then the warning, each with where its record begins.
    std::ofstream("mixed.json", std::ios::binary)
        << "{\"format\":\"hoardwell-inventory\",\"version\":1,\"accounts\":[{\"name\":\"Al\","
           "\"characters\":[\n{\"name\":\"Bob\",\"items\":[{\"name\":\"Sword\",\"description\":7},"
           "\n{\"name\":\" \",\"description\":\"d\"}]}]}]}";
    // Fine on its own; merged, its accounts and the sample's are more than the file holds.
    std::ofstream crowd("crowd.csv", std::ios::binary);
    crowd << "Account,Character,Item,Description\r\n";
    for (int a = 0; a < 253; ++a)
        crowd << "A" << a << ",,,\r\n";
    crowd.close();
    struct Case {
        const char* fileName;
        QMessageBox::StandardButton questionAnswer; // NoButton: no question comes
        QString problems;
    };
    const Case cases[] = {
        {"broken.json", QMessageBox::NoButton, "malformed JSON at line 1, column 33"},
        {"crowd.csv", QMessageBox::No, "256 accounts: the file holds at most 255"},
        {"mixed.json", QMessageBox::NoButton,
         "\n\naccount 1, character 1, item 1: \"description\" is not a text (at line 2, column "
         "54)\n\nOf the names it holds:\naccount 1 \"Al\", character 1 \"Bob\", item 2: the name "
         "is blank (at line 3, column 1)"},
        {"sample.txt", QMessageBox::NoButton, "its name ends neither in .json nor in .csv"},
        // Nothing that could keep the window waiting for ever: a pipe nobody writes to, a
        // device that never ends.
        {"pipe.csv", QMessageBox::NoButton, "it is not a regular file"},
        {"zero.json", QMessageBox::NoButton, "it is not a regular file"},
    };
    std::ofstream("sample.txt") << kSampleListing;
    ASSERT_EQ(::mkfifo("pipe.csv", 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", "zero.json"), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        CMainDlg dlg;
        RunInsideModal(dlg, [&] {
            ClickRow(AccountList(dlg), 0);
            QList<QMessageBox::StandardButton> answers{QMessageBox::Ok};
            if (c.questionAnswer != QMessageBox::NoButton)
                answers.prepend(c.questionAnswer);
            MessageBoxesInTurn boxes(answers);
            ChooseFile(dlg, "Import\u2026", "Import", c.fileName);
            ASSERT_EQ(boxes.Seen().size(), answers.size());
            const SeenMessageBox& problem = boxes.Seen().back();
            EXPECT_EQ(problem.caption, "Import");
            EXPECT_EQ(problem.icon, QMessageBox::Critical);
            EXPECT_TRUE(problem.text.contains(c.problems)) << problem.text.toStdString();
            EXPECT_EQ(Rows(AccountList(dlg)), QStringList({"Al", "Bo", "Cat"}));
            EXPECT_EQ(AccountList(dlg).GetCurSel(), 0);
            EXPECT_FALSE(dlg.IsModified());
        });
    }
}

// Names the windows never make but a data file can hold (here the same name in two cases,
// a name left blank) are imported with a word on each, before the choice and after a merge.
TEST_F(Exchange, AnImportTellsOfNamesTheSameOrBlankAndAMergeOfWhereTheyWent)
{
    std::ofstream("same.csv", std::ios::binary)
        << "Account,Character,Item,Description\r\nZed,Eve,,\r\nYan,EVE,,\r\nYan,Ivy,\" \",\r\n";
    CMainDlg dlg;
    RunInsideModal(dlg, [&] {
        MessageBoxesInTurn boxes({QMessageBox::No, QMessageBox::Ok});
        ChooseFile(dlg, "Import\u2026", "Import", "same.csv");
        ASSERT_EQ(boxes.Seen().size(), 2);
        EXPECT_EQ(boxes.Seen()[0].text,
                  "\"same.csv\" holds 2 accounts, 3 characters, 1 item.\n\nOf the names it "
                  "holds:\ncharacter \"EVE\" of account \"Yan\" has the same name as character "
                  "\"Eve\" of account \"Zed\" (at line 3)\naccount 2 \"Yan\", character 2 \"Ivy\", item 1: "
                  "the name is blank (at line 4)\n\n"
                  "Replace the current inventory with it, or merge it into the current "
                  "inventory?");
        const SeenMessageBox& merged = boxes.Seen()[1];
        EXPECT_EQ(merged.icon, QMessageBox::Information);
        EXPECT_TRUE(merged.text.startsWith("\"same.csv\" was merged into the inventory."))
            << merged.text.toStdString();
        EXPECT_TRUE(merged.text.contains("character \"EVE\" of account \"Yan\" has the same name"))
            << merged.text.toStdString();
        EXPECT_EQ(Rows(AccountList(dlg)), QStringList({"Al", "Bo", "Cat", "Zed", "Yan"}));
        EXPECT_TRUE(dlg.IsModified());
    });
}

} // namespace
