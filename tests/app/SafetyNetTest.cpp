// What keeps a user's inventory safe beyond a single save: the check for a file that
// another program changed, backups made by Save, unsaved work kept against a crash or a
// signal and offered back at the next start.

#include "Backups.h"
#include "Bytes.h"
#include "FrontCall.h"
#include "GuiTest.h"
#include "InstanceLock.h"
#include "MainDlg.h"
#include "MainWindowDriver.h"
#include "ResourceIds.h"
#include "UnsavedWork.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

class SafetyNet : public ::testing::Test
{
protected:
    SafetyNet() { WriteSampleInventory("vantry.dat"); }

    WorkingFolder m_folder;
};

// Another program rewrites the file while the window shows it: Save asks before replacing
// it, and the other program's version is kept as a backup whatever the answer.
TEST_F(SafetyNet, SaveAsksBeforeReplacingAFileAnotherProgramChanged)
{
    CMainDlg dlg;
    RunInsideModal(dlg, [&] {
        VantryArray other;
        ASSERT_EQ(other.LoadData("vantry.dat"), 1);
        Acct elsewhere("Elsewhere");
        other.Add(&elsewhere);
        ASSERT_EQ(other.SaveData("vantry.dat"), 1);
        const Bytes theirs = ReadFileBytes("vantry.dat");

        dlg.SetModified(TRUE);
        for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
            MessageBoxAnswer asked(answer);
            ClickControl(dlg, IDC_SAVE);
            ASSERT_TRUE(asked.Seen().seen);
            EXPECT_EQ(asked.Seen().text, "vantry.dat was changed by another program since "
                                         "Hoardwell read it. Replace it with the inventory "
                                         "shown here?");
            EXPECT_EQ(asked.Seen().icon, QMessageBox::Warning);
            EXPECT_EQ(asked.Seen().defaultButton, "No");
            EXPECT_EQ(dlg.IsModified(), answer == QMessageBox::No);
            EXPECT_EQ(ReadFileBytes("vantry.dat") == theirs, answer == QMessageBox::No);
            const auto kept = backups::List("vantry.dat");
            ASSERT_FALSE(kept.empty());
            EXPECT_EQ(ReadFileBytes(kept.front().path), theirs);
            if (answer == QMessageBox::No) {
                EXPECT_EQ(std::filesystem::hard_link_count(kept.front().path), 1u)
                    << "a copy: the other program may go on writing its file in place";
            }
        }
        // Once saved, the file is the one shown: the next save asks nothing.
        dlg.SetModified(TRUE);
        EveryMessageBox none;
        ClickControl(dlg, IDC_SAVE);
        EXPECT_TRUE(none.Seen().empty());
        EXPECT_FALSE(dlg.IsModified());
    });
}

// The accounts in a data file, or "unreadable".
QStringList AccountsIn(const char* path)
{
    VantryArray table;
    if (table.LoadData(path) != 1)
        return {"unreadable"};
    QStringList names;
    for (int i = 0; i < table.GetCount(); ++i)
        names << QString::fromStdString(table[i]->GetName().Bytes());
    return names;
}

void AddAccount(CMainDlg& dlg, const char* name)
{
    Acct acct(name);
    dlg.Document().Accounts().Add(&acct);
    dlg.SetModified(TRUE);
}

