// Saving never costs the stored contents, even when the process is killed at any moment
// of a save: the file is always one whole inventory or the other.

#include "Bytes.h"
#include "RecordBytes.h"
#include "TempDir.h"
#include "VantryArray.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{

void Fill(VantryArray& table, const std::string& flavour)
{
    for (int a = 0; a < 4; ++a) {
        Acct acct = MakeAcct(flavour + std::to_string(a),
                             {{flavour + "hero" + std::to_string(a),
                               std::vector<std::string>(800, flavour + " blade of the north")}});
        table.Add(&acct);
    }
}

TEST(CrashSafeSave, KilledAtRandomMomentsTheFileIsAlwaysOneWholeInventory)
{
    TempDir dir;
    const std::string path = dir.File("vantry.dat");
    VantryArray first, second;
    Fill(first, "first");
    Fill(second, "second");
    ASSERT_EQ(second.SaveData(path.c_str()), 1);
    const Bytes secondBytes = ReadFileBytes(path);
    ASSERT_EQ(first.SaveData(path.c_str()), 1);
    const Bytes firstBytes = ReadFileBytes(path);

    std::mt19937 random(1216);
    constexpr int kTrials = 60;
    int sawFirst = 0, sawSecond = 0, leftovers = 0;
    for (int trial = 0; trial < kTrials; ++trial) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (;;) {
                first.SaveData(path.c_str());
                second.SaveData(path.c_str());
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(2000 + random() % 40000));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);

        const Bytes now = ReadFileBytes(path);
        ASSERT_TRUE(now == firstBytes || now == secondBytes) << "trial " << trial;
        sawFirst += now == firstBytes;
        sawSecond += now == secondBytes;
        VantryArray loaded;
        ASSERT_EQ(loaded.LoadData(path.c_str()), 1) << "trial " << trial;
        ASSERT_EQ(loaded.GetCount(), 4);

        // Only a name of the form "vantry.dat.saving-XXXXXX" can be left, and only from a
        // kill between naming the finished file and putting it in place.
        const std::string names = dir.ListNames();
        if (names != "vantry.dat") {
            ++leftovers;
            EXPECT_EQ(names.rfind("vantry.dat vantry.dat.saving-", 0), 0u) << names;
        }
    }
    // The next save clears what a killed save left.
    ASSERT_EQ(first.SaveData(path.c_str()), 1);
    EXPECT_EQ(dir.ListNames(), "vantry.dat");
    EXPECT_GT(sawFirst + sawSecond, 0);
    std::printf("[ trials   ] %d kills: first %d, second %d, leftover names %d\n", kTrials,
                sawFirst, sawSecond, leftovers);
}

} // namespace
