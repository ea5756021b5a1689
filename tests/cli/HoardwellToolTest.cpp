// hoardwell run as a process, on data files made for each case: what it prints, where, and
// its exit status.

#include "Backups.h"
#include "Bytes.h"
#include "ChildProcess.h"
#include "InstanceLock.h"
#include "TempDir.h"
#include "ToolRun.h"
#include "VantryArray.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

// Runs the command-line tool against a small inventory written afresh for each test, then compares
// its exit status, standard output, standard error and the bytes of the files it touched. The
// constructor saves vantry.dat into a temporary folder, Run starts the tool there, and the derived
// fixtures add an export file or a text writer. Across the tests the statuses are 0 for success, 1
// for wrong usage or a search without hits, 2 for a failure and 3 for a data file in use. Tests
// that need other contents save a table of their own first, some of them over vantry.dat.
class HoardwellTool : public ::testing::Test
{
protected:
    // The base data file exists before a derived fixture's constructor or a test body runs. A
    // failed save is reported with EXPECT, because ASSERT expands to a return of a void
    // expression, which a constructor cannot hold.
    HoardwellTool()
    {
        // Al (Bob: Sword, "Long Sword" described), an 8-bit "Caf\xE9" account with
        // Épée, and an empty account.
        VantryArray table;
        // Bob's three items tell the search options apart: two have "sword" in the name in
        // capitalised form, and Shield has it in the description alone. Changing a name or a
        // description here changes the expected rows, the counts of check and the place where its
        // truncated file ends.
        Acct al("Al");
        Char bob("Bob");
        bob.AddItem(Item("Sword"));
        bob.AddItem(Item("Long Sword", "a blade of old"));
        bob.AddItem(Item("Shield", "stops a sword"));
        al.AddChar(bob);
        Acct cafe("Caf\xE9");
        Char dee("Dee");
        // The last letter of the first word is written as \x65 because a hex escape takes as many
        // hex digits as follow it: "\xA9e" would be read as one escape too large for a char.
        dee.AddItem(Item("\xC3\x89p\xC3\xA9\x65 sword"));
        cafe.AddChar(dee);
        Acct empty("Empty");
        // The order of adding is the order in which list, search and export are expected to give
        // the accounts. The records are locals that live until after SaveData.
        for (Acct* acct : {&al, &cafe, &empty})
            table.Add(acct);
        EXPECT_EQ(table.SaveData(m_dir.File("vantry.dat").c_str()), 1);
    }

    // The arguments are shell text, so a case quotes a keyword with blanks itself. What is passed
    // in before stands in front of the command and must bring its own ending: "LC_ALL=C " with a
    // blank for a variable, "ulimit -t 20; " with a semicolon for a command.
    Result Run(const std::string& arguments, const std::string& before = "") const
    {
        return RunTool(m_dir, arguments, before);
    }

    // Relative names in the tool's arguments and the paths from File lead to the same files: "-o
    // list.csv" is read back as File("list.csv"). Without --file the tool works on vantry.dat in
    // this folder.
    TempDir m_dir;
};

TEST_F(HoardwellTool, ListsAccountsCharactersAndItemsMatchedWithoutCase)
{
    // The output must match in full, while errPart need only occur in the error text. An empty
    // errPart is found at position 0 of whatever was printed, so those rows put no condition on
    // standard error.
    struct Case {
        const char* arguments;
        int status;
        const char* out;
        const char* errPart;
    };
    // An existing account without characters gives empty output and status 0, whereas an unknown
    // name gives status 2 and a message. That difference lets a script tell "nothing there" from
    // "no such thing".
    const Case cases[] = {
        {"list", 0, "Al\nCaf\xC3\xA9\nEmpty\n", ""},
        {"list al", 0, "Bob\n", ""},
        {"list AL bOB", 0, "Sword\nLong Sword\nShield\n", ""},
        {"list Empty", 0, "", ""},
        {"list Nobody", 2, "", "no account named \"Nobody\""},
        {"list Al Nobody", 2, "", "has no character named \"Nobody\""},
        {"--file elsewhere.dat list", 2, "", "elsewhere.dat: no such data file"},
    };
    for (const Case& c : cases) {
        const Result result = Run(c.arguments);
        EXPECT_EQ(result.status, c.status) << c.arguments;
        EXPECT_EQ(result.out, c.out) << c.arguments;
        EXPECT_NE(result.err.find(c.errPart), std::string::npos)
            << c.arguments << ": " << result.err;
    }
    // Opening for reading does not create the file, so this check cannot itself produce what it
    // looks for.
    EXPECT_FALSE(std::ifstream(m_dir.File("elsewhere.dat")).good()) << "reading creates nothing";
}

TEST_F(HoardwellTool, SearchesAsTheSearchDialogDoesAndExitsOneWhenNothingIsFound)
{
    struct Case {
        const char* arguments;
        const char* out;
    };
    // Each option changes the hits in a way the fixture makes visible. "sword" finds three names;
    // --case drops "Sword" and "Long Sword" and leaves the lower-case one; --desc adds Shield,
    // which "stops a sword". "old" occurs in one description, so it finds nothing until --desc is
    // given. The blanks around "  SWORD " do not count.
    const Case cases[] = {
        {"search sword", "Al\tBob\tSword\nAl\tBob\tLong Sword\n"
                         "Caf\xC3\xA9\tDee\t\xC3\x89p\xC3\xA9\x65 sword\n"},
        {"search '  SWORD '", "Al\tBob\tSword\nAl\tBob\tLong Sword\n"
                              "Caf\xC3\xA9\tDee\t\xC3\x89p\xC3\xA9\x65 sword\n"},
        {"search sword --case", "Caf\xC3\xA9\tDee\t\xC3\x89p\xC3\xA9\x65 sword\n"},
        {"search sword --desc", "Al\tBob\tSword\nAl\tBob\tLong Sword\nAl\tBob\tShield\n"
                                "Caf\xC3\xA9\tDee\t\xC3\x89p\xC3\xA9\x65 sword\n"},
        {"search old --desc", "Al\tBob\tLong Sword\n"},
        {"search old", ""},
        {"search old --format json", "[]\n"},
        {"search '\xC3\x89p\xC3\xA9\x65'", "Caf\xC3\xA9\tDee\t\xC3\x89p\xC3\xA9\x65 sword\n"},
    };
    for (const Case& c : cases) {
        const Result result = Run(c.arguments);
        // As grep: 0 with hits, 1 with none, so that a script can tell without the output.
        EXPECT_EQ(result.status, *c.out && std::string(c.out) != "[]\n" ? 0 : 1)
            << c.arguments << ": " << result.err;
        EXPECT_EQ(result.out, c.out) << c.arguments;
    }
    // A keyword of blanks shares status 1 with a search that found nothing, while a missing data
    // file gives 2.
    EXPECT_EQ(Run("search '  '").status, 1) << "a blank keyword is a usage error";
    EXPECT_EQ(Run("--file elsewhere.dat search sword").status, 2) << "a failure is not \"none\"";
}

