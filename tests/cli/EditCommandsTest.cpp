// hoardwell's editing commands, run as a process: each one's change, its refusals with the
// window's reasons, the lock, the backup and --dry-run.

#include "Backups.h"
#include "Bytes.h"
#include "InstanceLock.h"
#include "TempDir.h"
#include "ToolRun.h"
#include "VantryArray.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace
{

// Runs the tool as a separate process on an inventory in a temporary folder, and judges it by exit
// status, printed text, the bytes of vantry.dat and the backups. WriteSample stores the starting
// inventory through VantryArray, Run passes a command line to the tool, and a later listing or
// LoadData shows what was really stored. The statuses expected are 0 for success, 1 for an
// incomplete command line, 2 for a refusal and 3 when the lock is held elsewhere.
class EditCommands : public ::testing::Test
{
protected:
    // Al (Bob: Sword, Shield; Cy, full), an 8-bit "Caf\xE9" account with Dee.
    void WriteSample()
    {
        VantryArray table;
        Acct al("Al");
        Char bob("Bob");
        bob.AddItem(Item("Sword", "sharp"));
        bob.AddItem(Item("Shield"));
        al.AddChar(bob);
        Char cy("Cy");
        // Cy gets kMaxItems gems, 128 by the delete case's message. Moving one more to Cy is
        // refused with room for 0, while add still makes #129.
        for (int i = 0; i < Char::kMaxItems; ++i)
            cy.AddItem(Item("gem"));
        al.AddChar(cy);
        // The name is stored with é as the single byte E9; the tool takes and prints it as the two
        // UTF-8 bytes C3 A9.
        Acct cafe("Caf\xE9");
        cafe.AddChar(Char("Dee"));
        for (Acct* acct : {&al, &cafe})
            table.Add(acct);
        ASSERT_EQ(table.SaveData(m_dir.File("vantry.dat").c_str()), 1);
    }

    // The shell text in before is run ahead of the tool, for instance to create a file that the
    // arguments then redirect from.
    Result Run(const std::string& arguments, const std::string& before = "") const
    {
        return RunTool(m_dir, arguments, before);
    }

    size_t BackupCount() const
    {
        return backups::List(m_dir.File("vantry.dat").c_str()).size();
    }

    TempDir m_dir;
};

TEST_F(EditCommands, EachChangesWhatItSaysOrRefusesWithTheWindowsReason)
{
    struct Case {
        // Goes through a shell, hence the quotes: an unquoted #2 would start a shell comment, and
        // blanks or an empty name would be lost.
        const char* arguments;
        int status;
        const char* said; // on standard output when 0, standard error else
        // Null when the status and message are enough; listed is then null too and no second run
        // is made.
        const char* check; // a listing afterwards
        const char* listed;
    };
    // The rows don't build on one another, as the sample is rewritten for each. They fix these
    // rules: names are trimmed and compared without regard to case, É included; a character name
    // must be unique across accounts, so DEE is refused in Al because Dee is in Café; an item is
    // given by name or by a number counted from 1; and a rename may change only the case of its
    // own name, as Al to AL does.
    const Case cases[] = {
        {"new-account ' Zed '", 0, "created account \"Zed\"\n", "list", "Al\nCaf\xC3\xA9\nZed\n"},
        {"new-account AL", 2, "Account \"AL\" already exists.", nullptr, nullptr},
        {"new-account 'CAF\xC3\x89'", 2, "Account \"CAF\xC3\x89\" already exists.", nullptr,
         nullptr},
        {"new-account '  '", 2, "the name is blank", nullptr, nullptr},
        {"new-character caf\xC3\xA9 Eve", 0, "created character \"Eve\" in account \"Caf\xC3\xA9\"\n",
         "list Caf\xC3\xA9", "Dee\nEve\n"},
        {"new-character Al DEE", 2, "Character \"DEE\" already exists in account \"Caf\xC3\xA9\"",
         nullptr, nullptr},
        {"new-character Nobody Eve", 2, "no account named \"Nobody\"", nullptr, nullptr},
        {"add al bob Bow --desc ' long '", 0, "added item \"Bow\" to Al\\Bob as #3\n",
         "list Al Bob", "Sword\nShield\nBow\n"},
        {"add Al Cy gem", 0, "added item \"gem\" to Al\\Cy as #129\n", nullptr, nullptr},
        {"add Al Bob ''", 2, "the name is blank", nullptr, nullptr},
        {"edit Al Bob '#2' --name Buckler", 0, "edited item \"Shield\" (#2) of Al\\Bob\n",
         "list Al Bob", "Sword\nBuckler\n"},
        {"edit Al Bob sword --desc ''", 0, "edited item \"Sword\" (#1) of Al\\Bob\n", nullptr,
         nullptr},
        {"edit Al Bob '#3' --name X", 2, "character \"Bob\" has no item #3", nullptr, nullptr},
        {"edit Al Bob Sword", 1, "say --name, --desc or both", nullptr, nullptr},
        {"remove Al Bob SWORD", 0, "removed item \"Sword\" (#1) from Al\\Bob\n", "list Al Bob",
         "Shield\n"},
        {"duplicate Al Bob Shield", 0, "duplicated item \"Shield\" of Al\\Bob as #3\n",
         "list Al Bob", "Sword\nShield\nShield\n"},
        {"move Al Bob Sword --to Caf\xC3\xA9 dee", 0,
         "moved item \"Sword\" from Al\\Bob to Caf\xC3\xA9\\Dee\n", "list Caf\xC3\xA9 Dee",
         "Sword\n"},
        {"move Al Bob Sword --to Al Cy", 2,
         "\"Cy\" has room for 0 more item(s); 1 were to move to it.", nullptr, nullptr},
        {"move Al Bob Sword --to Al Bob", 2, "the item is in Al\\Bob already", nullptr, nullptr},
        {"rename Al --to Alf", 0, "renamed account \"Al\" to \"Alf\"\n", "list", "Alf\nCaf\xC3\xA9\n"},
        {"rename Al --to AL", 0, "renamed account \"Al\" to \"AL\"\n", nullptr, nullptr},
        {"rename Al --to 'caf\xC3\xA9'", 2, "Account \"caf\xC3\xA9\" already exists.", nullptr,
         nullptr},
        {"rename Al Bob --to dee", 2, "Character \"dee\" already exists in account \"Caf\xC3\xA9\"",
         nullptr, nullptr},
        {"rename Al Bob --to Bo", 0, "renamed character \"Bob\" to \"Bo\"\n", "list Al", "Bo\nCy\n"},
        {"delete Al Cy", 0, "deleted character Al\\Cy with 128 item(s)\n", "list Al", "Bob\n"},
        {"delete caf\xC3\xA9", 0, "deleted account \"Caf\xC3\xA9\" with 1 character(s)\n", "list",
         "Al\n"},
    };
    for (const Case& c : cases) {
        WriteSample();
        // Cleared after the sample is written, so the single backup expected below can only come
        // from the command under test.
        std::filesystem::remove_all(m_dir.File("backups"));
        const Bytes before = ReadFileBytes(m_dir.File("vantry.dat"));
        const Result result = Run(c.arguments);
        EXPECT_EQ(result.status, c.status) << c.arguments << ": " << result.err;
        if (c.status == 0) {
            // Success output must match to the last character, while a refusal only has to contain
            // its reason, as standard error may hold more around it.
            EXPECT_EQ(result.out, c.said) << c.arguments;
            const std::vector<backups::Entry> kept = backups::List(m_dir.File("vantry.dat").c_str());
            // Must stop the test on failure, since front() on an empty list is undefined.
            ASSERT_EQ(kept.size(), 1u) << c.arguments << ": the file replaced is kept";
            EXPECT_EQ(ReadFileBytes(kept.front().path), before) << c.arguments;
        } else {
            EXPECT_NE(result.err.find(c.said), std::string::npos) << c.arguments << ": "
                                                                  << result.err;
            EXPECT_EQ(ReadFileBytes(m_dir.File("vantry.dat")), before)
                << c.arguments << ": nothing is written";
        }
        if (c.check) {
            // The listing is a new process that reads the file again, so it shows what was saved
            // and not just what the command claimed.
            EXPECT_EQ(Run(c.check).out, c.listed) << c.arguments;
        }
    }
}

TEST_F(EditCommands, DryRunWritesNothingAndTheLockKeepsThemOut)
{
    WriteSample();
    const Bytes before = ReadFileBytes(m_dir.File("vantry.dat"));
    const Result dry = Run("new-account Zed --dry-run");
    EXPECT_EQ(dry.status, 0) << dry.err;
    EXPECT_EQ(dry.out, "would have created account \"Zed\"; nothing was written\n");
    EXPECT_EQ(ReadFileBytes(m_dir.File("vantry.dat")), before);
    // Checks that --dry-run still goes through the duplicate-name test and doesn't just report
    // success.
    EXPECT_EQ(Run("new-account AL --dry-run").status, 2) << "a dry run is refused alike";

    // Taken after the dry runs and held by the test's own process until the test ends, so the tool
    // meets a lock owned by another process.
    InstanceLock running; // as a running Hoardwin holds it
    ASSERT_EQ(running.Acquire(m_dir.File("vantry.dat")), InstanceLock::Outcome::held);
    // These commands would succeed on the sample if the lock were free, so status 3 can come only
    // from the lock.
    for (const char* edit : {"new-account Zed", "add Al Bob Bow", "delete Al",
                             "rename Al --to Alf", "duplicate Al Bob Sword"}) {
        const Result refused = Run(edit);
        EXPECT_EQ(refused.status, 3) << edit;
        EXPECT_NE(refused.err.find("in use by a running Hoardwell"), std::string::npos)
            << refused.err;
    }
    EXPECT_EQ(ReadFileBytes(m_dir.File("vantry.dat")), before);
}

TEST_F(EditCommands, TheFirstEditInAnEmptyFolderMakesTheFileAndAPrintedNameIsFoundAgain)
{
    // No sample has been written yet, so the command starts without a vantry.dat and has to create
    // it.
    const Result made = Run("new-account Guild");
    EXPECT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(Run("list").out, "Guild\n");
    EXPECT_EQ(BackupCount(), 0u) << "an empty file has nothing to keep";

    // "Caf\xE9" stored by another program prints as "Café", and "Café" finds it again.
    WriteSample();
    const std::string printed = Run("list").out;
    ASSERT_EQ(printed, "Al\nCaf\xC3\xA9\n");
    const Result found = Run("list 'Caf\xC3\xA9'");
    EXPECT_EQ(found.status, 0) << found.err;
    EXPECT_EQ(found.out, "Dee\n");
    // The escapes spell CAF and then É as C3 89, so this finds the stored E9 across both encoding
    // and case.
    EXPECT_EQ(Run("list '\x43\x41\x46\xC3\x89'").out, "Dee\n") << "CAFÉ";
}

TEST_F(EditCommands, ADescriptionComesFromStandardInput)
{
    WriteSample();
    // The lone - makes --desc read standard input. The doubled backslashes leave \n for the
    // shell's printf, which turns it into line breaks in desc.txt.
    const Result added = Run("add Al Bob Bow --desc - < desc.txt",
                             "printf '  a bow\\nof yew  \\n' > desc.txt && ");
    EXPECT_EQ(added.status, 0) << added.err;
    VantryArray table;
    ASSERT_EQ(table.LoadData(m_dir.File("vantry.dat").c_str()), 1);
    // Index 2 is Bow, after Sword and Shield. Outer blanks and the final line break are trimmed,
    // while the break inside the text stays.
    EXPECT_EQ(table[0]->GetSingleChar(0)->GetSingleItem(2)->GetDesc().Bytes(), "a bow\nof yew");
}

} // namespace
