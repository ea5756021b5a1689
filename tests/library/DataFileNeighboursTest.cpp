// The data file among what else a folder can hold: links that lead nowhere, pipes,
// folders that take no new file, no /proc, other programs saving beside it. Each load and
// save either works as on a plain file or says why not, and never waits forever.

#include "ChildProcess.h"
#include "MessageLog.h"
#include "RecordBytes.h"
#include "TempDir.h"
#include "VantryArray.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Exit code of a child that could not hide /proc. It lies above the number of failed checks that
// child can return, which is at most five, so the two cannot be confused.
constexpr int kNoSuchWorld = 77;

Acct OneAccount(const std::string& name)
{
    return MakeAcct(name, {{name + "-hero", {"a sword", "a shield"}}});
}

// Expected contents come from a real save to a second name in the given folder. That file is
// removed again before returning, because the tests compare the folder's whole list of names.
Bytes SavedBytes(const std::string& folder, const std::string& accountName)
{
    VantryArray table;
    Acct acct = OneAccount(accountName);
    table.Add(&acct);
    const std::string path = folder + "/reference.dat";
    table.SaveData(path.c_str());
    Bytes bytes = ReadFileBytes(path);
    ::unlink(path.c_str());
    return bytes;
}

bool IsLink(const std::string& path)
{
    // lstat describes the link itself, where stat would follow it and report on the target.
    struct stat info {
    };
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// The path is built from m_dir, so m_dir has to stay declared before it: members are initialised
// in the order of their declaration.
class DataFileNeighbours : public ::testing::Test
{
protected:
    TempDir m_dir;
    std::string m_path = m_dir.File("vantry.dat");
    MessageLog m_messages;
};

TEST_F(DataFileNeighbours, ALinkThatLeadsNowhereIsWrittenThroughToItsTarget)
{
    // The absolute target is known only once the temporary folder exists, so an empty string
    // stands for it in the list.
    for (const std::string target : {"real.dat", "" /* absolute */}) {
        SCOPED_TRACE(target.empty() ? "absolute link" : "relative link");
        const std::string real = m_dir.File("real.dat");
        ::unlink(real.c_str());
        ::unlink(m_path.c_str());
        ASSERT_EQ(::symlink(target.empty() ? real.c_str() : target.c_str(), m_path.c_str()), 0);

        VantryArray loaded;
        // Loading a missing file counts as success and leaves an empty file. It is removed
        // afterwards so that the save below meets a dangling link too.
        EXPECT_EQ(loaded.LoadData(m_path.c_str()), 1);
        EXPECT_TRUE(ReadFileBytes(real).empty()) << "the missing file is made at the target";
        ::unlink(real.c_str());

        VantryArray table;
        Acct acct = OneAccount("Al");
        table.Add(&acct);
        ASSERT_EQ(table.SaveData(m_path.c_str()), 1) << m_messages.Texts();
        // A save that renamed its new file over the link's own name would turn the link into a
        // plain file and leave the target missing.
        EXPECT_TRUE(IsLink(m_path)) << "the link must stay a link";
        EXPECT_EQ(ReadFileBytes(real), SavedBytes(m_dir.Path(), "Al"));
    }
    EXPECT_EQ(m_dir.ListNames(), "real.dat vantry.dat");
}

TEST_F(DataFileNeighbours, APipeIsRefusedAtOnceWithTheReason)
{
    ASSERT_EQ(::mkfifo(m_path.c_str(), 0644), 0);
    // Opening a pipe for reading normally blocks until someone opens it for writing. In a child
    // with a limit, such a wait ends as a failed check and does not hang the whole run.
    const int code = RunInChild(
        [&] {
            MessageLog log;
            VantryArray table;
            const bool refusedLoad = table.LoadData(m_path.c_str()) == 0 &&
                                     table.GetLoadProblem() == VantryArray::loadUnreadable &&
                                     table.GetLoadProblemReason() == CString("not a regular file");
            // The log has been collecting since before the load, so comparing its whole text also
            // shows that the refused load displayed nothing and gave its reason only through
            // GetLoadProblemReason.
            const bool refusedSave =
                table.SaveData(m_path.c_str()) == 0 &&
                log.Texts() == "Cannot open file " + m_path + ": not a regular file";
            return refusedLoad && refusedSave ? 0 : 1;
        },
        20);
    EXPECT_EQ(code, 0) << "-1 means it waited for a writer to the pipe";
    struct stat info {
    };
    // The refused save must also leave the pipe in place, not put a regular file under its name.
    ASSERT_EQ(::lstat(m_path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST_F(DataFileNeighbours, PermissionProblemsAreReportedWithTheSystemsReason)
{
    WriteFileBytes(m_path, SavedBytes(m_dir.Path(), "Al"));
    const Bytes before = ReadFileBytes(m_path);
    // Root passes over permission bits, so these checks mean something only under an ordinary
    // user. The child returns how many of them failed, with 0 for none.
    const int code = RunAsOrdinaryUser(m_dir.Path(), [&] {
        int failures = 0;
        // A folder that takes no new file, around a file that may be written: the save
        // never rewrites the file in place, and says why it cannot save.
        ::chmod(m_dir.Path().c_str(), 0555);
        MessageLog log;
        VantryArray table;
        // The table is empty, so a save that did write in place would change the file's bytes and
        // fail the comparison with before at the end.
        failures += table.SaveData(m_path.c_str()) != 0;
        failures += log.Texts() != "Cannot open file " + m_path + ": Permission denied";
        ::chmod(m_dir.Path().c_str(), 0755);

        // A file that cannot be read is not reported as damaged.
        ::chmod(m_path.c_str(), 0);
        VantryArray unreadable;
        failures += unreadable.LoadData(m_path.c_str()) != 0;
        // With mode 0 the file cannot even be opened, so nothing is known of its contents and the
        // problem must be loadUnreadable.
        failures += unreadable.GetLoadProblem() != VantryArray::loadUnreadable;
        failures += unreadable.GetLoadProblemReason() != CString("Permission denied");
        ::chmod(m_path.c_str(), 0644);
        return failures;
    });
    EXPECT_EQ(code, 0) << "checks that failed";
    EXPECT_EQ(ReadFileBytes(m_path), before);
    EXPECT_EQ(m_dir.ListNames(), "vantry.dat");
}

TEST_F(DataFileNeighbours, MoreAccountsThanTheFileCanHoldAreRefused)
{
    WriteFileBytes(m_path, SavedBytes(m_dir.Path(), "Al"));
    const Bytes before = ReadFileBytes(m_path);
    VantryArray table;
    // One account more than the limit, 256 in all. Add takes every one of them: the limit belongs
    // to the file and is enforced by the save, which must leave the old file as it was.
    for (int i = 0; i < VantryArray::kMaxStoredAccounts + 1; ++i) {
        Acct acct("a" + CString(std::to_string(i).c_str()));
        ASSERT_EQ(table.Add(&acct), 1);
    }
    EXPECT_EQ(table.SaveData(m_path.c_str()), 0);
    EXPECT_EQ(m_messages.Texts(), "Cannot write file " + m_path +
                                      ": the file holds at most 255 accounts, the table 256");
    EXPECT_EQ(ReadFileBytes(m_path), before);

    // Deleting one account brings the table to exactly 255, the largest count that must still save
    // and load back.
    table.DeleteAcct(0);
    EXPECT_EQ(table.SaveData(m_path.c_str()), 1) << "255 accounts fit";
    VantryArray reloaded;
    EXPECT_EQ(reloaded.LoadData(m_path.c_str()), 1);
    EXPECT_EQ(reloaded.GetCount(), 255);
}

// Without /proc an unnamed new file cannot be given a name, so the save writes a named
// one from the start. Run where /proc is an empty folder, in a mount world of its own.
TEST_F(DataFileNeighbours, SavesWorkWithoutProc)
{
    // The changed mounts belong to the child alone and vanish with it, so the other tests keep
    // their /proc.
    const int code = RunInChild([&] {
        // A mount namespace of its own needs privilege. Where the first call is refused, a new
        // user namespace made along with it can supply that privilege.
        const bool ownWorld =
            ::unshare(CLONE_NEWNS) == 0 || ::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0;
        // The mounts are made private first, since otherwise the empty /proc could spread to the
        // namespace the child came from.
        if (!ownWorld || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("none", "/proc", "tmpfs", 0, nullptr) != 0)
            return kNoSuchWorld;
        if (::access("/proc/self/fd", F_OK) == 0)
            return kNoSuchWorld;
        MessageLog log;
        int failures = 0;
        for (const char* name : {"First", "Second"}) { // a new file, then a replacement
            VantryArray table;
            Acct acct = OneAccount(name);
            table.Add(&acct);
            failures += table.SaveData(m_path.c_str()) != 1;
            failures += ReadFileBytes(m_path) != SavedBytes(m_dir.Path(), name);
        }
        // An unexpected message counts as a failure even when both saves return 1, so falling back
        // to a named file has to be silent.
        failures += !log.Entries().empty();
        return failures;
    });
    if (code == kNoSuchWorld)
        GTEST_SKIP() << "this machine lets no test run without /proc";
    EXPECT_EQ(code, 0) << "checks that failed";
    EXPECT_EQ(m_dir.ListNames(), "vantry.dat");
}

// Another program may save beside the folder's own: each save puts its own complete file
// in place, none takes another's new file, and none fails for the other.
TEST_F(DataFileNeighbours, ConcurrentSavesNeverTakeEachOthersFiles)
{
    constexpr int kWriters = 3;
    constexpr int kSavesEach = 200;
    std::vector<Bytes> contents;
    // The expected contents are made before the first fork, while no writer is using the folder
    // yet.
    for (int w = 0; w < kWriters; ++w)
        contents.push_back(SavedBytes(m_dir.Path(), "writer" + std::to_string(w)));

    std::vector<pid_t> writers;
    for (int w = 0; w < kWriters; ++w) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            MessageLog quiet;
            VantryArray table;
            Acct acct = OneAccount("writer" + std::to_string(w));
            table.Add(&acct);
            int failed = 0;
            for (int i = 0; i < kSavesEach; ++i)
                failed += table.SaveData(m_path.c_str()) != 1;
            // _Exit ends the child without running destructors, so its copy of the fixture never
            // cleans up the folder the parent and the other writers still use.
            std::_Exit(failed > 0 ? 1 : 0);
        }
        writers.push_back(child);
    }
    for (pid_t writer : writers) {
        int status = 0;
        ::waitpid(writer, &status, 0);
        // A writer killed by a signal has no exit status of its own, so WIFEXITED is checked first
        // and a crash counts as a failure too.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed";
    }
    const Bytes last = ReadFileBytes(m_path);
    // Which writer finishes last is left to chance, so any of the three contents will do, but it
    // must be one of them whole.
    EXPECT_NE(std::find(contents.begin(), contents.end(), last), contents.end());
    EXPECT_EQ(m_dir.ListNames(), "vantry.dat");
}

TEST_F(DataFileNeighbours, ALiveSavesNewFileIsLeftAloneAndALeftoverRemoved)
{
    const std::string live = m_dir.File("vantry.dat.saving-Live01");
    const std::string left = m_dir.File("vantry.dat.saving-Left01");
    WriteFileBytes(live, {1, 2, 3});
    WriteFileBytes(left, {4, 5, 6});
    // A flock lock belongs to this open file and not to the process, so the save below finds the
    // file locked although it runs in the same process.
    const int held = ::open(live.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0); // as the writer of a save under way holds it

    VantryArray table;
    ASSERT_EQ(table.SaveData(m_path.c_str()), 1);
    EXPECT_EQ(m_dir.ListNames(), "vantry.dat vantry.dat.saving-Live01");
    ::close(held);
    // Closing the descriptor released the lock, which makes the live file a leftover like the
    // other, and the next save removes it.
    ASSERT_EQ(table.SaveData(m_path.c_str()), 1);
    EXPECT_EQ(m_dir.ListNames(), "vantry.dat");
}

TEST_F(DataFileNeighbours, ASaveKeepsOwnerGroupAndModeAndLeavesTheUmask)
{
    WriteFileBytes(m_path, SavedBytes(m_dir.Path(), "Al"));
    // An unusual mode shows whether it is really carried over: under the umask 027 set below, 0604
    // would shrink to 0600, and a new file would get 0640.
    ASSERT_EQ(::chmod(m_path.c_str(), 0604), 0);
    const bool root = ::geteuid() == 0;
    // Giving a file to another user takes root, so without it only the mode is checked.
    if (root) {
        ASSERT_EQ(::chown(m_path.c_str(), 65534, 65534), 0); // saved by root for another user
    }
    const mode_t umaskBefore = ::umask(027);

    VantryArray table;
    ASSERT_EQ(table.SaveData(m_path.c_str()), 1);
    struct stat info {
    };
    ASSERT_EQ(::stat(m_path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0604u);
    if (root) {
        EXPECT_EQ(info.st_uid, 65534u);
        EXPECT_EQ(info.st_gid, 65534u);
    }
    const std::string fresh = m_dir.File("fresh.dat");
    ASSERT_EQ(table.SaveData(fresh.c_str()), 1);
    ASSERT_EQ(::stat(fresh.c_str(), &info), 0);
    // Here there is no old file to take a mode from: 0666 without the bits of 027 gives 0640.
    EXPECT_EQ(info.st_mode & 07777, 0640u) << "a new file takes the umask";
    // umask returns the mask it replaces, so this one call restores the old mask and proves that
    // neither save left another in force.
    EXPECT_EQ(::umask(umaskBefore), 027u);
}

} // namespace