// The search matches the records as the file is read: the rows come in the file's order,
// each under its own account and character, among characters without hits and past the
// many refills of the reading buffer that a long character takes.
TEST_F(HoardwellTool, SearchRowsComeInTheFilesOrder)
{
    VantryArray table;
    std::string expected;
    for (int a = 0; a < 6; ++a) {
        const std::string account = "Acct " + std::to_string(a);
        Acct acct(account.c_str());
        for (int c = 0; c < 40; ++c) {
            const std::string character = "Char " + std::to_string(c);
            Char holder(character.c_str());
            for (int i = 0; i < (a + c) % 4 * 9; ++i) {
                const bool gem = (a * 13 + c * 5 + i) % 3 == 0;
                const std::string item = (gem ? "gem " : "rock ") + std::to_string(i);
                holder.AddItem(Item(item.c_str()));
                if (gem)
                    expected += account + "\t" + character + "\t" + item + "\n";
            }
            acct.AddChar(holder);
        }
        table.Add(&acct);
    }
    ASSERT_EQ(table.SaveData(m_dir.File("many.dat").c_str()), 1);
    for (int run = 0; run < 3; ++run) {
        const Result result = Run("--file many.dat search gem");
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, expected) << "run " << run;
    }

    // A character far longer than the reading buffer, after a short one.
    Bytes records =
        Concat({StoredHeader(), LittleEndian32(2), StoredString("Al"), LittleEndian32(1),
                StoredString("Bob"), LittleEndian32(1), StoredString("gem 0"), StoredString("d"),
                StoredString("Cy"), LittleEndian32(1), StoredString("Dee"), LittleEndian32(70000)});
    expected = "Al\tBob\tgem 0\n";
    for (int i = 0; i < 70000; ++i) {
        const std::string item = (i % 7 == 0 ? "gem " : "rock ") + std::to_string(i);
        for (const Bytes& text : {StoredString(item), StoredString("")})
            records.insert(records.end(), text.begin(), text.end());
        if (i % 7 == 0)
            expected += "Cy\tDee\t" + item + "\n";
    }
    WriteFileBytes(m_dir.File("long.dat"), records);
    const Result result = Run("--file long.dat search gem");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, expected);
}

// Names holding the bytes that end a field or a line: tab-separated rows stay one per line,
// escaped so that they read back, and JSON gives a program the names as they are shown.
TEST_F(HoardwellTool, ListAndSearchRowsKeepOneRowPerLineWhateverANameHolds)
{
    VantryArray table;
    // The account holds a tab, the character a line feed and a final backslash, and the items a
    // backslash, a carriage return and an 8-bit letter. The shared description "kept" lets one
    // search with --desc bring up all three items.
    Acct acct("Tab\there");
    Char holder("Two\nlines\\");
    for (const char* name : {"back\\slash", "cr\rhere", "Caf\xE9"})
        holder.AddItem(Item(name, "kept"));
    acct.AddChar(holder);
    table.Add(&acct);
    ASSERT_EQ(table.SaveData(m_dir.File("odd.dat").c_str()), 1);

    EXPECT_EQ(Run("--file odd.dat list").out, "Tab\\there\n");
    // A backslash in a name is doubled and a carriage return becomes \r, so a reader can tell an
    // escape from a real backslash. The 8-bit letter is no separator and is simply shown in UTF-8.
    const std::string items = "back\\\\slash\ncr\\rhere\nCaf\xC3\xA9\n";
    // The names go in raw, not escaped: printf makes the real tab and line feed, and the double
    // quotes around the substitution keep them in one argument. The other case of "HERE" shows
    // that matching ignores case for such names too.
    EXPECT_EQ(
        Run("--file odd.dat list \"$(printf 'tab\\tHERE')\" \"$(printf 'two\\nlines\\\\')\"").out,
        items);
    const Result tsv = Run("--file odd.dat search kept --desc");
    EXPECT_EQ(tsv.out, "Tab\\there\tTwo\\nlines\\\\\tback\\\\slash\n"
                       "Tab\\there\tTwo\\nlines\\\\\tcr\\rhere\n"
                       "Tab\\there\tTwo\\nlines\\\\\tCaf\xC3\xA9\n");

    const Result json = Run("--file odd.dat search kept --desc --format json");
    ASSERT_EQ(json.status, 0) << json.err;
    // Here the names hold the real tab, line feed and backslash, since JSON has its own escapes
    // and the ones used for rows must not be applied on top. Comparing parsed values leaves
    // spacing and the order of keys out of the test.
    nlohmann::json expected = nlohmann::json::array();
    for (const char* item : {"back\\slash", "cr\rhere", "Caf\xC3\xA9"})
        expected.push_back(
            {{"account", "Tab\there"}, {"character", "Two\nlines\\"}, {"item", item}});
    EXPECT_EQ(nlohmann::json::parse(json.out), expected) << json.out;
    const Result listed = Run("--file odd.dat list --format json");
    EXPECT_EQ(nlohmann::json::parse(listed.out),
              nlohmann::json::parse(R"([{"name":"Tab\there"}])"));
    EXPECT_EQ(Run("--file odd.dat list --format xml").status, 1);
}

TEST_F(HoardwellTool, CheckSaysWhetherTheFileIsWhole)
{
    Result result = Run("check");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "3 accounts, 2 characters, 4 items\n");
    // The cut must fall behind the whole of Al's record and inside the next one. Al's 1 account, 1
    // character and 3 items are then what can still be read, out of 3, 2 and 4. Longer or shorter
    // names in the later accounts may call for another number of bytes.
    Bytes bytes = ReadFileBytes(m_dir.File("vantry.dat"));
    bytes.resize(bytes.size() - 40); // into the second account
    WriteFileBytes(m_dir.File("vantry.dat"), bytes);
    result = Run("check");
    // A damaged file still has its readable part counted on standard output; the damage shows in
    // the status and in the message on standard error.
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "1 account, 1 character, 3 items\n");
    EXPECT_NE(result.err.find("vantry.dat is damaged: 1 account(s) were read"), std::string::npos)
        << result.err;
}

// A command that prints what it reads prints nothing of a file found damaged at its end, though
// it read the accounts before the damage whole; an export to a file leaves none.
TEST_F(HoardwellTool, ADamagedFilePrintsNoRowsAndLeavesNoExport)
{
    Bytes bytes = ReadFileBytes(m_dir.File("vantry.dat"));
    bytes.resize(bytes.size() - 40); // into the second account
    WriteFileBytes(m_dir.File("vantry.dat"), bytes);
    for (const char* command : {"list", "list Al", "list Al Bob", "search sword",
                                "export -o all.json", "export --format csv"}) {
        const Result result = Run(command);
        EXPECT_EQ(result.status, 2) << command;
        EXPECT_EQ(result.out, "") << command;
        EXPECT_NE(result.err.find("vantry.dat is damaged: 1 account(s) were read"),
                  std::string::npos)
            << command << ": " << result.err;
    }
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("all.json")));
}

