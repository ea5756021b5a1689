// A data file that another program writes over while it is being read: the load holds one
// version of the file whole, never the first accounts of one and the rest of another, and
// a file that keeps changing is reported as not read completely.

#include "Bytes.h"
#include "FileStamp.h"
#include "TempDir.h"
#include "VantryArray.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Ten accounts named prefix0 … prefix9, each of one character with one item.
Bytes FileOfAccounts(const std::string& path, char prefix)
{
    VantryArray table;
    for (int i = 0; i < 10; ++i) {
        Acct acct(CString(std::string(1, prefix) + std::to_string(i)));
        Char holder(CString(std::string(1, prefix) + "c" + std::to_string(i)));
        holder.AddItem(Item("Gem", "red"));
        acct.AddChar(holder);
        table.Add(&acct);
    }
    EXPECT_EQ(table.SaveData(CString(path)), 1);
    return ReadFileBytes(path);
}

// Writes the bytes over the file in place, as an editor that keeps the file does, and
// gives the file a modification time of its own (as a later write would have).
void WriteInPlace(const std::string& path, const Bytes& bytes, long seconds)
{
    const int fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::futimens(fd, times), 0);
    ::close(fd);
}

std::string Names(VantryArray& table)
{
    std::string names;
    for (int i = 0; i < table.GetCount(); ++i)
        names += std::string(table[i]->GetName().GetString()) + " ";
    return names;
}

TEST(TornRead, AFileWrittenOverWhileItIsReadIsReadAgainWhole)
{
    TempDir dir;
    const std::string path = dir.File("vantry.dat");
    const Bytes later = FileOfAccounts(dir.File("later.dat"), 'B');
    const Bytes earlier = FileOfAccounts(path, 'A');
    ASSERT_EQ(earlier.size(), later.size());
    WriteInPlace(path, earlier, 1000000000); // written long ago

    VantryArray once;
    int writes = 0;
    once.SetLoadProgress([&](int read, int) {
        if (read == 5 && writes++ == 0)
            WriteInPlace(path, later, 2000000000);
    });
    EXPECT_EQ(once.LoadData(CString(path)), 1);
    EXPECT_EQ(Names(once), "B0 B1 B2 B3 B4 B5 B6 B7 B8 B9 ");
    EXPECT_TRUE(once.GetFileStamp() == FileStamp::Of(CString(path)))
        << "the stamp is of the version read";

    // Written over during every read: never taken for a complete load.
    VantryArray churned;
    churned.SetLoadProgress([&](int read, int) {
        if (read == 5) {
            ++writes;
            WriteInPlace(path, writes % 2 ? earlier : later, 2000000000 + writes);
        }
    });
    EXPECT_EQ(churned.LoadData(CString(path)), 0);
    EXPECT_EQ(churned.GetLoadProblem(), VantryArray::loadIncomplete);
    EXPECT_EQ(churned.GetCount(), 0) << "no part of any version is kept";
}

} // namespace