// Starts the window in a process of its own in the working folder, in one of the probe's
// modes ("changes", "nochanges", "sorting"); answers its process id once it is up, or -1.
pid_t StartRecoveryProbe(const char* mode)
{
    int output[2];
    if (::pipe(output) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(output[1], STDOUT_FILENO);
        ::close(output[0]);
        const std::string folder = std::filesystem::current_path().string();
        ::execl(RECOVERY_PROBE, RECOVERY_PROBE, folder.c_str(), mode, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(output[1]);
    std::string said;
    char ch;
    while (::read(output[0], &ch, 1) == 1 && ch != '\n')
        said += ch;
    ::close(output[0]);
    return said == "ready" ? pid : -1;
}

// While changes are unsaved they reach the recovery file within the interval, once per
// change; Save and the answer No remove it.
// Where no backup can be kept, Save asks before saving without one; No is the default and
// keeps the file and the changes.
TEST_F(SafetyNet, SaveAsksBeforeSavingWithoutABackup)
{
    WriteFileBytes("backups", Bytes{'x'}); // a file where the folder goes
    const Bytes before = ReadFileBytes("vantry.dat");
    CMainDlg dlg;
    RunInsideModal(dlg, [&] {
        for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
            dlg.SetModified(TRUE);
            MessageBoxAnswer asked(answer);
            ClickControl(dlg, IDC_SAVE);
            ASSERT_TRUE(asked.Seen().seen);
            EXPECT_EQ(asked.Seen().text,
                      "A backup of \"vantry.dat\" could not be kept in \"backups\": Not a "
                      "directory.\n\nSave without a backup?");
            EXPECT_EQ(asked.Seen().icon, QMessageBox::Warning);
            EXPECT_EQ(asked.Seen().defaultButton, "No");
            EXPECT_EQ(dlg.IsModified(), answer == QMessageBox::No);
            EXPECT_EQ(ReadFileBytes("vantry.dat") == before, answer == QMessageBox::No);
        }
    });
}

TEST_F(SafetyNet, UnsavedWorkIsWrittenWhileItChangesAndGoesWithSaveOrNo)
{
    ::setenv(UnsavedWork::kIntervalVariable, "20", 1);
    const auto written = [] { return std::filesystem::exists(UnsavedWork::kFileName); };
    CMainDlg dlg;
    RunInsideModal(dlg, [&] {
        QTest::qWait(100);
        EXPECT_FALSE(written()) << "nothing changed";
        AddAccount(dlg, "Zed");
        ASSERT_TRUE(QTest::qWaitFor(written, 5000));
        EXPECT_EQ(AccountsIn(UnsavedWork::kFileName), QStringList({"Al", "Bo", "Cat", "Zed"}));
        // Written by a snapshot of the program, it is what a save writes.
        ASSERT_EQ(dlg.Document().Accounts().SaveData("saved.dat"), 1);
        EXPECT_EQ(ReadFileBytes(UnsavedWork::kFileName), ReadFileBytes("saved.dat"));
        const auto firstWrite = std::filesystem::last_write_time(UnsavedWork::kFileName);
        QTest::qWait(100);
        EXPECT_EQ(std::filesystem::last_write_time(UnsavedWork::kFileName), firstWrite)
            << "written again without a change";

        ClickControl(dlg, IDC_SAVE);
        EXPECT_FALSE(written()) << "saved";
        AddAccount(dlg, "Yan");
        ASSERT_TRUE(QTest::qWaitFor(written, 5000));
        MessageBoxAnswer dropThem(QMessageBox::No);
        ClickControl(dlg, IDC_EXIT);
        EXPECT_EQ(dropThem.Seen().text, "Save changes?");
        EXPECT_FALSE(written()) << "the user let them go";
    });
    ::unsetenv(UnsavedWork::kIntervalVariable);
}

// Editing without a pause never holds the unsaved work back: each write holds the inventory
// as it was when it started, whatever is edited meanwhile, and the next follows within an
// interval. Making the bytes of this inventory takes longer than the pause between two
// edits.
TEST_F(SafetyNet, UnsavedWorkKeepsUpWithEditingWithoutAPause)
{
    {
        // Tens of megabytes in few records: long to make, quick to load.
        VantryArray large;
        const std::string text(1 << 20, 't');
        for (int a = 0; a < 64; ++a) {
            Acct acct(CString(("A" + std::to_string(a)).c_str()));
            Char holder("Scribe");
            holder.AddItem(Item("Tome", text.c_str()));
            acct.AddChar(holder);
            large.Add(&acct);
        }
        ASSERT_EQ(large.SaveData("vantry.dat"), 1);
    }
    ::setenv(UnsavedWork::kIntervalVariable, "50", 1);
    CMainDlg dlg;
    RunInsideModal(dlg, [&] {
        CreateAccount(dlg, "Xan"); // stays: every state edited below is unsaved work
        CreateAccount(dlg, "Yan"); // taken back and brought back again and again
        QStringList before = Rows(AccountList(dlg)), after = before;
        before.removeAll("Yan");

        std::string seen;
        QStringList versions; // what each recovery file written while editing held
        QTimer editing;
        editing.setInterval(1);
        int edits = 0;
        QObject::connect(&editing, &QTimer::timeout, [&] {
            PressKey(dlg.Window(), Qt::Key_Z,
                     edits++ % 2 ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier);
            // Each version is read through a name of its own: the next write replaces the
            // recovery file's name, never these bytes, and a load of a name replaced while
            // it reads is, rightly, no load.
            std::filesystem::remove("version");
            std::error_code missing;
            std::filesystem::create_hard_link(UnsavedWork::kFileName, "version", missing);
            struct stat now;
            if (missing || ::stat("version", &now) != 0)
                return;
            const std::string stamp = std::to_string(now.st_ino);
            if (stamp == seen)
                return;
            seen = stamp;
            const QStringList held = AccountsIn("version");
            versions << (held == before  ? "without Yan"
                         : held == after ? "with Yan"
                                         : held.join(" ").right(40));
        });
        std::filesystem::remove(UnsavedWork::kFileName);
        editing.start();
        (void)QTest::qWaitFor([&] { return versions.size() >= 3; }, 30000); // checked below
        editing.stop();
        EXPECT_GE(versions.size(), 3) << "in " << edits << " edits";
        for (const QString& version : versions)
            EXPECT_TRUE(version == "without Yan" || version == "with Yan") << version.toStdString();
        std::filesystem::remove("version");

        // A save while a write is under way stops it: no recovery file, nor a part of one.
        bool saved = false;
        QTimer saving;
        saving.setInterval(0);
        QObject::connect(&saving, &QTimer::timeout, [&] {
            if (saved || !dlg.UnsavedWorkWriter()->Writing())
                return;
            saved = true;
            ClickControl(dlg, IDC_SAVE);
        });
        CreateAccount(dlg, "Zed");
        saving.start();
        ASSERT_TRUE(Eventually([&] { return saved; }));
        EXPECT_FALSE(dlg.IsModified());
        for (const auto& entry : std::filesystem::directory_iterator("."))
            EXPECT_EQ(entry.path().filename().string().rfind(UnsavedWork::kFileName, 0),
                      std::string::npos)
                << entry.path();
    });
    ::unsetenv(UnsavedWork::kIntervalVariable);
}

// The session ends the program by a signal: the unsaved work is written, the lock and the
// front call's socket are released and the program ends at once, asking nothing.
TEST_F(SafetyNet, EndingSignalsKeepUnsavedWorkAndReleaseTheLock)
{
    struct Case {
        int signal;
        bool changes;
    };
    for (const Case c : {Case{SIGTERM, true}, Case{SIGHUP, false}, Case{SIGINT, true}}) {
        SCOPED_TRACE(strsignal(c.signal));
        std::filesystem::remove(UnsavedWork::kFileName);
        const pid_t pid = StartRecoveryProbe(c.changes ? "changes" : "nochanges");
        ASSERT_GT(pid, 0);
        EXPECT_TRUE(std::filesystem::exists(InstanceLock::kFileName));
        const std::string frontCall = frontcall::PathFor(InstanceLock::kFileName);
        EXPECT_TRUE(std::filesystem::exists(frontCall)) << frontCall;
        ::kill(pid, c.signal);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_FALSE(std::filesystem::exists(InstanceLock::kFileName));
        EXPECT_FALSE(std::filesystem::exists(frontCall)) << "the front call's socket stayed";
        if (c.changes)
            EXPECT_EQ(AccountsIn(UnsavedWork::kFileName),
                      QStringList({"Al", "Bo", "Cat", "Recovered"}));
        else
            EXPECT_FALSE(std::filesystem::exists(UnsavedWork::kFileName));
        EXPECT_EQ(AccountsIn("vantry.dat"), QStringList({"Al", "Bo", "Cat"}));
    }
}

// Ended by a signal while All Items sorts at length, as at the end of a session: the unsaved
// work is written and the program ends within seconds, its lock released.
TEST_F(SafetyNet, AnEndingSignalDuringALongSortWritesTheWorkAndEnds)
{
    WriteLongSortInventory("vantry.dat"); // each sort takes a while
    QStringList names;
    for (int a = 0; a < 20; ++a)
        names << QString("A%1").arg(a);

    const pid_t pid = StartRecoveryProbe("sorting");
    ASSERT_GT(pid, 0);
    ::kill(pid, SIGTERM);
    int status = 0;
    const bool ended =
        QTest::qWaitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 10000);
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    ASSERT_TRUE(ended) << "still running 10 s after SIGTERM";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_FALSE(std::filesystem::exists(InstanceLock::kFileName));
    EXPECT_EQ(AccountsIn(UnsavedWork::kFileName), names << "Recovered");
}