// Counts are written as the user's locale writes numbers, the noun in the singular for one.
TEST_F(HoardwellTool, CountsFollowTheLocaleAndTheSingular)
{
    // This table replaces the fixture's vantry.dat, so check needs no --file. The 1234 items are
    // just enough to need a thousands separator, and the single account and character call for the
    // singular.
    VantryArray table;
    Acct hoard("Hoard");
    Char keeper("Keeper");
    for (int i = 0; i < 1234; ++i)
        keeper.AddItem(Item("Coin", "gold"));
    hoard.AddChar(keeper);
    table.Add(&hoard);
    ASSERT_EQ(table.SaveData(m_dir.File("vantry.dat").c_str()), 1);
    struct Case {
        const char* locale;
        const char* counts;
    };
    // The same number is expected as 1234, 1,234 and 1.234. The last two rows depend on those
    // locales being available where the test runs.
    for (const Case c : {Case{"C", "1 account, 1 character, 1234 items\n"},
                         Case{"en_US.UTF-8", "1 account, 1 character, 1,234 items\n"},
                         Case{"de_DE.UTF-8", "1 account, 1 character, 1.234 items\n"}}) {
        // LC_ALL takes precedence over the other locale variables, so the settings of the machine
        // do not leak in. The blank at the end makes it an assignment for this one command.
        const Result result = Run("check", std::string("LC_ALL=") + c.locale + " ");
        EXPECT_EQ(result.out, c.counts) << c.locale << ": " << result.err;
    }
}

TEST_F(HoardwellTool, UsageHelpAndVersion)
{
    const Result version = Run("--version");
    EXPECT_EQ(version.status, 0);
    // A reverse search that starts at position 0 can match nowhere but at the beginning, so this
    // is a test for a prefix. The version number itself is left open.
    EXPECT_EQ(version.out.rfind("hoardwell ", 0), 0u) << version.out;
    const Result help = Run("--help");
    EXPECT_EQ(help.status, 0);
    // The last entry is a backslash and a letter, not a control character: the help has to name
    // the escapes used in rows as the user sees them.
    for (const char* command : {"list", "search", "check", "--file", "Exit status", "\\t, \\n"})
        EXPECT_NE(help.out.find(command), std::string::npos) << command;
    // The five are no command, an unknown command, a missing keyword, an unknown option and an
    // argument too many. Standard output must stay empty, so that a script reading it never takes
    // an error text for data.
    for (const char* wrong : {"", "frobnicate", "search", "list --bogus", "check extra"}) {
        const Result result = Run(wrong);
        EXPECT_EQ(result.status, 1) << wrong;
        EXPECT_TRUE(result.out.empty()) << wrong;
        EXPECT_FALSE(result.err.empty()) << wrong;
    }
}

// The export formats on an inventory with the awkward cases: an 8-bit name, a description
// with quotes, a comma and a CR LF line break, a character without items, an account
// without characters.
class Export : public HoardwellTool
{
protected:
    // The fixture's own vantry.dat is there as well, hence the --file export.dat in these tests.
    // Sword gets no description here and is expected back with a single blank as its description.
    Export()
    {
        VantryArray table;
        Acct al("Al");
        Char bob("Bob");
        bob.AddItem(Item("Sword"));
        bob.AddItem(Item("Caf\xE9 cup", "\"old\", chipped\r\nstill good"));
        al.AddChar(bob);
        al.AddChar(Char("Idle"));
        Acct empty("Empty");
        table.Add(&al);
        table.Add(&empty);
        EXPECT_EQ(table.SaveData(m_dir.File("export.dat").c_str()), 1);
    }
};

TEST_F(Export, JsonKeepsEveryByte)
{
    // With neither --format nor -o the export is JSON on standard output.
    const Result result = Run("--file export.dat export");
    ASSERT_EQ(result.status, 0) << result.err;
    const nlohmann::json inventory = nlohmann::json::parse(result.out);
    EXPECT_EQ(inventory["format"], "hoardwell-inventory");
    EXPECT_EQ(inventory["version"], 1);
    // JSON text has to be UTF-8, so a name with a lone 0xE9 is given as its bytes in hex: 43 61 66
    // e9 20 63 75 70 is "Caf", the 8-bit letter and " cup". In the raw string \r, \n and \" are
    // JSON escapes, which the parser turns into the real characters.
    const nlohmann::json expected = nlohmann::json::parse(R"([
        {"name": "Al", "characters": [
            {"name": "Bob", "items": [
                {"name": "Sword", "description": " "},
                {"name": {"hex": "436166e920637570"},
                 "description": "\"old\", chipped\r\nstill good"}]},
            {"name": "Idle", "items": []}]},
        {"name": "Empty", "characters": []}])");
    EXPECT_EQ(inventory["accounts"], expected);
}

TEST_F(Export, CsvAndTextShowTheTextAsTheProgramDoes)
{
    // A field that exists is quoted, even the single blank of Sword, while one that does not exist
    // is left bare: Idle has no item and Empty no character. Quotes inside a field are doubled,
    // and the line break in the description stays inside its quotes, so that record spans two
    // lines.
    const std::string csv = "\"Account\",\"Character\",\"Item\",\"Description\"\r\n"
                            "\"Al\",\"Bob\",\"Sword\",\" \"\r\n"
                            "\"Al\",\"Bob\",\"Caf\xC3\xA9 cup\",\"\"\"old\"\", chipped\r\n"
                            "still good\"\r\n"
                            "\"Al\",\"Idle\",,\r\n"
                            "\"Empty\",,,\r\n";
    // Each level is indented by four more blanks, and every line of a description gets the indent
    // of its level. The CR LF inside it becomes a plain line feed, and the blank description of
    // Sword gives no line at all.
    const std::string text = "Al\n"
                             "    Bob\n"
                             "        Sword\n"
                             "        Caf\xC3\xA9 cup\n"
                             "            \"old\", chipped\n"
                             "            still good\n"
                             "    Idle\n"
                             "Empty\n";
    // The expected text is held by reference, so the two strings above must outlive the table.
    struct Case {
        const char* arguments;
        const char* file; // where the export goes; empty: standard output
        const std::string& expected;
    };
    // With -o the ending of the name chooses the format, and --format overrides it. The last row
    // writes text to list.csv, which the third row has already filled with CSV, so it also shows
    // that an earlier export is replaced.
    const Case cases[] = {
        {"--file export.dat export --format csv", "", csv},
        {"--file export.dat export --format text", "", text},
        {"--file export.dat export -o list.csv", "list.csv", csv},
        {"--file export.dat export -o list.txt", "list.txt", text},
        {"--file export.dat export --format text -o list.csv", "list.csv", text},
    };
    for (const Case& c : cases) {
        const Result result = Run(c.arguments);
        EXPECT_EQ(result.status, 0) << c.arguments << ": " << result.err;
        EXPECT_EQ(*c.file ? Slurp(m_dir.File(c.file)) : result.out, c.expected) << c.arguments;
    }
    // The missing folder is not created for the export; it counts as a failure (2), whereas an
    // unknown format is wrong usage (1).
    const Result nowhere = Run("--file export.dat export -o no/such/folder.json");
    EXPECT_EQ(nowhere.status, 2);
    EXPECT_NE(nowhere.err.find("cannot be written"), std::string::npos) << nowhere.err;
    EXPECT_EQ(Run("--file export.dat export --format xml").status, 1);

    // A file named for a format the tool does not write is refused unless --format says
    // which; a dot in a folder's name is no extension.
    const Result xml = Run("--file export.dat export -o list.xml");
    EXPECT_EQ(xml.status, 1);
    EXPECT_NE(xml.err.find("--format json, csv or text"), std::string::npos) << xml.err;
    // The format is settled before the target is touched, so a refusal leaves no empty file
    // behind.
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("list.xml")));
    EXPECT_EQ(Run("--file export.dat export -o list.xml --format csv").status, 0);
    EXPECT_EQ(Slurp(m_dir.File("list.xml")), csv);
    std::filesystem::create_directory(m_dir.File("exports.d"));
    // The name "all" has no ending, so the default of JSON applies; taking ".d/all" for one would
    // lead to the refusal tested above.
    EXPECT_EQ(Run("--file export.dat export -o exports.d/all").status, 0);
    EXPECT_EQ(Slurp(m_dir.File("exports.d/all")).rfind("{\"format\":\"hoardwell-inventory\"", 0),
              0u);
}

