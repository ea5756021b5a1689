#include "Bytes.h"
#include "FrontCall.h"
#include "GuiTest.h"
#include "MainDlg.h"
#include "MainWindowDriver.h"
#include "ResourceIds.h"

#include <QApplication>
#include <QScreen>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

// A lock_probe process; killed when the object goes.
class Probe
{
public:
    Probe(const char* mode, const std::string& folder)
    {
        int output[2];
        if (::pipe(output) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(output[1], STDOUT_FILENO);
            ::close(output[0]);
            ::execl(LOCK_PROBE, LOCK_PROBE, mode, folder.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(output[1]);
        m_output = output[0];
    }
    ~Probe()
    {
        Kill();
        if (m_output >= 0)
            ::close(m_output);
    }

    // The first line it printed: "held" or "refused".
    std::string Said()
    {
        std::string line;
        char ch;
        while (::read(m_output, &ch, 1) == 1 && ch != '\n')
            line += ch;
        return line;
    }
    int Wait()
    {
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void Kill()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            Wait();
        }
    }

private:
    pid_t m_pid = -1;
    int m_output = -1;
};

ino_t Inode(const char* path)
{
    struct stat info {
    };
    return ::stat(path, &info) == 0 ? info.st_ino : 0;
}

class Lock : public ::testing::Test
{
protected:
    std::string Folder() const { return std::filesystem::current_path().string(); }
    WorkingFolder m_folder;
};

TEST_F(Lock, SecondCopyIsRefusedAndLeavesTheLockFileAlone)
{
    Probe holder("hold", Folder());
    ASSERT_EQ(holder.Said(), "held");
    const ino_t inode = Inode("temp.flg");

    Probe second("try", Folder());
    EXPECT_EQ(second.Said(), "refused");
    EXPECT_EQ(second.Wait(), 1);
    EXPECT_EQ(Inode("temp.flg"), inode) << "the holder's file must stay in place";

    holder.Kill();
    Probe next("try", Folder());
    EXPECT_EQ(next.Said(), "held") << "a killed holder leaves no lock behind";
    EXPECT_EQ(next.Wait(), 0);
    EXPECT_FALSE(std::filesystem::exists("temp.flg")) << "a normal end deletes the file";
}

// Another program puts a new temp.flg in place of the running copy's. A second copy is
// still kept out by the lock on the data file itself; where the new temp.flg is held (by a
// copy that knows only temp.flg), the first copy notices before it saves and writes
// nothing, and at its end it leaves that lock where it is. Once nobody holds the new one,
// the first copy takes it and saves.
TEST_F(Lock, ACopyWhoseLockWasReplacedSavesOnlyOnceItHoldsTheNewOne)
{
    WriteSampleInventory("vantry.dat");
    const Bytes before = ReadFileBytes("vantry.dat");
    {
        CMainDlg dlg;
        RunInsideModal(dlg, [&] {
            std::ofstream("replacement") << "";
            ASSERT_EQ(std::rename("replacement", "temp.flg"), 0);
            Probe second("try", Folder());
            EXPECT_EQ(second.Said(), "refused") << "the data file's own lock keeps it out";
            EXPECT_EQ(second.Wait(), 1);
            std::ofstream("replacement") << ""; // the refused copy took the first away
            ASSERT_EQ(std::rename("replacement", "temp.flg"), 0);
            const int olderCopy = ::open("temp.flg", O_RDONLY | O_CLOEXEC);
            ASSERT_EQ(::flock(olderCopy, LOCK_EX | LOCK_NB), 0);
            const ino_t theirs = Inode("temp.flg");

            dlg.SetModified(TRUE);
            MessageBoxAnswer refused(QMessageBox::Ok);
            ClickControl(dlg, IDC_SAVE);
            EXPECT_EQ(refused.Seen().text, "Cannot write file vantry.dat: another copy of "
                                           "Hoardwell holds its lock now.");
            EXPECT_EQ(ReadFileBytes("vantry.dat"), before);
            EXPECT_TRUE(dlg.IsModified());

            ::close(olderCopy);
            ClickControl(dlg, IDC_SAVE);
            EXPECT_FALSE(dlg.IsModified()) << "saved once the lock was free";
            EXPECT_EQ(Inode("temp.flg"), theirs);
            Probe third("try", Folder());
            EXPECT_EQ(third.Said(), "refused");
        });
    }
    EXPECT_FALSE(std::filesystem::exists("temp.flg")) << "held and so deleted at the end";
}

// An older copy holds the temp.flg put in place of this copy's: at its end this copy
// leaves that file where it is.
TEST_F(Lock, AtItsEndACopyLeavesALockFileThatIsNotItsOwn)
{
    CMainDlg dlg;
    RunInsideModal(dlg, [&] {
        std::ofstream("replacement") << "";
        ASSERT_EQ(std::rename("replacement", "temp.flg"), 0);
        const ino_t theirs = Inode("temp.flg");
        ClickControl(dlg, IDC_EXIT);
        EXPECT_EQ(Inode("temp.flg"), theirs) << "another's lock file was deleted";
    });
}

// One file under two names in two folders (a hard link), each folder with a temp.flg of
// its own: a copy in either keeps one in the other out, until it ends.
TEST_F(Lock, CopiesInTwoFoldersOfOneFileKeepEachOtherOut)
{
    WriteSampleInventory("vantry.dat");
    ASSERT_EQ(::mkdir("hard", 0700), 0);
    ASSERT_EQ(::link("vantry.dat", "hard/vantry.dat"), 0);
    const std::string other = Folder() + "/hard";
    {
        Probe holder("hold", Folder());
        ASSERT_EQ(holder.Said(), "held");
        Probe second("try", other);
        EXPECT_EQ(second.Said(), "refused");
        EXPECT_EQ(second.Wait(), 1);
        EXPECT_FALSE(std::filesystem::exists("hard/temp.flg"));
    }
    Probe holder("hold", other);
    ASSERT_EQ(holder.Said(), "held");
    Probe second("try", Folder());
    EXPECT_EQ(second.Said(), "refused");
    holder.Kill();
    Probe next("try", Folder());
    EXPECT_EQ(next.Said(), "held");
}

TEST_F(Lock, ManyCopiesStartedTogetherLetExactlyOneIn)
{
    std::vector<std::unique_ptr<Probe>> probes;
    for (int i = 0; i < 12; ++i)
        probes.push_back(std::make_unique<Probe>("hold", Folder()));
    int held = 0;
    for (auto& probe : probes)
        held += probe->Said() == "held";
    EXPECT_EQ(held, 1);
    EXPECT_TRUE(std::filesystem::exists("temp.flg")) << "the refused copies leave it alone";

    Probe late("try", Folder());
    EXPECT_EQ(late.Said(), "refused") << "the one holder still holds it";
    probes.clear(); // kills them all, the holder included
    Probe next("try", Folder());
    EXPECT_EQ(next.Said(), "held");
}

TEST_F(Lock, MainWindowOfASecondCopySaysSoAndEnds)
{
    Probe holder("hold", Folder());
    ASSERT_EQ(holder.Said(), "held");
    const ino_t inode = Inode("temp.flg");
    {
        CMainDlg dlg;
        MessageBoxAnswer told(QMessageBox::Ok);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_TRUE(told.Seen().seen);
        EXPECT_EQ(told.Seen().caption, "Multiple Access Prohibited");
        EXPECT_EQ(told.Seen().text, "\"vantry.dat\" is already being accessed.\n\n"
                                    "To prevent data loss, only one copy of Hoardwell is permitted "
                                    "to access data file at a time.");
        EXPECT_EQ(told.Seen().icon, QMessageBox::Critical);
        EXPECT_EQ(told.Seen().buttons, QStringList{"OK"});
    }
    EXPECT_EQ(Inode("temp.flg"), inode) << "the refused copy leaves the lock file alone";
}

// A copy in another folder whose "vantry.dat" is a link to the running copy's file takes
// the same lock, beside the file itself, and is refused.
TEST_F(Lock, ACopyReachingTheFileThroughALinkIsRefusedToo)
{
    std::filesystem::create_directory("real");
    WriteSampleInventory("real/vantry.dat");
    Probe holder("hold", Folder() + "/real");
    ASSERT_EQ(holder.Said(), "held");
    ASSERT_EQ(::symlink("real/vantry.dat", "vantry.dat"), 0);
    CMainDlg dlg;
    MessageBoxAnswer told(QMessageBox::Ok);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(told.Seen().caption, "Multiple Access Prohibited");
    EXPECT_FALSE(std::filesystem::exists("temp.flg"));
}

// A copy refused the lock leaves the folder to the copy that holds it: it reads nothing,
// creates no data file, keeps nothing aside, and shows only the refusal, centred where
// its window would have appeared.
TEST_F(Lock, RefusedCopyTouchesNothingAndShowsOnlyTheRefusal)
{
    Probe holder("hold", Folder());
    ASSERT_EQ(holder.Said(), "held");
    const Bytes damaged = Concat({StoredHeader(), LittleEndian32(200)});
    for (const bool fileExists : {true, false}) {
        std::filesystem::remove("vantry.dat");
        if (fileExists)
            WriteFileBytes("vantry.dat", damaged);
        EveryMessageBox boxes;
        CMainDlg dlg;
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        ASSERT_EQ(boxes.Seen().size(), 1) << "file exists: " << fileExists;
        EXPECT_EQ(boxes.Seen()[0].caption, "Multiple Access Prohibited");
        const QPoint offCentre = boxes.Seen()[0].place.center() -
                                 QGuiApplication::primaryScreen()->availableGeometry().center();
        EXPECT_LE(std::abs(offCentre.x()), 12) << "centred on the screen, as the window";
        EXPECT_LE(std::abs(offCentre.y()), 12) << "centred on the screen, as the window";
        EXPECT_EQ(std::filesystem::exists("vantry.dat"), fileExists);
        if (fileExists) {
            EXPECT_EQ(ReadFileBytes("vantry.dat"), damaged);
        }
        EXPECT_FALSE(std::filesystem::exists("vantry.dat.damaged"));
    }
}

} // namespace

