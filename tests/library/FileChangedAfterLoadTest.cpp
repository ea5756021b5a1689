// Once LoadData has returned, the inventory in memory is the program's own: another program
// that writes over the data file or cuts it short, even while the loading process stands
// stopped (Ctrl+Z, a debugger, a frozen cgroup) for longer than the kernel ever holds a
// writer back for a reader, changes no loaded text and breaks nothing; a save then writes
// exactly what was loaded.

#include "Bytes.h"
#include "TempDir.h"
#include "VantryArray.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{

// The kernel's lease-break time (how long a writer waits for a reader holding a lease),
// lowered to one second while a test runs where the test may change it, so that a reader
// relying on leases would be overrun quickly.
class ShortLeaseBreakTime
{
public:
    ShortLeaseBreakTime()
    {
        std::ifstream(kSetting) >> m_saved;
        std::ofstream lowered(kSetting);
        lowered << "1\n";
        m_lowered = !m_saved.empty() && lowered.good();
    }
    ~ShortLeaseBreakTime()
    {
        if (m_lowered)
            std::ofstream(kSetting) << m_saved << "\n";
    }

private:
    static constexpr const char* kSetting = "/proc/sys/fs/lease-break-time";
    std::string m_saved;
    bool m_lowered = false;
};

// The inventory under test: texts of every stored form, and one large enough to make the
// file several mebibytes, in front of which the other items lie.
std::unique_ptr<VantryArray> NewSourceTable()
{
    auto table = std::make_unique<VantryArray>();
    Char hero("Bob");
    hero.AddItem(Item("Sword", "sharp"));
    hero.AddItem(Item::AsStored("", "no name"));
    hero.AddItem(Item("Scroll", CString(std::string(300, 's'))));
    hero.AddItem(Item("Tome", CString(std::string(70000, 't'))));
    hero.AddItem(Item::AsStored("Bare", ""));
    for (int i = 0; i < 20000; ++i)
        hero.AddItem(Item(CString(("Shield " + std::to_string(i)).c_str()), "fx"));
    hero.AddItem(Item("Chest", CString(std::string(std::size_t{9} << 20, 'c'))));
    Acct acct("Al");
    acct.AddChar(hero);
    table->Add(&acct);
    return table;
}

bool SameTexts(VantryArray& a, VantryArray& b)
{
    const Char& x = *a[0]->GetSingleChar(0);
    const Char& y = *b[0]->GetSingleChar(0);
    if (a.GetCount() != b.GetCount() || x.GetCount() != y.GetCount())
        return false;
    for (int i = 0; i < x.GetCount(); ++i) {
        if (x.GetSingleItem(i)->NameView() != y.GetSingleItem(i)->NameView() ||
            x.GetSingleItem(i)->DescView() != y.GetSingleItem(i)->DescView())
            return false;
    }
    return true;
}

// What another program does to the file while the loaded process stands stopped.
struct Change {
    const char* name;
    void (*apply)(const std::string& path);
};

void PrintTo(const Change& change, std::ostream* out)
{
    *out << change.name;
}

// The same length with other bytes: every text now reads differently.
void OverwriteInPlace(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY);
    const std::string junk(std::size_t{1} << 20, 'x');
    for (int i = 0; i < 10 && fd >= 0; ++i)
        (void)!::pwrite(fd, junk.data(), junk.size(), 300 + static_cast<off_t>(i) * (1 << 20));
    ::close(fd);
}

void CutToNothing(const std::string& path)
{
    (void)!::truncate(path.c_str(), 0);
}

void CutShortAndWriteAgain(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC);
    (void)!::write(fd, "short", 5);
    ::close(fd);
}

class FileChangedAfterLoad : public ::testing::TestWithParam<Change>
{
protected:
    TempDir m_dir;
    std::string m_path = m_dir.File("vantry.dat");
    std::string m_saved = m_dir.File("saved.dat");
};

INSTANTIATE_TEST_SUITE_P(ByAnotherProgram, FileChangedAfterLoad,
                         ::testing::Values(Change{"OverwrittenInPlace", OverwriteInPlace},
                                           Change{"CutToNothing", CutToNothing},
                                           Change{"CutShortAndWrittenAgain",
                                                  CutShortAndWriteAgain}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(FileChangedAfterLoad, WhileTheLoaderStandsStoppedChangesNothingLoaded)
{
    const std::unique_ptr<VantryArray> source = NewSourceTable();
    ASSERT_EQ(source->SaveData(m_path.c_str()), 1);
    // What a load and a save of the file give (a loaded table has more vacant slots).
    const std::string reference = m_dir.File("reference.dat");
    {
        VantryArray loaded;
        ASSERT_EQ(loaded.LoadData(m_path.c_str()), 1);
        ASSERT_EQ(loaded.SaveData(reference.c_str()), 1);
    }
    const Bytes expected = ReadFileBytes(reference);
    ShortLeaseBreakTime leaseBreak;

    int loaded[2], resume[2];
    ASSERT_EQ(::pipe(loaded), 0);
    ASSERT_EQ(::pipe(resume), 0);
    const pid_t loader = ::fork();
    ASSERT_GE(loader, 0);
    if (loader == 0) {
        // Exit codes: 0 texts as stored and saved, 3 the load failed, 4 texts changed,
        // 5 the save failed.
        VantryArray table;
        const int result = table.LoadData(m_path.c_str());
        char signal = 'L';
        (void)!::write(loaded[1], &signal, 1);
        (void)!::read(resume[0], &signal, 1);
        if (result != 1)
            ::_exit(3);
        if (!SameTexts(table, *source))
            ::_exit(4);
        ::_exit(table.SaveData(m_saved.c_str()) == 1 ? 0 : 5);
    }
    char signal = 0;
    ASSERT_EQ(::read(loaded[0], &signal, 1), 1);
    ::kill(loader, SIGSTOP);
    int status = 0;
    ASSERT_EQ(::waitpid(loader, &status, WUNTRACED), loader);
    ASSERT_TRUE(WIFSTOPPED(status));

    GetParam().apply(m_path);
    // Stopped for longer than any writer is held back for a reader.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ::kill(loader, SIGCONT);
    (void)!::write(resume[1], "G", 1);
    ASSERT_EQ(::waitpid(loader, &status, 0), loader);
    for (int fd : {loaded[0], loaded[1], resume[0], resume[1]})
        ::close(fd);

    ASSERT_TRUE(WIFEXITED(status)) << "the loader died of signal " << WTERMSIG(status);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(ReadFileBytes(m_saved) == expected);
}

} // namespace