// An export never writes over one of the inventory's own files, by whatever name it is
// reached, and one that fails part-way leaves the file it would replace as it was.
TEST_F(HoardwellTool, ExportsNeverOverwriteTheInventoryNorLeaveHalfFiles)
{
    const Bytes inventory = ReadFileBytes(m_dir.File("vantry.dat"));
    // The target of a symbolic link is resolved from the folder the link is in, so the bare name
    // is enough.
    ASSERT_EQ(::symlink("vantry.dat", m_dir.File("link.json").c_str()), 0);
    // A hard link has no path leading back to vantry.dat, so comparing resolved names cannot find
    // it out; the files themselves have to be compared.
    ASSERT_EQ(::link(m_dir.File("vantry.dat").c_str(), m_dir.File("hard.json").c_str()), 0);
    std::filesystem::create_directory(m_dir.File("backups"));
    // This copy and the recovery file below hold the same bytes as vantry.dat, which lets the loop
    // check every target against one saved content after the refusal.
    std::filesystem::copy_file(m_dir.File("vantry.dat"),
                               m_dir.File("backups/vantry-2026-12-17_09-30-00.dat"));
    std::filesystem::copy_file(m_dir.File("vantry.dat"), m_dir.File("vantry.dat.recovery"));
    // Each refusal must name its own reason, so a target that is turned away for the wrong one
    // fails the test. The first four rows are four ways to reach the same data file.
    const struct {
        const char* target;
        const char* why;
    } refused[] = {
        {"vantry.dat", "it is the inventory's data file"},
        {"./vantry.dat", "it is the inventory's data file"},
        {"link.json", "it is the inventory's data file"},
        {"hard.json", "it is the inventory's data file"},
        {"vantry.dat.recovery", "it holds the inventory's unsaved work"},
        {"backups/vantry-2026-12-17_09-30-00.dat", "it is a backup of the inventory"},
    };
    for (const auto& c : refused) {
        const Result result = Run(std::string("export -o ") + c.target);
        EXPECT_EQ(result.status, 2) << c.target;
        EXPECT_NE(result.err.find(c.why), std::string::npos) << c.target << ": " << result.err;
        EXPECT_EQ(ReadFileBytes(m_dir.File(c.target)), inventory) << c.target;
    }
    // The lock a running copy holds, or the name where the next one would take it.
    const char* lockWhy = "it is the lock that keeps other copies of Hoardwell away";
    // The first pass has no lock file and must not create one; the second makes an empty one,
    // which must stay there and stay empty.
    for (const bool present : {false, true}) {
        if (present)
            std::ofstream(m_dir.File("temp.flg")) << "";
        // The format is given outright because the ending .flg names none, and the tool would then
        // stop with status 1 before it came to the question of the lock.
        const Result result = Run("export --format json -o ./temp.flg");
        EXPECT_EQ(result.status, 2) << present;
        EXPECT_NE(result.err.find(lockWhy), std::string::npos) << result.err;
        EXPECT_EQ(std::filesystem::exists(m_dir.File("temp.flg")), present);
        if (present) {
            EXPECT_EQ(Slurp(m_dir.File("temp.flg")), "");
        }
    }

    // Written files may hold at most a kilobyte: the export stops with EFBIG part-way.
    VantryArray large;
    Acct acct("Al");
    Char hoarder("Bob");
    // A hundred items come to more than 4 KB of JSON, well beyond the limit set below. The export
    // therefore fails after it has begun to write, not before.
    for (int i = 0; i < 100; ++i)
        hoarder.AddItem(Item(CString(("Gem " + std::to_string(i)).c_str()), "shiny and red"));
    acct.AddChar(hoarder);
    large.Add(&acct);
    ASSERT_EQ(large.SaveData(m_dir.File("large.dat").c_str()), 1);
    std::ofstream(m_dir.File("earlier.json")) << "earlier export";
    // By default a write past the size limit raises SIGXFSZ, which kills the process. An ignored
    // signal stays ignored in the program the shell starts, so the write fails with an error that
    // the tool can report and clean up after.
    const Result stopped =
        Run("--file large.dat export -o earlier.json", "trap '' XFSZ; ulimit -f 2; ");
    EXPECT_EQ(stopped.status, 2) << stopped.err;
    EXPECT_EQ(Slurp(m_dir.File("earlier.json")), "earlier export");
    // The old export being intact is not enough: no file with ".saving-" in its name may be left
    // in the folder either.
    EXPECT_EQ(m_dir.ListNames().find(".saving-"), std::string::npos) << m_dir.ListNames();
}

// Import: what export wrote comes back the same, bad input is refused whole with every
// problem listed, merging follows the program's rules, and a running program's lock is
// respected.
class Import : public HoardwellTool
{
protected:
    // An existing file is replaced, which lets a loop reuse in.json and in.csv for its cases. The
    // stream is a temporary, closed at the end of the statement, so the bytes are written before
    // the tool is started.
    void WriteText(const std::string& name, const std::string& text) const
    {
        std::ofstream(m_dir.File(name), std::ios::binary) << text;
    }
};

