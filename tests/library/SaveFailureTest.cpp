// A save that fails part-way must cost nothing: the previous file stays byte for byte,
// no new file is left behind, the caller hears 0 and the user is told.

#include "Bytes.h"
#include "MessageLog.h"
#include "RecordBytes.h"
#include "TempDir.h"
#include "VantryArray.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <sys/resource.h>

namespace
{

void FillTable(VantryArray& table, int accounts)
{
    for (int a = 0; a < accounts; ++a) {
        Acct acct =
            MakeAcct("account" + std::to_string(a),
                     {{"hero" + std::to_string(a), std::vector<std::string>(100, "a sword")}});
        table.Add(&acct);
    }
}

// Run in a child process: the allowance holds for the whole process. Exit code 0 when the
// save of about 250 KB failed against a 64 KiB allowance, answered 0 and said so.
int SaveLargerWithinFileSizeLimit(const std::string& path)
{
    VantryArray larger;
    FillTable(larger, 150);
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{64 * 1024, 64 * 1024};
    setrlimit(RLIMIT_FSIZE, &limit);
    MessageLog log;
    const int saved = larger.SaveData(path.c_str());
    const bool told = log.Texts() == "Cannot write file " + path + ": File too large" &&
                      log.Entries()[0].type == MB_ICONERROR;
    return saved == 0 && told ? 0 : 1;
}

TEST(SaveFailure, DiskAllowanceRunningOutKeepsThePreviousFile)
{
    TempDir dir;
    const std::string path = dir.File("vantry.dat");
    VantryArray previous;
    FillTable(previous, 1);
    ASSERT_EQ(previous.SaveData(path.c_str()), 1);
    const Bytes before = ReadFileBytes(path);

    EXPECT_EXIT(std::_Exit(SaveLargerWithinFileSizeLimit(path)), ::testing::ExitedWithCode(0), "");

    EXPECT_EQ(ReadFileBytes(path), before);
    EXPECT_EQ(dir.ListNames(), "vantry.dat");
}

} // namespace
