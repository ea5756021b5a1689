// An export written from the data file as it is read, by one thread or several: the bytes a
// table's export writes, in every format; nothing taken from a damaged file; and a file
// written over while it is read said to have changed.

#include "StoredExport.h"
#include "ExportFile.h"
#include "FormatTable.h"
#include "TempDir.h"
#include "VantryArray.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace
{

// Characters long enough to be split into parts, and the records a part may begin or end
// at: an account without characters, a character without items, a nameless item, texts
// that need escaping or are not UTF-8.
void SaveInventory(const std::string& path, const std::string& prefix)
{
    VantryArray table;
    Acct al(CString(prefix + "Al"));
    Char bob("Bob");
    for (int i = 0; i < 2 * exchange::StoredExport::kPartItems + 5; ++i)
        bob.AddItem(Item(CString(prefix + "gem " + std::to_string(i)), "a \"shiny\"\nstone"));
    al.AddChar(bob);
    al.AddChar(Char("Nobody"));
    Char cy("Caf\xE9");
    cy.AddItem(Item("\xC3\x89p\xC3\xA9\x65", "\x01 odd"));
    cy.AddItem(Item(""));
    al.AddChar(cy);
    Acct empty("Empty");
    Acct dee("Dee");
    Char eve("Eve");
    for (int i = 0; i < exchange::StoredExport::kPartItems; ++i)
        eve.AddItem(Item(CString("coin " + std::to_string(i))));
    dee.AddChar(eve);
    for (Acct* acct : {&al, &empty, &dee})
        table.Add(acct);
    ASSERT_EQ(table.SaveData(CString(path)), 1);
}

std::string TableExport(const std::string& path, const char* format)
{
    VantryArray table;
    EXPECT_EQ(table.LoadData(CString(path)), 1);
    std::ostringstream out;
    EXPECT_TRUE(exchange::WriteInventory(table, format, out));
    return out.str();
}

class StoredExportTest : public ::testing::Test
{
protected:
    StoredExportTest() { SaveInventory(m_path, ""); }

    TempDir m_dir;
    std::string m_path = m_dir.File("vantry.dat");
};

TEST_F(StoredExportTest, WritesWhatATableWritesWithAnyNumberOfThreads)
{
    for (const exchange::Format& format : exchange::Formats()) {
        const std::string expected = TableExport(m_path, format.name);
        for (const int formatters : {1, 2, 3}) {
            exchange::StoredExport exporting(m_path, format, formatters);
            std::ostringstream out;
            EXPECT_EQ(exporting.Write(out), exchange::StoredExport::written);
            EXPECT_EQ(out.str(), expected) << format.name << " by " << formatters;
            EXPECT_EQ(exporting.Read().items, 3 * exchange::StoredExport::kPartItems + 7);
        }
    }
    // An empty data file is an empty inventory.
    std::ofstream(m_path, std::ios::trunc).close();
    exchange::StoredExport exporting(m_path, exchange::Formats().front(), 2);
    std::ostringstream out;
    EXPECT_EQ(exporting.Write(out), exchange::StoredExport::written);
    EXPECT_EQ(out.str(), TableExport(m_path, "json"));
}

TEST_F(StoredExportTest, ADamagedFileGivesNoFile)
{
    // Cut inside the last account: the two before it were read whole.
    std::filesystem::resize_file(m_path, std::filesystem::file_size(m_path) - 300);
    const std::string target = m_dir.File("all.json");
    VantryArray::StoredCounts read;
    std::string reason;
    EXPECT_EQ(exchange::ExportStoredToFile(m_path, "json", target, &read, &reason),
              exchange::StoredExport::damaged);
    EXPECT_EQ(read.accounts, 2);
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_EQ(m_dir.ListNames(), "vantry.dat");
}

TEST_F(StoredExportTest, AFileWrittenOverWhileItIsReadHasChanged)
{
    SaveInventory(m_dir.File("later.dat"), "later ");
    VantryArray later;
    ASSERT_EQ(later.LoadData(CString(m_dir.File("later.dat"))), 1);
    for (const int formatters : {1, 3}) {
        SaveInventory(m_path, "");
        bool writtenOver = false;
        exchange::StoredExport exporting(m_path, exchange::Formats().front(), formatters,
                                         [&](long long) {
                                             if (!std::exchange(writtenOver, true)) {
                                                 ASSERT_EQ(later.SaveData(CString(m_path)), 1);
                                             }
                                         });
        std::ostringstream out;
        EXPECT_EQ(exporting.Write(out), exchange::StoredExport::changed) << formatters;
    }
}

} // namespace