TEST_F(Import, ExportThenImportGivesTheSameInventory)
{
    VantryArray table;
    Acct cafe("Caf\xE9"); // 8-bit
    Char dee("D\xC3\xA9\x65");
    // The lengths go past 255 and 65535, the largest values one and two bytes can count, so a
    // length cut short on the way would show.
    dee.AddItem(Item(CString(std::string(300, 'n')), CString(std::string(70000, 'd'))));
    dee.AddItem(Item("Two lines", "first\r\nsecond"));
    dee.AddItem(Item("\xA3 coin", "\xE9t\xE9"));
    dee.AddItem(Item::AsStored("Bare", "")); // a description only a file can hold
    cafe.AddChar(dee);
    cafe.AddChar(Char("Idle"));
    Acct empty("Empty");
    for (Acct* acct : {&cafe, &empty})
        table.Add(acct);
    ASSERT_EQ(table.SaveData(m_dir.File("original.dat").c_str()), 1);

    const Result json = Run("--file original.dat export -o all.json");
    ASSERT_EQ(json.status, 0) << json.err;
    // The folder has to exist, but there is no data file in it: --replace also works where there
    // is nothing yet to replace.
    std::filesystem::create_directory(m_dir.File("empty"));
    const Result imported = Run("--file empty/vantry.dat import all.json --replace");
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(imported.out, "wrote 2 accounts, 2 characters, 4 items\n");
    // Both exports are compared as text, so a name, description or order changed by the import
    // would show up here.
    EXPECT_EQ(Run("--file empty/vantry.dat export").out, Run("--file original.dat export").out);

    // CSV keeps UTF-8 inventories (8-bit names come back as shown, in UTF-8).
    ASSERT_EQ(Run("--file vantry.dat export -o all.csv").status, 0);
    std::filesystem::create_directory(m_dir.File("fromcsv"));
    ASSERT_EQ(Run("--file fromcsv/vantry.dat import all.csv --replace").status, 0);
    // The data files cannot be compared here, because the 8-bit account name returns as UTF-8 with
    // other bytes. The text export shows both spellings alike, so it must be equal.
    EXPECT_EQ(Run("--file fromcsv/vantry.dat export --format text").out,
              Run("export --format text").out);
}

TEST_F(Import, BadInputIsRefusedWholeWithEveryProblemListed)
{
    const std::string head = R"({"format":"hoardwell-inventory","version":1,"accounts":)";
    const auto accounts = [&](const std::string& list) { return head + list + "}"; };
    std::string many = "[";
    for (int i = 0; i < 256; ++i)
        many += (i ? "," : "") + std::string(R"({"name":"A)") + std::to_string(i) +
                R"(","characters":[]})";
    many += "]";
    const std::string csvHead = "Account,Character,Item,Description\r\n";
    struct Case {
        const char* name;
        std::string file;
        std::string text;
        const char* merge; // "" replaces
        std::vector<std::string> problems;
    };
    const std::vector<Case> cases = {
        {"malformed JSON",
         "in.json",
         "{\n  \"format\": ",
         "",
         {"malformed JSON at line 2, column"}},
        {"another format",
         "in.json",
         R"({"format":"other","version":1,"accounts":[]})",
         "",
         {"not a Hoardwell inventory"}},
        {"another version",
         "in.json",
         R"({"format":"hoardwell-inventory","version":2})",
         "",
         {"\"version\" is not 1"}},
        {"no accounts",
         "in.json",
         R"({"format":"hoardwell-inventory","version":1})",
         "",
         {"\"accounts\" is missing or not a list"}},
        {"mistyped fields",
         "in.json",
         accounts(R"([{"name":5,"characters":[{"name":"B","items":[{"name":"x"}]}]}])"),
         "",
         {"account 1: \"name\" is not a text (at line 1, column 65)",
          "account 1, character 1, item 1: \"description\" is missing (at line 1, column 114)"}},
        {"bad bytes",
         "in.json",
         accounts(R"([{"name":{"hex":"4g"},"characters":[]},)"
                  R"({"name":{"hex":"41","x":1},"characters":"none"}])"),
         "",
         {"account 1: \"name\" is an object but not", "account 2: \"name\" is an object but not",
          "account 2: \"characters\" is not a list (at line 1, column 135)"}},
        {"too many accounts",
         "in.json",
         accounts(many),
         "",
         {"256 accounts: the file holds at most 255"}},
        {"a value of the wrong type and a blank name: both in one pass",
         "in.json",
         accounts(R"([{"name":5,"characters":[]},{"name":"Al","characters":[{"name":"B",)"
                  R"("items":[{"name":" ","description":"d"}]}]}])"),
         "",
         {"account 1: \"name\" is not a text",
          "warning: account 2 \"Al\", character 1 \"B\", item 1: the name is blank"}},
        {"a bare number",
         "in.json",
         "1",
         "",
         {"the file holds no JSON object (at line 1, column 1)"}},
        {"a bare text", "in.json", " \"x\"", "", {"holds no JSON object (at line 1, column 2)"}},
        {"a negative number", "in.json", "-5", "", {"holds no JSON object"}},
        {"a number too large", "in.json", "18446744073709551615", "", {"holds no JSON object"}},
        {"nothing at all", "in.json", "", "", {"malformed JSON at line 1, column 1"}},
        {"nested deeper than the format",
         "in.json",
         "{\"accounts\":" + std::string(100000, '['),
         "",
         {"nested deeper than an inventory is (8 levels) at line 1, column 20"}},
        {"an account that is not an object",
         "in.json",
         accounts("[1]"),
         "",
         {"account 1 is not an object (at line 1, column 57)"}},
        {"text after the inventory",
         "in.json",
         accounts("[]") + "\n{}",
         "",
         {"malformed JSON at line 2, column 1"}},
        {"a text that is not UTF-8",
         "in.json",
         accounts("[{\"name\":\"Caf\xE9\",\"characters\":[]}]"),
         "",
         {"malformed JSON at line 1, column 70: a text that is not UTF-8"}},
        {"a quoted field the file ends in",
         "in.csv",
         csvHead + "\"Al,Bob",
         "",
         {"malformed CSV at line 2, column 8: a field not closed by its quote before the end of "
          "the file"}},
        {"a quote inside a field",
         "in.csv",
         csvHead + "Al,B\"ob,,\r\n",
         "",
         {"malformed CSV at line 2, column 5: a quote inside an unquoted field"}},
        {"nothing but commas", "in.csv", std::string(100000, ','), "", {"the first row is not"}},
        {"nothing at all, as CSV",
         "in.csv",
         "",
         "",
         {"malformed CSV at line 1, column 1: the file holds nothing"}},
        {"blank lines only",
         "in.csv",
         "\r\n  \r\n",
         "",
         {"malformed CSV at line 3, column 1: the file holds nothing"}},
        {"another header",
         "in.csv",
         "Name,Owner\r\n",
         "",
         {"the first row is not Account,Character,Item,Description"}},
        {"short row", "in.csv", csvHead + "Al,Bob,Sword\r\n", "", {"line 2: 3 fields, not 4"}},
        {"a merge past the file's accounts",
         "in.json",
         accounts(many.substr(0, many.find(R"({"name":"A253")") - 1) + "]"),
         "--merge",
         {"256 accounts: the file holds at most 255"}},
    };
    const Bytes before = ReadFileBytes(m_dir.File("vantry.dat"));
    for (const Case& c : cases) {
        WriteText(c.file, c.text);
        const Result result = Run("import " + c.file + " " + (*c.merge ? c.merge : "--replace"));
        EXPECT_EQ(result.status, 2) << c.name;
        for (const std::string& problem : c.problems)
            EXPECT_NE(result.err.find(problem), std::string::npos)
                << c.name << ": no \"" << problem << "\" in\n"
                << result.err;
        EXPECT_NE(result.err.find("nothing was written"), std::string::npos) << c.name;
        EXPECT_EQ(ReadFileBytes(m_dir.File("vantry.dat")), before) << c.name;
    }
    // Input that never ends: a first line longer than any header is refused at once (the
    // CPU limit ends a reader that would go on for ever).
    for (const char* endless : {"/dev/zero"}) {
        const Result result =
            Run(std::string("import ") + endless + " --format csv --replace", "ulimit -t 20; ");
        EXPECT_EQ(result.status, 2) << endless;
        EXPECT_NE(result.err.find("the first row is not Account,Character,Item,Description"),
                  std::string::npos)
            << endless << ": " << result.err;
    }
    const Result missing = Run("import missing.json --replace");
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("missing.json: cannot be read: No such file or directory"),
              std::string::npos)
        << missing.err;
}

