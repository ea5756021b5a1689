// hoardwell run as a process, on data files made for each case: what it prints, where, and
// its exit status.

#include "Bytes.h"
#include "TempDir.h"
#include "VantryArray.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace
{

struct Result {
    int status;
    std::string out;
    std::string err;
};

std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class HoardwellTool : public ::testing::Test
{
protected:
    HoardwellTool()
    {
        // Al (Bob: Sword, "Long Sword" described), an 8-bit "Caf\xE9" account with
        // Épée, and an empty account.
        VantryArray table;
        Acct al("Al");
        Char bob("Bob");
        bob.AddItem(Item("Sword"));
        bob.AddItem(Item("Long Sword", "a blade of old"));
        bob.AddItem(Item("Shield", "stops a sword"));
        al.AddChar(bob);
        Acct cafe("Caf\xE9");
        Char dee("Dee");
        dee.AddItem(Item("\xC3\x89p\xC3\xA9\x65 sword"));
        cafe.AddChar(dee);
        Acct empty("Empty");
        for (Acct* acct : {&al, &cafe, &empty})
            table.Add(acct);
        EXPECT_EQ(table.SaveData(m_dir.File("vantry.dat").c_str()), 1);
    }

    // Runs the tool in the folder with these arguments (already quoted for the shell).
    Result Run(const std::string& arguments) const
    {
        const std::string out = m_dir.File("out.txt"), err = m_dir.File("err.txt");
        const std::string command = "cd '" + m_dir.Path() + "' && '" HOARDWELL_TOOL "' " +
                                    arguments + " > '" + out + "' 2> '" + err + "'";
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), Slurp(err)};
    }

    TempDir m_dir;
};

TEST_F(HoardwellTool, ListsAccountsCharactersAndItemsMatchedWithoutCase)
{
    struct Case {
        const char* arguments;
        int status;
        const char* out;
        const char* errPart;
    };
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
    EXPECT_FALSE(std::ifstream(m_dir.File("elsewhere.dat")).good()) << "reading creates nothing";
}

TEST_F(HoardwellTool, SearchesAsTheSearchDialogDoes)
{
    struct Case {
        const char* arguments;
        const char* out;
    };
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
        {"search '\xC3\x89p\xC3\xA9\x65'", "Caf\xC3\xA9\tDee\t\xC3\x89p\xC3\xA9\x65 sword\n"},
    };
    for (const Case& c : cases) {
        const Result result = Run(c.arguments);
        EXPECT_EQ(result.status, 0) << c.arguments << ": " << result.err;
        EXPECT_EQ(result.out, c.out) << c.arguments;
    }
    EXPECT_EQ(Run("search '  '").status, 1) << "a blank keyword is a usage error";
}

TEST_F(HoardwellTool, CheckSaysWhetherTheFileIsWhole)
{
    Result result = Run("check");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "3 accounts, 2 characters, 4 items\n");
    Bytes bytes = ReadFileBytes(m_dir.File("vantry.dat"));
    bytes.resize(bytes.size() - 40); // into the second account
    WriteFileBytes(m_dir.File("vantry.dat"), bytes);
    result = Run("check");
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "1 accounts, 1 characters, 3 items\n");
    EXPECT_NE(result.err.find("vantry.dat is damaged: 1 account(s) were read"), std::string::npos)
        << result.err;
}

TEST_F(HoardwellTool, UsageHelpAndVersion)
{
    const Result version = Run("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("hoardwell ", 0), 0u) << version.out;
    const Result help = Run("--help");
    EXPECT_EQ(help.status, 0);
    for (const char* command : {"list", "search", "check", "--file"})
        EXPECT_NE(help.out.find(command), std::string::npos) << command;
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
    const Result result = Run("--file export.dat export");
    ASSERT_EQ(result.status, 0) << result.err;
    const nlohmann::json inventory = nlohmann::json::parse(result.out);
    EXPECT_EQ(inventory["format"], "hoardwell-inventory");
    EXPECT_EQ(inventory["version"], 1);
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
    const std::string csv = "\"Account\",\"Character\",\"Item\",\"Description\"\r\n"
                            "\"Al\",\"Bob\",\"Sword\",\" \"\r\n"
                            "\"Al\",\"Bob\",\"Caf\xC3\xA9 cup\",\"\"\"old\"\", chipped\r\n"
                            "still good\"\r\n"
                            "\"Al\",\"Idle\",,\r\n"
                            "\"Empty\",,,\r\n";
    const std::string text = "Al\n"
                             "    Bob\n"
                             "        Sword\n"
                             "        Caf\xC3\xA9 cup\n"
                             "            \"old\", chipped\n"
                             "            still good\n"
                             "    Idle\n"
                             "Empty\n";
    struct Case {
        const char* arguments;
        const char* file; // where the export goes; empty: standard output
        const std::string& expected;
    };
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
    const Result nowhere = Run("--file export.dat export -o no/such/folder.json");
    EXPECT_EQ(nowhere.status, 2);
    EXPECT_NE(nowhere.err.find("cannot be written"), std::string::npos) << nowhere.err;
    EXPECT_EQ(Run("--file export.dat export --format xml").status, 1);
}

} // namespace