// Killed outright once the interval has passed: the next start offers the changes.
TEST_F(SafetyNet, KilledAfterTheIntervalTheNextStartOffersTheChanges)
{
    ::setenv(UnsavedWork::kIntervalVariable, "20", 1);
    const pid_t pid = StartRecoveryProbe("changes");
    ::unsetenv(UnsavedWork::kIntervalVariable);
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(
        QTest::qWaitFor([] { return std::filesystem::exists(UnsavedWork::kFileName); }, 5000));
    ::kill(pid, SIGKILL);
    ASSERT_EQ(::waitpid(pid, nullptr, 0), pid);

    MessageBoxAnswer offer(QMessageBox::Yes);
    CMainDlg dlg;
    RunInsideModal(dlg, [&] {
        EXPECT_EQ(Rows(AccountList(dlg)), QStringList({"Al", "Bo", "Cat", "Recovered"}));
        EXPECT_TRUE(dlg.IsModified());
        dlg.SetModified(FALSE);
    });
    EXPECT_TRUE(offer.Seen().seen);
}

// After a crash, the next start offers the unsaved work: Yes shows it as unsaved changes,
// No moves it among the backups; a damaged one is kept aside and reported.
TEST_F(SafetyNet, TheNextStartOffersUnsavedWork)
{
    struct Case {
        const char* name;
        QMessageBox::StandardButton answer;
        bool damaged;
        QStringList shown;
    };
    const QStringList saved = {"Al", "Bo", "Cat"};
    for (const Case& c : {Case{"taken back", QMessageBox::Yes, false, {"Al", "Recovered"}},
                          Case{"declined", QMessageBox::No, false, saved},
                          Case{"damaged", QMessageBox::Yes, true, saved}}) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all("backups");
        WriteInventory(UnsavedWork::kFileName, {{"Al", {}}, {"Recovered", {}}});
        Bytes recovery = ReadFileBytes(UnsavedWork::kFileName);
        if (c.damaged) {
            recovery.resize(recovery.size() - 3);
            WriteFileBytes(UnsavedWork::kFileName, recovery);
        }
        // Written after the data file, as by a run that crashed after its last save.
        std::filesystem::last_write_time(UnsavedWork::kFileName,
                                         std::filesystem::last_write_time("vantry.dat") +
                                             std::chrono::seconds(5));

        MessageBoxAnswer offer(c.answer);
        std::unique_ptr<MessageBoxAnswer> report;
        if (c.damaged)
            report = std::make_unique<MessageBoxAnswer>(QMessageBox::Ok);
        CMainDlg dlg;
        RunInsideModal(dlg, [&] {
            EXPECT_EQ(Rows(AccountList(dlg)), c.shown);
            EXPECT_EQ(dlg.IsModified(), c.answer == QMessageBox::Yes && !c.damaged);
            dlg.SetModified(FALSE);
        });
        EXPECT_TRUE(
            offer.Seen().text.startsWith("Hoardwell found changes that were not saved, from "))
            << offer.Seen().text.toStdString();
        EXPECT_TRUE(offer.Seen().text.endsWith(". Restore them?"));
        if (c.answer == QMessageBox::No) {
            EXPECT_FALSE(std::filesystem::exists(UnsavedWork::kFileName));
            const auto kept = backups::List("vantry.dat");
            ASSERT_EQ(kept.size(), 1u);
            EXPECT_EQ(ReadFileBytes(kept.front().path), recovery);
        }
        if (c.damaged) {
            EXPECT_TRUE(report->Seen().text.startsWith(
                "\"vantry.dat.recovery\" could not be read completely"));
            EXPECT_EQ(ReadFileBytes("vantry.dat.recovery.damaged"), recovery);
        }
        std::filesystem::remove(UnsavedWork::kFileName);
    }
}