// Problems of form and of content come in one pass, each naming its record and where that
// record begins in the input: line and column in JSON, the row's line in CSV (a quoted
// field over two lines makes the rows after it start a line further on). Problems come
// first, then warnings, as Hoardwin's box lists them.
TEST_F(Import, EveryProblemComesInOnePassWithItsRecordAndWhereItBegins)
{
    const struct {
        const char* file;
        std::string text;
        std::string err;
    } cases[] = {
        {"in.json",
         "{\"format\": \"hoardwell-inventory\", \"version\": 1, \"accounts\": [\n"
         " {\"name\": \"Al\", \"characters\": [\n"
         "   {\"name\": \"Bob\", \"items\": [\n"
         "     {\"name\": \"Sword\", \"description\": 7},\n"
         "     {\"name\": \"  \", \"description\": \"y\"}]},\n"
         "   {\"name\": \"bob\", \"items\": []}]},\n"
         " {\"name\": \"\", \"characters\": []}]}\n",
         "hoardwell: in.json: account 1, character 1, item 1: \"description\" is not a text "
         "(at line 4, column 39)\n"
         "hoardwell: in.json: warning: account 1 \"Al\", character 1 \"Bob\", item 2: the name "
         "is blank (at line 5, column 6)\n"
         "hoardwell: in.json: warning: character \"bob\" of account \"Al\" has the same name as "
         "character \"Bob\" of account \"Al\" (at line 6, column 4)\n"
         "hoardwell: in.json: warning: account 2: the name is blank (at line 7, column 2)\n"
         "hoardwell: nothing was written\n"},
        {"in.csv",
         "Account,Character,Item,Description\r\n"
         "Al,Bob,\"Two\r\nlines\",d\r\n"
         "Al,Bob,\" \",d\r\n"
         "Al,Bob,Axe\r\n"
         "\"\",Cy,,\r\n",
         "hoardwell: in.csv: line 5: 3 fields, not 4\n"
         "hoardwell: in.csv: warning: account 1 \"Al\", character 1 \"Bob\", item 2: the name is "
         "blank (at line 4)\n"
         "hoardwell: in.csv: warning: account 2: the name is blank (at line 6)\n"
         "hoardwell: nothing was written\n"},
    };
    for (const auto& c : cases) {
        WriteText(c.file, c.text);
        const Result result = Run(std::string("import ") + c.file + " --replace");
        EXPECT_EQ(result.status, 2) << c.file;
        EXPECT_EQ(result.err, c.err) << c.file;
    }
}

// A character may hold any number of items and an account any number of characters (only
// the windows limit what they make or move): an export of such an inventory comes back
// whole, as JSON and as CSV with a spreadsheet's byte-order mark, byte for byte.
TEST_F(Import, WhatTheProgramHoldsComesBackByteForByte)
{
    VantryArray table;
    Acct crowd("Crowd");
    // The other 69 characters have no items, so both the long list of characters and the long list
    // of items are tested in one account.
    for (int c = 0; c < 70; ++c)
        crowd.AddChar(Char(CString(("c" + std::to_string(c)).c_str())));
    // This refers to the character inside the account, so the items added through it are part of
    // what is saved. It is taken after the last AddChar, when the account's list no longer
    // changes.
    Char& hoarder = *crowd.GetSingleChar(0);
    for (int i = 0; i < 131; ++i)
        hoarder.AddItem(Item(CString(("Gem " + std::to_string(i)).c_str()), "shiny"));
    table.Add(&crowd);
    ASSERT_EQ(table.SaveData(m_dir.File("original.dat").c_str()), 1);
    const Bytes original = ReadFileBytes(m_dir.File("original.dat"));

    ASSERT_EQ(Run("--file original.dat export -o all.json").status, 0);
    ASSERT_EQ(Run("--file original.dat export -o all.csv").status, 0);
    // EF BB BF is the byte-order mark in UTF-8. Read as text it would become part of the first
    // heading, and the first row would no longer be recognised.
    WriteText("marked.csv", "\xEF\xBB\xBF" + Slurp(m_dir.File("all.csv")));
    for (const char* input : {"all.json", "marked.csv"}) {
        // Each input gets a folder of its own, so the second import starts without a data file
        // just as the first did.
        const std::string folder = std::string("from-") + input;
        std::filesystem::create_directory(m_dir.File(folder));
        const Result imported =
            Run("--file " + folder + "/vantry.dat import " + input + " --replace");
        ASSERT_EQ(imported.status, 0) << input << ": " << imported.err;
        EXPECT_EQ(imported.out, "wrote 1 account, 70 characters, 131 items\n");
        // The names and descriptions here are plain ASCII, so even CSV loses nothing and the data
        // files can be compared directly.
        EXPECT_EQ(ReadFileBytes(m_dir.File(folder + "/vantry.dat")), original) << input;
        ASSERT_EQ(Run("--file " + folder + "/vantry.dat export -o again.json").status, 0);
        EXPECT_EQ(Slurp(m_dir.File("again.json")), Slurp(m_dir.File("all.json"))) << input;
    }
}

