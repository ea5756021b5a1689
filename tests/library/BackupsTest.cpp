// Backups kept by the program's saves: named by the time of the save, made without a copy
// where the folder allows, thinned out by a rule that a bad save can never trigger, and
// each a whole data file.

#include "Backups.h"
#include "AlignedPages.h"
#include "DataFileWriter.h"
#include "MessageLog.h"
#include "RecordBytes.h"
#include "TempDir.h"
#include "VantryArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <set>
#include <sys/stat.h>
#include <tuple>

namespace
{

// 2026-12-17 09:30:00 in the test's time zone (UTC).
constexpr std::time_t kMorning = 1797499800;
constexpr std::time_t kDay = 24 * 60 * 60;

class Backups : public ::testing::Test
{
protected:
    Backups()
    {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        backups::SetClock([this] { return m_now; });
    }
    ~Backups() override
    {
        backups::SetClock(nullptr);
        backups::SetLinksFail(false);
    }

    // Saves a table of one account holding `items` items, at the clock's time; without a
    // backup only when withoutBackup says so.
    int SaveWith(int items, const std::string& account = "Al",
                 const VantryArray::SaveWithoutBackup& withoutBackup = nullptr)
    {
        std::vector<std::string> names;
        for (int i = 0; i < items; ++i)
            names.push_back("item" + std::to_string(i));
        Acct acct = MakeAcct(account, {{"Bob", names}});
        VantryArray table;
        table.Add(&acct);
        return table.SaveDataKeepingBackup(m_data.c_str(), withoutBackup);
    }

    // The data file as if written at the clock's time: the clock that names the backups and
    // the one that stamps the files agree.
    void StampDataFile() const
    {
        const timespec times[2] = {{m_now, 0}, {m_now, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, m_data.c_str(), times, 0), 0);
    }

    // 09:30 of a day two months before the machine's today, so that the days after it
    // are all in the past.
    static std::time_t TwoMonthsAgo() { return (std::time(nullptr) / kDay - 60) * kDay + 34200; }

    std::vector<std::string> BackupNames() const
    {
        std::vector<std::string> names;
        for (const backups::Entry& entry : backups::List(m_data.c_str()))
            names.push_back(entry.name);
        return names;
    }

