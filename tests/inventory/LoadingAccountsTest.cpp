// An export that writes each account while the load reads the next: it writes what a table
// loaded first writes, letting each account go once written, and a data file written over while it
// is read ends what was given before any of it goes, the load reading the file again whole.

#include "LoadingAccounts.h"
#include "AccountSource.h"
#include "FormatTable.h"
#include "TempDir.h"
#include "VantryArray.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace
{

// A data file of ten accounts named with the letter, each of a character with items.
void WriteFileOf(const std::string& path, char letter)
{
    VantryArray table;
    for (int a = 0; a < 10; ++a) {
        Acct acct(CString(std::string(1, letter) + std::to_string(a)));
        Char holder("Cy");
        for (int i = 0; i < 50; ++i)
            holder.AddItem(Item(CString("gem " + std::to_string(i)), "shiny"));
        acct.AddChar(holder);
        table.Add(&acct);
    }
    ASSERT_EQ(table.SaveData(CString(path)), 1);
}

std::string JsonOf(exchange::AccountSource& accounts)
{
    std::ostringstream out;
    EXPECT_TRUE(exchange::WriteInventory(accounts, "json", out));
    return out.str();
}

TEST(LoadingAccounts, WritesWhatATableLoadedFirstWrites)
{
    TempDir dir;
    const std::string path = dir.File("vantry.dat");
    WriteFileOf(path, 'A');
    VantryArray loaded;
    ASSERT_EQ(loaded.LoadData(CString(path)), 1);
    exchange::TableAccounts whole(loaded);

    VantryArray table;
    exchange::LoadingAccounts loading(table, path);
    EXPECT_EQ(JsonOf(loading), JsonOf(whole));
    EXPECT_EQ(loading.Finish(), 1);
    EXPECT_FALSE(loading.Restarted());
    // Each account went once written: the export held a few, never the inventory.
    for (int a = 0; a < table.GetCount(); ++a)
        EXPECT_EQ(table[a]->GetCount(), 0) << a;
}

TEST(LoadingAccounts, AFileWrittenOverWhileItIsReadEndsWhatWasGiven)
{
    TempDir dir;
    const std::string path = dir.File("vantry.dat");
    WriteFileOf(dir.File("later.dat"), 'B');
    VantryArray later;
    ASSERT_EQ(later.LoadData(CString(dir.File("later.dat"))), 1);
    exchange::TableAccounts laterAccounts(later);
    const std::string laterJson = JsonOf(laterAccounts);

    for (int round = 0; round < 20; ++round) {
        WriteFileOf(path, 'A');
        VantryArray table;
        bool writtenOver = false;
        exchange::LoadingAccounts loading(table, path, [&](int read) {
            if (read == 4 && !writtenOver) {
                writtenOver = true;
                WriteFileOf(path, 'B');
            }
        });
        const std::string written = JsonOf(loading); // some of A's, however many came
        EXPECT_EQ(written.find("\"B"), std::string::npos);
        EXPECT_EQ(loading.Finish(), 1);
        EXPECT_TRUE(loading.Restarted());
        exchange::TableAccounts read(table);
        EXPECT_EQ(JsonOf(read), laterJson) << "the table holds the version read again, whole";
    }
}

} // namespace