// Names a data file can hold but the windows never make: the same name in another case or
// code page, a character's name in two accounts, blank names. They come back as they are,
// each with a warning; a merge puts what it brings into the first record of the name.
TEST_F(Import, NamesTheSameOrBlankComeBackWithAWarningEach)
{
    VantryArray table;
    Acct al("Al"), upper("AL"), cafe8("Caf\xE9"), cafe("Caf\xC3\xA9"), blank("  ");
    Char bob("Bob");
    bob.AddItem(Item("Sword", "sharp"));
    al.AddChar(bob);
    al.AddChar(Char("BOB"));
    Char lower("bob");
    lower.AddItem(Item::AsStored(" ", " "));
    upper.AddChar(lower);
    blank.AddChar(Char(CString("")));
    for (Acct* acct : {&al, &upper, &cafe8, &cafe, &blank})
        table.Add(acct);
    ASSERT_EQ(table.SaveData(m_dir.File("original.dat").c_str()), 1);
    const Bytes original = ReadFileBytes(m_dir.File("original.dat"));

    ASSERT_EQ(Run("--file original.dat export -o all.json").status, 0);
    std::filesystem::create_directory(m_dir.File("copy"));
    const Result imported = Run("--file copy/vantry.dat import all.json --replace");
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(ReadFileBytes(m_dir.File("copy/vantry.dat")), original);
    for (const char* warning :
         {"all.json: warning: account \"AL\" has the same name as account \"Al\"",
          "warning: account \"Caf\xC3\xA9\" has the same name as account \"Caf\xC3\xA9\"",
          "warning: character \"bob\" of account \"AL\" has the same name as character \"Bob\" "
          "of account \"Al\"",
          "warning: account 2 \"AL\", character 1 \"bob\", item 1: the name is blank",
          "warning: account 5: the name is blank",
          "warning: account 5 \"  \", character 1: the name is blank"})
        EXPECT_NE(imported.err.find(warning), std::string::npos) << "no \"" << warning << "\" in\n"
                                                                 << imported.err;

    WriteText("more.json",
              R"({"format":"hoardwell-inventory","version":1,"accounts":[{"name":"aL",)"
              R"("characters":[{"name":"boB","items":[{"name":"Gem","description":" "}]}]}]})");
    const Result merged = Run("--file copy/vantry.dat import more.json --merge");
    ASSERT_EQ(merged.status, 0) << merged.err;
    EXPECT_NE(merged.err.find("warning: account \"aL\" was merged into account \"Al\", the "
                              "first of that name"),
              std::string::npos)
        << merged.err;
    EXPECT_NE(merged.err.find("warning: character \"boB\" was merged into character \"Bob\" of "
                              "account \"Al\", the first of that name"),
              std::string::npos)
        << merged.err;
    VantryArray after;
    ASSERT_EQ(after.LoadData(m_dir.File("copy/vantry.dat").c_str()), 1);
    ASSERT_EQ(after.GetCount(), 5);
    EXPECT_EQ(after[0]->GetSingleChar(0)->GetCount(), 2);
    EXPECT_EQ(after[0]->GetSingleChar(0)->GetSingleItem(1)->GetName(), CString("Gem"));
    EXPECT_EQ(after[1]->GetSingleChar(0)->GetCount(), 1);

    // CSV joins rows of one account name, but a character's name in two accounts stays two.
    VantryArray twoBobs;
    Acct first("Al"), second("Bo");
    first.AddChar(Char("Bob"));
    second.AddChar(Char("bob"));
    for (Acct* acct : {&first, &second})
        twoBobs.Add(acct);
    ASSERT_EQ(twoBobs.SaveData(m_dir.File("bobs.dat").c_str()), 1);
    ASSERT_EQ(Run("--file bobs.dat export -o bobs.csv").status, 0);
    std::filesystem::create_directory(m_dir.File("fromcsv"));
    const Result fromCsv = Run("--file fromcsv/vantry.dat import bobs.csv --replace");
    ASSERT_EQ(fromCsv.status, 0) << fromCsv.err;
    EXPECT_EQ(ReadFileBytes(m_dir.File("fromcsv/vantry.dat")),
              ReadFileBytes(m_dir.File("bobs.dat")));
    EXPECT_NE(fromCsv.err.find("warning: character \"bob\""), std::string::npos) << fromCsv.err;
}

// What an import holds depends on what it builds, not on what else its input holds: runs of
// brackets or commas, white space before a sound document, a huge field it skips.
TEST_F(Import, MemoryIsBoundedByWhatTheImportBuilds)
{
    // The files are written a piece at a time, so that the test itself stays small: a
    // child's peak counts the memory of the process it was started from.
    const auto write = [&](const char* name, const std::string& before, char repeated,
                           std::size_t count, const std::string& after) {
        std::ofstream out(m_dir.File(name), std::ios::binary);
        out << before;
        const std::string piece(1 << 20, repeated);
        for (std::size_t done = 0; done < count; done += piece.size())
            out.write(piece.data(),
                      static_cast<std::streamsize>(std::min(piece.size(), count - done)));
        out << after;
    };
    const std::string head = R"({"format":"hoardwell-inventory","version":1,)";
    // The first two inputs are refused and the other two are sound but build an empty inventory.
    // Each is 10 or 50 MB long, so a reader that kept its input whole would go far beyond the
    // allowance of 8 MB.
    write("brackets.json", "", '[', 10'000'000, "");
    write("commas.csv", "", ',', 10'000'000, "");
    write("spaces.json", "", ' ', 50'000'000, head + R"("accounts":[]})");
    write("skipped.json", head + R"("junk":")", 'x', 50'000'000, R"(","accounts":[]})");
    // As many accounts as the file holds, each of one short item: their texts take what
    // they need, not a block of their own of tens of kilobytes each.
    {
        std::ofstream out(m_dir.File("accounts.json"), std::ios::binary);
        out << head << R"("accounts":[)";
        // With a block of 40 KB for each account, 255 of them would take about 10 MB and fail the
        // test, although the texts themselves are a few bytes each.
        for (int a = 0; a < 255; ++a)
            out << (a ? "," : "") << R"({"name":"A)" << a << R"(","characters":[{"name":"C)" << a
                << R"(","items":[{"name":"Gem","description":"red"}]}]})";
        out << "]}";
    }
    // The tool's peak in megabytes, measured in a child of its own.
    const auto peak = [&](const std::string& arguments, int status) {
        return RunInChild([&] {
            if (Run(arguments).status != status)
                return 255;
            rusage usage{};
            ::getrusage(RUSAGE_CHILDREN, &usage);
            // Linux gives the peak in kilobytes. The result travels as an exit status, which holds
            // 0 to 255; it is capped at 254 because 255 reports that the tool ended with another
            // status than expected.
            return static_cast<int>(std::min<long>(usage.ru_maxrss / 1024, 254));
        });
    };
    // This is the cost of the program itself with a tiny file. Measuring against it keeps the
    // limit independent of how large the tool and its libraries are on the machine.
    const int alone = peak("list", 0);
    ASSERT_LT(alone, 255);
    for (const auto& [file, status] :
         std::vector<std::pair<std::string, int>>{{"brackets.json", 2},
                                                  {"commas.csv", 2},
                                                  {"spaces.json", 0},
                                                  {"skipped.json", 0},
                                                  {"accounts.json", 0}}) {
        // The dry run goes through the reading and building but leaves vantry.dat alone, so every
        // input meets the same inventory.
        const int megabytes = peak("import " + file + " --replace --dry-run", status);
        EXPECT_LT(megabytes, alone + 8) << file << " (255: another exit status)";
        std::filesystem::remove(m_dir.File(file));
    }
}

