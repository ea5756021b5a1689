// The table of formats: what a file name asks for, and what the file dialogs list.

#include "FormatTable.h"
#include "VantryArray.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{

TEST(FormatTable, FileNamesAskForTheirFormats)
{
    const struct {
        const char* file;
        const char* exported;
        const char* imported;
    } cases[] = {
        {"all.json", "json", "json"}, {"all.csv", "csv", "csv"}, {"all.txt", "text", ""},
        {"all", "json", ""},          {"all.xml", "json", ""},   {"dir.csv/all", "json", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(exchange::ExportFormatOf(c.file), c.exported) << c.file;
        EXPECT_EQ(exchange::ImportFormatOf(c.file), c.imported) << c.file;
    }
}

TEST(FormatTable, TheDialogsAndTheToolListEveryFormat)
{
    EXPECT_EQ(exchange::DialogFilters(false),
              (std::vector<std::string>{"JSON (*.json)", "CSV for spreadsheets (*.csv)",
                                        "Text (*.txt)"}));
    EXPECT_EQ(
        exchange::DialogFilters(true),
        (std::vector<std::string>{"Inventories (*.json *.csv)", "JSON (*.json)", "CSV (*.csv)"}));
    EXPECT_EQ(exchange::InWords(exchange::FormatNames(false)), "json, csv or text");
    EXPECT_EQ(exchange::InWords(exchange::FormatNames(true)), "json or csv");
}

} // namespace

// Every row of a character repeats its account and character fields, quoted as any field:
// a quote doubled, 8-bit text shown as UTF-8, on each of its rows alike.
TEST(FormatTable, CsvRowsRepeatTheirAccountAndCharacterAsTheyAreShown)
{
    VantryArray table;
    Acct acct("Al \"Q\"");
    Char holder("B\xE9"
                "a");
    holder.AddItem(Item("Sword", "sharp"));
    holder.AddItem(Item("Cup", "a \"cup\""));
    acct.AddChar(holder);
    acct.AddChar(Char("Idle"));
    ASSERT_TRUE(table.Add(&acct));
    std::ostringstream out;
    ASSERT_TRUE(exchange::WriteInventory(table, "csv", out));
    EXPECT_EQ(out.str(), "\"Account\",\"Character\",\"Item\",\"Description\"\r\n"
                         "\"Al \"\"Q\"\"\",\"B\xC3\xA9"
                         "a\",\"Sword\",\"sharp\"\r\n"
                         "\"Al \"\"Q\"\"\",\"B\xC3\xA9"
                         "a\",\"Cup\",\"a \"\"cup\"\"\"\r\n"
                         "\"Al \"\"Q\"\"\",\"Idle\",,\r\n");
}
