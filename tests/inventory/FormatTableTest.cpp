// The table of formats: what a file name asks for, and what the file dialogs list.

#include "FormatTable.h"

#include <gtest/gtest.h>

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