// Memory that runs out is told, with exit status 2, and nothing is written.
TEST_F(Import, MemoryRunningOutIsAnErrorNotAnAbort)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer reserves more address space than the limit allows";
#endif
    // The document is sound and holds one description of 40 MB, so the lack of memory is the one
    // thing that can stop the import.
    WriteText("tome.json", R"({"format":"hoardwell-inventory","version":1,"accounts":[)"
                           R"({"name":"Al","characters":[{"name":"Bob","items":[)"
                           R"({"name":"Tome","description":")" +
                               std::string(40'000'000, 't') + R"("}]}]}]})");
    const Bytes before = ReadFileBytes(m_dir.File("vantry.dat"));
    // The limit on address space is given in kilobytes, so it is about 61 MB: one copy of the text
    // could fit beside the program, but two would need 80 MB.
    const Result result = Run("import tome.json --replace", "ulimit -v 60000; ");
    EXPECT_EQ(result.status, 2) << result.err;
    EXPECT_NE(result.err.find("not enough memory"), std::string::npos) << result.err;
    EXPECT_EQ(ReadFileBytes(m_dir.File("vantry.dat")), before);
}

// Where no backup can be kept, an import writes nothing unless --no-backup says to.
TEST_F(Import, NoBackupNoWriteUnlessAskedFor)
{
    WriteText("one.csv", "Account,Character,Item,Description\r\nSolo,,,\r\n");
    // A plain file of that name stops the folder from being made, and also does so for a user with
    // full rights, whom permissions would not hold back.
    WriteText("backups", "x"); // a file where the folder goes
    const Bytes before = ReadFileBytes(m_dir.File("vantry.dat"));
    const Result refused = Run("import one.csv --replace");
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("no backup of vantry.dat can be kept in \"backups\": Not a "
                               "directory (--no-backup writes it all the same)"),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(ReadFileBytes(m_dir.File("vantry.dat")), before);
    // The second run has the same obstacle in its way and differs in the option alone. The list
    // afterwards shows the three old accounts gone and Solo in their place.
    const Result written = Run("import one.csv --replace --no-backup");
    EXPECT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(Run("list").out, "Solo\n");
}

TEST_F(Import, MergeAddsToWhatIsThereAndDryRunWritesNothing)
{
    // The first row names an account and a character that exist in other letter case, and the
    // second brings a new character without items. So 3 accounts become 4, 2 characters become 3
    // and 4 items become 5, as the dry run must say beforehand.
    WriteText("more.csv", "Account,Character,Item,Description\r\n"
                          "AL,BOB,Gem,\"shiny, red\"\r\n"
                          "New,Nia,,\r\n");
    const Bytes before = ReadFileBytes(m_dir.File("vantry.dat"));
    const Result dry = Run("import more.csv --merge --dry-run");
    EXPECT_EQ(dry.status, 0) << dry.err;
    EXPECT_EQ(dry.out, "would write 4 accounts, 3 characters, 5 items (merged); nothing was "
                       "written\n");
    EXPECT_EQ(ReadFileBytes(m_dir.File("vantry.dat")), before);

    const Result merged = Run("import more.csv --merge");
    EXPECT_EQ(merged.status, 0) << merged.err;
    // The new item comes after those already there, and a new account after the old ones; the
    // existing spelling "Al" is kept over the "AL" of the file.
    EXPECT_EQ(Run("list Al Bob").out, "Sword\nLong Sword\nShield\nGem\n");
    EXPECT_EQ(Run("list").out, "Al\nCaf\xC3\xA9\nEmpty\nNew\n");
    // The value-initialised iterator is the end of the listing. One entry also shows that the dry
    // run, which came first, kept no backup.
    const auto kept = std::filesystem::directory_iterator(m_dir.File("backups"));
    EXPECT_EQ(std::distance(kept, {}), 1) << "the replaced file is kept as a backup";
    // There is no default between the two: giving neither or both is wrong usage, because a guess
    // could discard the inventory.
    EXPECT_EQ(Run("import more.csv").status, 1) << "--replace or --merge is required";
    EXPECT_EQ(Run("import more.csv --replace --merge").status, 1);
}

TEST_F(Import, WaitsForNoRunningProgram)
{
    WriteText("one.csv", "Account,Character,Item,Description\r\nSolo,,,\r\n");
    // The data file is reached through a link from another folder too, and by a hard link
    // from a third, whose temp.flg is another file.
    std::filesystem::create_directory(m_dir.File("elsewhere"));
    // The target is relative to the folder the link is in, hence the step up.
    ASSERT_EQ(::symlink("../vantry.dat", m_dir.File("elsewhere/link.dat").c_str()), 0);
    std::filesystem::create_directory(m_dir.File("hard"));
    // Both names belong to one file, but a lock looked for beside hard/vantry.dat would not be the
    // one held beside the original. The tool has to notice the other holder all the same.
    ASSERT_EQ(::link(m_dir.File("vantry.dat").c_str(), m_dir.File("hard/vantry.dat").c_str()), 0);
    const Bytes before = ReadFileBytes(m_dir.File("vantry.dat"));
    {
        // The lock lasts until the end of this block. The import after it needs the lock released,
        // so the block must not be widened.
        InstanceLock running; // as a running Hoardwin holds it
        ASSERT_EQ(running.Acquire(m_dir.File("vantry.dat")), InstanceLock::Outcome::held);
        for (const char* file : {"vantry.dat", "elsewhere/link.dat", "hard/vantry.dat"}) {
            const Result refused = Run(std::string("--file ") + file + " import one.csv --replace");
            EXPECT_EQ(refused.status, 3) << file;
            EXPECT_NE(refused.err.find("in use by a running Hoardwell"), std::string::npos)
                << refused.err;
            EXPECT_EQ(ReadFileBytes(m_dir.File("vantry.dat")), before) << file;
        }
        EXPECT_EQ(Run("list").status, 0) << "reading needs no lock";
        // Only the lock that was already held may remain; nothing is to be left beside the hard
        // link, where a leftover could look like a running copy.
        EXPECT_FALSE(std::filesystem::exists(m_dir.File("hard/temp.flg")))
            << "the refused tool left its lock file";
    }
    // Through the link, the backup goes beside the file itself, where Hoardwin finds it.
    ASSERT_EQ(Run("--file elsewhere/link.dat import one.csv --replace").status, 0);
    // The list reads vantry.dat by its own name, so the new content shows that the import wrote to
    // the file behind the link and did not put a new file in the link's place.
    EXPECT_EQ(Run("list").out, "Solo\n");
    const std::vector<backups::Entry> kept = backups::List(m_dir.File("vantry.dat").c_str());
    ASSERT_EQ(kept.size(), 1u);
    // The entry is found by asking for the backups of the real path, and its bytes are those from
    // before the import, not the new content.
    EXPECT_EQ(ReadFileBytes(kept.front().path), before);
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("elsewhere/backups")));
}

} // namespace