    TempDir m_dir;
    std::string m_data = m_dir.File("vantry.dat");
    std::time_t m_now = kMorning;
    MessageLog m_messages;
};

TEST_F(Backups, EachSaveKeepsTheFileItReplacesUnderTheTimeOfTheSave)
{
    ASSERT_EQ(SaveWith(1, "First"), 1);
    EXPECT_TRUE(BackupNames().empty()) << "nothing was replaced";
    const Bytes first = ReadFileBytes(m_data);

    ASSERT_EQ(SaveWith(2, "Second"), 1);
    ASSERT_EQ(SaveWith(3, "Third"), 1); // the same second
    m_now += 61;
    ASSERT_EQ(SaveWith(4, "Fourth"), 1);
    EXPECT_EQ(BackupNames(), (std::vector<std::string>{"vantry-2026-12-17_09-31-01.dat",
                                                       "vantry-2026-12-17_09-30-00_02.dat",
                                                       "vantry-2026-12-17_09-30-00.dat"}));
    const std::string folder = m_dir.File("backups");
    EXPECT_EQ(ReadFileBytes(folder + "/vantry-2026-12-17_09-30-00.dat"), first);

    // Each is a whole data file, and a link to what the data file was, not a copy.
    const std::vector<std::pair<std::string, const char*>> expected = {
        {"vantry-2026-12-17_09-30-00.dat", "First"},
        {"vantry-2026-12-17_09-30-00_02.dat", "Second"},
        {"vantry-2026-12-17_09-31-01.dat", "Third"}};
    for (const auto& [name, account] : expected) {
        VantryArray backup;
        EXPECT_EQ(backup.LoadData((folder + "/" + name).c_str()), 1) << name;
        ASSERT_EQ(backup.GetCount(), 1) << name;
        EXPECT_EQ(backup[0]->GetName(), account) << name;
    }
}

TEST_F(Backups, WhereLinksFailTheBackupIsACopy)
{
    ASSERT_EQ(SaveWith(1), 1);
    const Bytes before = ReadFileBytes(m_data);
    backups::SetLinksFail(true);
    ASSERT_EQ(SaveWith(2), 1);
    const std::string backup = m_dir.File("backups/vantry-2026-12-17_09-30-00.dat");
    EXPECT_EQ(ReadFileBytes(backup), before);
    struct stat info {
    };
    ASSERT_EQ(::stat(backup.c_str(), &info), 0);
    EXPECT_EQ(info.st_nlink, 1u) << "a copy of its own";
}

// A backup that cannot be kept stops the save, unless the caller's answer is to save
// without one; the library itself asks nobody.
TEST_F(Backups, ASaveThatCannotKeepItsBackupAsksItsCallerFirst)
{
    ASSERT_EQ(SaveWith(1), 1);
    const Bytes before = ReadFileBytes(m_data);
    WriteFileBytes(m_dir.File("backups"), Bytes{'x'}); // a file where the folder goes
    for (const bool saveAnyway : {false, true}) {
        std::vector<std::string> reasons;
        const int saved = SaveWith(2, "Al", [&](const CString& reason) {
            reasons.push_back(reason.GetString());
            return saveAnyway;
        });
        EXPECT_EQ(reasons, std::vector<std::string>{"Not a directory"});
        EXPECT_TRUE(m_messages.Texts().empty()) << "the library shows nothing";
        EXPECT_EQ(saved, saveAnyway ? 1 : 0);
        EXPECT_EQ(ReadFileBytes(m_data) == before, !saveAnyway);
    }
    EXPECT_EQ(SaveWith(3), 0) << "no answer: no save without a backup";
}

// Over a month of saves, three a day with days left out: what stays is the 10 newest and
// the newest of each of the 14 latest days with a save.
TEST_F(Backups, KeepsTheTenNewestAndTheNewestOfFourteenDays)
{
    std::vector<std::time_t> saves;
    for (int day = 0; day < 30; ++day) {
        if (day % 4 == 3)
            continue; // no save that day
        for (int hour = 0; hour < 3; ++hour)
            saves.push_back(TwoMonthsAgo() + day * kDay + hour * 3600);
    }
    for (const std::time_t when : saves) {
        m_now = when;
        ASSERT_EQ(SaveWith(5), 1);
        StampDataFile();
    }
    // Each save but the first kept the file the save before it wrote: the backups' files
    // tell the times of all saves but the last.
    std::vector<std::time_t> backedUp(saves.begin(), saves.end() - 1);
    std::set<std::time_t> expected(backedUp.end() - 10, backedUp.end());
    std::set<std::time_t> days;
    for (auto it = backedUp.rbegin(); it != backedUp.rend() && days.size() < 14; ++it) {
        if (days.insert(*it / kDay).second)
            expected.insert(*it);
    }
    std::set<std::time_t> kept;
    for (const backups::Entry& entry : backups::List(m_data.c_str()))
        kept.insert(static_cast<std::time_t>(entry.madeNs / 1000000000));
    EXPECT_EQ(kept, expected);
}

// A save that holds less than half the items of the file it replaces removes no backup:
// the ones before it may be the only good ones.
TEST_F(Backups, ASaveThatLostHalfTheItemsRemovesNoBackup)
{
    for (int save = 0; save < 12; ++save) {
        m_now = kMorning + save;
        ASSERT_EQ(SaveWith(10), 1);
    }
    ASSERT_EQ(BackupNames().size(), 10u);
    for (const auto& [items, thinned] : std::vector<std::pair<int, bool>>{{4, false}, {5, true}}) {
        SCOPED_TRACE(items);
        ASSERT_EQ(SaveWith(10), 1);
        m_now += 1;
        // Another writer's file counts as well as the program's own.
        VantryArray other;
        Acct acct = MakeAcct("Al", {{"Bob", std::vector<std::string>(10, "x")}});
        other.Add(&acct);
        ASSERT_EQ(other.SaveData(m_data.c_str()), 1);
        const size_t before = BackupNames().size();
        ASSERT_EQ(SaveWith(items), 1);
        m_now += 1;
        EXPECT_EQ(BackupNames().size(), thinned ? 10u : before + 1);
    }
}

// An import written as it is read has what the file it replaces held counted beside the
// writing: the same rule of a lost half, and a file put in its place meanwhile is counted
// again at the commit.
TEST_F(Backups, AnImportWrittenAsItIsReadKeepsTheRuleOfALostHalf)
{
    for (int save = 0; save < 12; ++save) {
        m_now = kMorning + save;
        ASSERT_EQ(SaveWith(10), 1);
    }
    ASSERT_EQ(BackupNames().size(), 10u);
    const auto writeAsImported = [&](int items, const std::function<void()>& meanwhile) {
        DataFileWriter writer(m_data.c_str());
        EXPECT_TRUE(writer.Open());
        Acct acct = MakeAcct("Al", {{"Bob", std::vector<std::string>(items, "x")}});
        acct.Serialize(writer.Records());
        writer.AccountWritten(items);
        if (meanwhile)
            meanwhile();
        return writer.CommitKeepingBackup(nullptr);
    };
    const struct {
        int written;
        int replacedMeanwhileBy; // 0: not replaced
        bool thinned;
    } cases[] = {{4, 0, false}, {5, 0, true}, {4, 8, true}, {3, 8, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.written) + " over " + std::to_string(c.replacedMeanwhileBy));
        m_now += 1;
        ASSERT_EQ(SaveWith(10), 1);
        const size_t before = BackupNames().size();
        m_now += 1;
        ASSERT_EQ(writeAsImported(c.written,
                                  c.replacedMeanwhileBy == 0
                                      ? std::function<void()>()
                                      : [&] {
                                            VantryArray other;
                                            Acct acct = MakeAcct(
                                                "Al", {{"Bob", std::vector<std::string>(
                                                                   c.replacedMeanwhileBy, "y")}});
                                            other.Add(&acct);
                                            ASSERT_EQ(other.SaveData(m_data.c_str()), 1);
                                        }),
                  1);
        EXPECT_EQ(BackupNames().size(), c.thinned ? 10u : before + 1);
    }
}

