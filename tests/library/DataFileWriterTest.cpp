// The data file written an account at a time, as an import writes it: the bytes a table of
// the same accounts saves, in place only after a commit, which keeps the file replaced among
// the backups; a writer that failed, or went without a commit, leaves the old file as it was.

#include "DataFileWriter.h"

#include "Backups.h"
#include "CArchive.h"
#include "MessageLog.h"
#include "RecordBytes.h"
#include "TempDir.h"
#include "VantryArray.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

// Accounts of the forms the file's layout writes differently: an empty name, a name too
// long for a one-byte length, an account without characters.
std::vector<Acct> Accounts(int count)
{
    std::vector<Acct> accounts;
    for (int a = 0; a < count; ++a) {
        const std::string name = a == 1   ? ""
                                 : a == 2 ? std::string(300, 'n')
                                          : "A" + std::to_string(a);
        accounts.push_back(a == 3 ? MakeAcct(name, {})
                                  : MakeAcct(name, {{"Bob", {"Sword", ""}}, {"Cy", {"Axe"}}}));
    }
    return accounts;
}

int Write(const std::string& path, std::vector<Acct>& accounts)
{
    DataFileWriter writer(path.c_str());
    EXPECT_TRUE(writer.Open());
    for (Acct& acct : accounts) {
        acct.Serialize(writer.Records());
        long long items = 0;
        for (int c = 0; c < acct.GetCount(); ++c)
            items += acct.GetSingleChar(c)->GetCount();
        writer.AccountWritten(items);
    }
    return writer.CommitKeepingBackup(nullptr);
}

TEST(DataFileWriter, WritesTheBytesATableOfTheSameAccountsSaves)
{
    TempDir dir;
    // Around the table's growth by three slots, whose vacant ones the file holds too.
    for (const int count : {0, 1, 2, 3, 4, 6, 7}) {
        std::vector<Acct> accounts = Accounts(count);
        VantryArray table;
        for (Acct& acct : accounts)
            ASSERT_EQ(table.Add(&acct), 1);
        ASSERT_EQ(table.SaveData(dir.File("table.dat").c_str()), 1);
        ASSERT_EQ(Write(dir.File("written.dat"), accounts), 1) << count;
        EXPECT_EQ(ReadFileBytes(dir.File("written.dat")), ReadFileBytes(dir.File("table.dat")))
            << count << " accounts";
    }
}

TEST(DataFileWriter, OnlyACommitReplacesTheFileAndItKeepsTheReplacedOneAsABackup)
{
    TempDir dir;
    const std::string path = dir.File("vantry.dat");
    std::vector<Acct> before = Accounts(1);
    ASSERT_EQ(Write(path, before), 1);
    const Bytes old = ReadFileBytes(path);
    std::vector<Acct> after = Accounts(2);
    {
        DataFileWriter uncommitted(path.c_str());
        ASSERT_TRUE(uncommitted.Open());
        after[0].Serialize(uncommitted.Records());
        uncommitted.AccountWritten(3);
    }
    MessageLog messages;
    {
        DataFileWriter failed(path.c_str());
        ASSERT_TRUE(failed.Open());
        after[0].Serialize(failed.Records());
        failed.Failed(CFileException(CFileException::diskFull, ENOSPC, path.c_str()));
        EXPECT_TRUE(failed.HasFailed());
        EXPECT_EQ(failed.CommitKeepingBackup(nullptr), 0);
    }
    EXPECT_EQ(messages.Texts(), "Cannot write file " + path + ": No space left on device");
    EXPECT_EQ(ReadFileBytes(path), old);
    // Nothing but the file: no new file left beside it, no backup of a save that failed.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"vantry.dat"});

    ASSERT_EQ(Write(path, after), 1);
    EXPECT_NE(ReadFileBytes(path), old);
    const std::vector<backups::Entry> kept = backups::List(path.c_str());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ReadFileBytes(kept[0].path), old);
}

} // namespace

namespace
{

// Beginning again lets everything written go; a file that cannot be begun again is a
// failure the commit tells, never a file of what came before.
TEST(DataFileWriter, BeginningAgainKeepsNothingOfWhatWasWritten)
{
    TempDir dir;
    std::filesystem::create_directory(dir.File("in"));
    const std::string path = dir.File("in/vantry.dat");
    std::vector<Acct> accounts = Accounts(2);
    {
        DataFileWriter writer(path.c_str());
        ASSERT_TRUE(writer.Open());
        accounts[0].Serialize(writer.Records());
        writer.AccountWritten(3);
        writer.Restart();
        ASSERT_FALSE(writer.HasFailed());
        accounts[1].Serialize(writer.Records());
        writer.AccountWritten(0);
        ASSERT_EQ(writer.CommitKeepingBackup(nullptr), 1);
    }
    std::vector<Acct> second(accounts.begin() + 1, accounts.end());
    ASSERT_EQ(Write(dir.File("second.dat"), second), 1);
    EXPECT_EQ(ReadFileBytes(path), ReadFileBytes(dir.File("second.dat")));

    MessageLog messages;
    DataFileWriter writer(path.c_str());
    ASSERT_TRUE(writer.Open());
    std::filesystem::rename(dir.File("in"), dir.File("gone"));
    writer.Restart();
    EXPECT_TRUE(writer.HasFailed());
    EXPECT_EQ(writer.CommitKeepingBackup(nullptr), 0);
    EXPECT_EQ(messages.Texts(), "Cannot write file " + path + ": No such file or directory");
    EXPECT_FALSE(std::filesystem::exists(path));
}

} // namespace