// A second copy refused the lock calls the running copy to the front, minimised or not,
// before it tells the user why it ends.
TEST_F(Lock, ARefusedCopyBringsTheRunningOneToTheFront)
{
    CMainDlg running;
    RunInsideModal(running, [&] {
        running.Window()->showMinimized();
        ASSERT_TRUE(Eventually([&] { return running.Window()->isMinimized(); }));
        CMainDlg second;
        MessageBoxAnswer told(QMessageBox::Ok);
        EXPECT_EQ(second.DoModal(), IDCANCEL);
        EXPECT_EQ(told.Seen().caption, "Multiple Access Prohibited");
        EXPECT_TRUE(Eventually([&] {
            return !running.Window()->isMinimized() && running.Window()->isActiveWindow();
        }));
    });
}

// The front call's socket lies where only the user can make names: the user's runtime
// folder when it is theirs alone, or else a folder of the program's own that nobody else
// may enter. A call is answered, and taken, only between processes of one user.
TEST_F(Lock, TheFrontCallIsBetweenTheUsersOwnProcessesOnly)
{
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    const std::string savedRuntime = saved ? saved : "";
    const std::string runtime = Folder() + "/runtime";
    ASSERT_EQ(::mkdir(runtime.c_str(), 0700), 0);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    EXPECT_EQ(frontcall::PathFor("temp.flg").rfind(runtime + "/hoardwin-", 0), 0u);
    ASSERT_EQ(::chmod(runtime.c_str(), 0777), 0); // anybody's: not used
    const std::string own = frontcall::PathFor("temp.flg");
    struct stat folder {
    };
    ASSERT_EQ(::lstat(own.substr(0, own.rfind('/')).c_str(), &folder), 0) << own;
    EXPECT_EQ(own.rfind(runtime, 0), std::string::npos) << own;
    EXPECT_TRUE(S_ISDIR(folder.st_mode) && folder.st_uid == ::getuid() &&
                (folder.st_mode & 077) == 0)
        << own;
    if (saved)
        ::setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
    else
        ::unsetenv("XDG_RUNTIME_DIR");

    // The user's own holder is called.
    {
        bool called = false;
        frontcall::Listener holder("temp.flg", [&] { called = true; });
        ASSERT_TRUE(holder.Listening());
        EXPECT_TRUE(frontcall::CallHolder("temp.flg"));
        EXPECT_TRUE(Eventually([&] { return called; }));
    }

    // Another user's process listening where a call would go is never taken for the holder.
    if (::getuid() != 0)
        GTEST_SKIP() << "another user's process needs root to start";
    // A folder anybody may write in, as the shared temporary folder is.
    std::string shared =
        (std::filesystem::temp_directory_path() / "hoardwin-shared-XXXXXX").string();
    ASSERT_NE(::mkdtemp(shared.data()), nullptr);
    ASSERT_EQ(::chmod(shared.c_str(), 0777), 0);
    const std::string impostor = shared + "/hoardwin-impostor";
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, impostor.c_str(), sizeof address.sun_path - 1);
        if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::chmod(impostor.c_str(), 0777) != 0 || ::listen(listener, 4) != 0)
            ::_exit(3);
        (void)!::write(ready[1], "r", 1);
        for (;;)
            ::close(::accept(listener, nullptr, nullptr));
    }
    ::close(ready[1]);
    char signal = 0;
    const bool listening = ::read(ready[0], &signal, 1) == 1;
    ::close(ready[0]);
    EXPECT_TRUE(listening) << "the other user's process could not listen";
    if (listening) {
        EXPECT_FALSE(frontcall::CallAt(impostor)) << "another user's socket answered the call";
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    std::filesystem::remove_all(shared);
}