// Restore lists the backups newest first with what each holds, and loads the one chosen
// into the window as unsaved changes; Save then keeps the file it replaces in turn.
TEST_F(SafetyNet, RestoreLoadsTheChosenBackupAsUnsavedChanges)
{
    {
        MessageBoxAnswer none(QMessageBox::Ok);
        CMainDlg dlg;
        RunInsideModal(dlg, [&] {
            ASSERT_TRUE(ChooseMenuEntry(dlg.MenuBar(), "File", "Restore from Backup\u2026"));
        });
        EXPECT_EQ(none.Seen().text, "There are no backups of vantry.dat in \"backups\" yet.");
    }
    // Two saves by the program: the sample, then a one-account inventory, are kept.
    for (const char* name : {"Old", "Older"}) {
        VantryArray table;
        ASSERT_EQ(table.LoadData("vantry.dat"), 1);
        Acct acct(name);
        table.Add(&acct);
        ASSERT_EQ(table.SaveDataKeepingBackup("vantry.dat", nullptr), 1);
    }
    std::vector<backups::Entry> kept = backups::List("vantry.dat");
    ASSERT_EQ(kept.size(), 2u);
    // A damaged backup from long ago.
    WriteFileBytes("backups/vantry-2000-01-01_00-00-00.dat", Bytes{0xF9, 1, 2});
    const timespec longAgo[2] = {{946684800, 0}, {946684800, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, "backups/vantry-2000-01-01_00-00-00.dat", longAgo, 0), 0);

    for (const bool restore : {false, true}) {
        SCOPED_TRACE(restore ? "Restore" : "Cancel");
        CMainDlg dlg;
        RunInsideModal(dlg, [&] {
            ClickRow(AccountList(dlg), 0);
            DialogScript chooser("Restore from Backup", [&](QWidget* d) {
                CListBox list;
                list.Attach(d->findChild<QWidget*>(QStringLiteral("backupList")), IDC_BACKUP_LIST);
                ASSERT_EQ(Rows(list).size(), 3) << "every backup listed at once";
                if (restore) {
                    EXPECT_FALSE(Rows(list).join('\n').contains(QStringLiteral("reading")))
                        << "what the unchanged backups hold was read once and kept";
                }
                // What each holds is filled in as it is read.
                EXPECT_TRUE(Eventually(
                    [&] { return !Rows(list).join('\n').contains(QStringLiteral("reading")); }));
                const QStringList rows = Rows(list);
                EXPECT_TRUE(rows[0].contains("   4 accounts, 3 characters, 4 items   "))
                    << rows[0].toStdString();
                EXPECT_TRUE(rows[1].contains("   3 accounts, 3 characters, 4 items   "))
                    << rows[1].toStdString();
                EXPECT_TRUE(rows[2].startsWith("2000-01-01 00:00:00   damaged   3 bytes"))
                    << rows[2].toStdString();
                QWidget* restoreButton = ButtonNamed(d, "Restore");
                EXPECT_FALSE(restoreButton->isEnabled()) << "nothing chosen yet";
                ClickRow(list, 1); // the sample as it was at first
                EXPECT_TRUE(restoreButton->isEnabled());
                ClickButton(d, restore ? "Restore" : "Cancel");
            });
            ASSERT_TRUE(ChooseMenuEntry(dlg.MenuBar(), "File", "Restore from Backup\u2026"));
            ASSERT_TRUE(chooser.Seen());
            if (!restore) {
                EXPECT_EQ(Rows(AccountList(dlg)), QStringList({"Al", "Bo", "Cat", "Old", "Older"}));
                EXPECT_EQ(AccountList(dlg).GetCurSel(), 0);
                EXPECT_FALSE(dlg.IsModified());
                return;
            }
            EXPECT_EQ(Rows(AccountList(dlg)), QStringList({"Al", "Bo", "Cat"}));
            EXPECT_EQ(AccountList(dlg).GetSelCount(), 0);
            EXPECT_TRUE(Rows(CharacterList(dlg)).isEmpty());
            EXPECT_TRUE(dlg.IsModified());
            const Bytes before = ReadFileBytes("vantry.dat");
            ClickControl(dlg, IDC_SAVE);
            EXPECT_FALSE(dlg.IsModified());
            EXPECT_EQ(AccountsIn("vantry.dat"), QStringList({"Al", "Bo", "Cat"}));
            EXPECT_EQ(ReadFileBytes(backups::List("vantry.dat").front().path), before);
        });
    }
}

} // namespace