// Another writer's file is read only to count its items, one account at a time: a save
// over a large file holds no second copy of it, and still counts it right.
TEST_F(Backups, AnotherWritersLargeFileIsCountedOneAccountAtATime)
{
    for (int save = 0; save < 11; ++save) {
        m_now = kMorning + save;
        ASSERT_EQ(SaveWith(10), 1);
    }
    ASSERT_EQ(BackupNames().size(), 10u);
    constexpr int kAccounts = 24, kItems = 256; // about 1 MiB of names per account
    {
        VantryArray other;
        const std::vector<std::string> names(kItems, std::string(4096, 'n'));
        for (int a = 0; a < kAccounts; ++a) {
            Acct acct = MakeAcct("A" + std::to_string(a), {{"Bob", names}});
            ASSERT_TRUE(other.Add(&acct));
        }
        ASSERT_EQ(other.SaveData(m_data.c_str()), 1);
    }
    const std::size_t before = MappedPageBytes();
    ResetMappedPageBytesPeak();
    // Half the other file's items: its backup is kept and the oldest goes, as for a count
    // of all of them.
    m_now += 60;
    ASSERT_EQ(SaveWith(kAccounts * kItems / 2), 1);
    EXPECT_EQ(BackupNames().size(), 10u);
    EXPECT_LT(MappedPageBytesPeak() - before, std::size_t{12} << 20)
        << "the 24 MiB file was held whole";
}

// A backup named and made in the future (by a clock that was set ahead) changes nothing of
// the later ones: each save's backup is named by the time of the save, the days kept are the
// fourteen latest by the files' times, and the ten newest are the latest saves'.
TEST_F(Backups, ABackupFromTheFutureNeitherNamesLaterOnesNorShortensTheDaysKept)
{
    ASSERT_EQ(SaveWith(1), 1);
    std::filesystem::create_directory(m_dir.File("backups"));
    const std::string future = m_dir.File("backups/vantry-2099-01-01_12-00-00.dat");
    WriteFileBytes(future, ReadFileBytes(m_data));
    const std::time_t then = std::time(nullptr) + 400 * kDay;
    const timespec times[2] = {{then, 0}, {then, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, future.c_str(), times, 0), 0);

    std::set<std::string> named;
    for (int day = 0; day < 20; ++day) {
        m_now = TwoMonthsAgo() + day * kDay;
        StampDataFile();
        ASSERT_EQ(SaveWith(2 + day), 1);
        std::tm local{};
        gmtime_r(&m_now, &local);
        char name[64];
        std::strftime(name, sizeof name, "vantry-%Y-%m-%d_%H-%M-%S.dat", &local);
        named.insert(name);
        const std::vector<std::string> names = BackupNames();
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end())
            << "save " << day << ": no backup named by its time";
    }
    std::set<std::time_t> daysKept;
    int newest = 0;
    for (const backups::Entry& entry : backups::List(m_data.c_str())) {
        if (entry.madeInFuture)
            continue;
        daysKept.insert(static_cast<std::time_t>(entry.madeNs / 1000000000) / kDay);
        newest += named.count(entry.name) ? 1 : 0;
    }
    EXPECT_EQ(daysKept.size(), 14u);
    EXPECT_EQ(newest, 14);
}

// Many saves in one second: the newest backups stay, and no name freed by the rule is
// used again.
TEST_F(Backups, ManySavesInOneSecondKeepTheNewest)
{
    std::vector<Bytes> replaced;
    for (int save = 0; save < 15; ++save) {
        if (save > 0)
            replaced.push_back(ReadFileBytes(m_data));
        ASSERT_EQ(SaveWith(1 + save), 1);
    }
    const std::vector<backups::Entry> kept = backups::List(m_data.c_str());
    ASSERT_EQ(kept.size(), 10u);
    for (size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(ReadFileBytes(kept[i].path), replaced[replaced.size() - 1 - i]) << kept[i].name;
        EXPECT_EQ(kept[i].sequence, 14 - static_cast<int>(i)) << kept[i].name;
        // Stamped by the system's own clock a moment ago, never "in the future".
        EXPECT_FALSE(kept[i].madeInFuture) << kept[i].name;
    }
}

} // namespace
