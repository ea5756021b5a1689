// The program started on folders that hold something other than what it expects under its
// file names: it never waits forever, never writes elsewhere through a link, keeps the
// bytes of a damaged file even when the name is a link, and says what is wrong.

#include "BackupContents.h"
#include "Bytes.h"
#include "ChildProcess.h"
#include "DamagedFileBackup.h"
#include "GuiTest.h"
#include "MainDlg.h"
#include "MainWindowDriver.h"
#include "VantryArray.h"

#include <QMessageBox>

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

bool IsLink(const char* path)
{
    struct stat info {
    };
    return ::lstat(path, &info) == 0 && S_ISLNK(info.st_mode);
}

// One whole account, then a count of characters the rest of the file cannot hold.
Bytes DamagedInventory()
{
    return Concat({StoredHeader(), LittleEndian32(2), StoredString("Al"), LittleEndian32(0),
                   StoredString("Bo"), LittleEndian32(1000)});
}

class HostileFolder : public ::testing::Test
{
protected:
    WorkingFolder m_folder;
};

TEST_F(HostileFolder, DamagedFileBehindALinkIsKeptAsBytesNotAsTheLink)
{
    std::filesystem::create_directory("elsewhere");
    const std::string absolute = std::filesystem::absolute("elsewhere/real.dat").string();
    for (const std::string& target : {std::string("elsewhere/real.dat"), absolute}) {
        SCOPED_TRACE(target);
        std::filesystem::remove("vantry.dat.damaged");
        std::filesystem::remove("vantry.dat");
        WriteFileBytes("elsewhere/real.dat", DamagedInventory());
        ASSERT_EQ(::symlink(target.c_str(), "vantry.dat"), 0);
        {
            CMainDlg dlg;
            MessageBoxAnswer told(QMessageBox::Ok);
            RunInsideModal(dlg, [] {});
            EXPECT_EQ(told.Seen().text,
                      "\"vantry.dat\" could not be read completely: 1 account(s) were read.\n\n"
                      "Its contents were kept as \"vantry.dat.damaged\".");
        }
        EXPECT_FALSE(IsLink("vantry.dat.damaged"));
        EXPECT_EQ(ReadFileBytes("vantry.dat.damaged"), DamagedInventory());

        // A save replaces the link's file; the kept bytes stay.
        VantryArray saved;
        ASSERT_EQ(saved.SaveData("vantry.dat"), 1);
        EXPECT_TRUE(IsLink("vantry.dat"));
        EXPECT_EQ(ReadFileBytes("vantry.dat.damaged"), DamagedInventory());
    }
}

TEST_F(HostileFolder, APipeAsTheDataFileIsRefusedWithoutWaiting)
{
    ASSERT_EQ(::mkfifo("vantry.dat", 0644), 0);
    {
        CMainDlg dlg;
        MessageBoxAnswer told(QMessageBox::Ok);
        RunInsideModal(dlg, [&] { EXPECT_EQ(AccountList(dlg).GetCount(), 0); });
        EXPECT_EQ(told.Seen().text, "\"vantry.dat\" could not be read: not a regular file.");
        EXPECT_EQ(told.Seen().caption, "Hoardwin");
        EXPECT_EQ(told.Seen().icon, QMessageBox::Critical);
    }
    EXPECT_FALSE(std::filesystem::exists("vantry.dat.damaged"));
    EXPECT_TRUE(std::filesystem::is_fifo("vantry.dat"));
}

// Only "Multiple Access Prohibited" says that another copy holds the lock; a lock file
// that cannot serve is named with the reason, and the program ends touching nothing.
TEST_F(HostileFolder, ALockFileThatCannotServeIsNamedWithTheReason)
{
    const struct {
        const char* what;
        std::function<void()> make;
        const char* reason;
    } cases[] = {
        {"pipe", [] { ::mkfifo("temp.flg", 0644); }, "it is not a regular file"},
        {"link that leads nowhere", [] { (void)!::symlink("made-elsewhere.flg", "temp.flg"); },
         "it is a symbolic link"},
        {"folder", [] { std::filesystem::create_directory("temp.flg"); }, "Is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all("temp.flg");
        c.make();
        EveryMessageBox boxes;
        {
            CMainDlg dlg;
            EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        }
        ASSERT_EQ(boxes.Seen().size(), 1);
        EXPECT_EQ(boxes.Seen()[0].caption, "Hoardwin");
        EXPECT_EQ(boxes.Seen()[0].text,
                  QString("\"temp.flg\", which keeps other copies of Hoardwell away from "
                          "\"vantry.dat\", cannot be used: %1.\n\nTo prevent data loss, "
                          "Hoardwell does not access the data file without it.")
                      .arg(c.reason));
        EXPECT_FALSE(std::filesystem::exists("vantry.dat"));
        EXPECT_FALSE(std::filesystem::exists("made-elsewhere.flg"));
    }
}

TEST_F(HostileFolder, ADamagedFileThatCannotBeKeptAsideIsNamedWithTheReason)
{
    const std::string folder = std::filesystem::current_path().string();
    WriteFileBytes("vantry.dat", Bytes{0xF9, 1, 2});
    const int code = RunAsOrdinaryUser(folder, [&] {
        ::chmod(folder.c_str(), 0555); // neither a second name nor a copy can be made here
        std::string reason;
        const bool said =
            KeepDamagedFile("vantry.dat", &reason).empty() && reason == "Permission denied";
        ::chmod(folder.c_str(), 0755);
        return said ? 0 : 1;
    });
    EXPECT_EQ(code, 0);
    std::string reason;
    ::mkfifo("pipe.dat", 0644);
    EXPECT_EQ(KeepDamagedFile("pipe.dat", &reason), "");
    EXPECT_EQ(reason, "it is not a regular file");
}

TEST_F(HostileFolder, AFolderThatTakesNoLockFileIsNotTakenForAnotherCopy)
{
    const std::string folder = std::filesystem::current_path().string();
    const int code = RunAsOrdinaryUser(folder, [&] {
        ::chmod(folder.c_str(), 0555);
        InstanceLock lock;
        const bool said = lock.Acquire("vantry.dat") == InstanceLock::Outcome::unusable &&
                          lock.Reason() == "Permission denied";
        ::chmod(folder.c_str(), 0755);
        return said ? 0 : 1;
    });
    EXPECT_EQ(code, 0);
}

// Restore from Backup… shows what a backup holds from what it read before only while the
// backup can still be read: one made unreadable since is read again, and found so.
TEST_F(HostileFolder, ABackupThatBecameUnreadableIsNotShownAsItWas)
{
    const std::string folder = std::filesystem::current_path().string();
    WriteSampleInventory("vantry.dat");
    std::filesystem::create_directory("backups");
    std::filesystem::copy_file("vantry.dat", "backups/vantry-2026-12-17_09-30-00.dat");
    const int code = RunAsOrdinaryUser(folder, [&] {
        const std::vector<backups::Entry> entries = backups::List("vantry.dat");
        if (entries.size() != 1)
            return 2;
        const CString read = BackupContents::Read(entries.front());
        const bool known = BackupContents::Known(entries.front()) == read;
        ::chmod(entries.front().path.c_str(), 0);
        const bool forgotten = !BackupContents::Known(entries.front());
        const bool damaged = BackupContents::Read(entries.front()) == CString("   damaged");
        return read == CString("   3 accounts, 3 characters, 4 items") && known && forgotten &&
                       damaged
                   ? 0
                   : 1;
    });
    EXPECT_EQ(code, 0);
}

} // namespace
