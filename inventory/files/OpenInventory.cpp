#include "OpenInventory.h"

#include "Backups.h"
#include "CArchive.h"
#include "DamagedFileBackup.h"
#include "DataFileWriter.h"
#include "FileStamp.h"
#include "PathNames.h"
#include "ReplacementFile.h"

#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

OpenInventory::OpenInventory(VantryArray& accounts, std::string path)
    : m_accounts(accounts), m_path(std::move(path))
{
}

OpenInventory::~OpenInventory() = default;

OpenInventory::Loaded OpenInventory::Load(const std::function<void(int read, int stored)>& progress)
{
    Loaded loaded;
    m_accounts.SetLoadProgress(progress);
    loaded.complete = m_accounts.LoadData(m_path.c_str()) == 1;
    m_accounts.SetLoadProgress({});
    m_lock.HoldDataFile(); // the load may have made it
    if (loaded.complete)
        return loaded;
    // Something other than a file under the name is refused by every save anyway, and has
    // no contents to keep.
    if (m_accounts.GetLoadProblem() == VantryArray::loadUnreadable && !IsRegularFile(m_path)) {
        loaded.contentsSafe = true;
        return loaded;
    }
    loaded.keptAs = KeepDamagedFile(m_path, &loaded.notKept);
    loaded.contentsSafe = !loaded.keptAs.empty();
    m_earlierNotKept = !loaded.contentsSafe;
    return loaded;
}

CString OpenInventory::LoadProblem() const
{
    return ReadProblem(m_path.c_str(), m_accounts);
}

bool OpenInventory::ChangedSinceRead() const
{
    // Only another file holds a version to lose: where the file is gone, or something
    // else has its name, the save goes ahead (or fails) as ever.
    const FileStamp now = FileStamp::Of(m_path.c_str());
    return now.exists && !(now == m_accounts.GetFileStamp()) && IsRegularFile(m_path);
}

OpenInventory::Saved OpenInventory::Save(const Answers& answers, DataFileWriter* written)
{
    if (m_locked) {
        const InstanceLock::Outcome lock = m_lock.Confirm();
        if (lock != InstanceLock::Outcome::held) {
            m_reason = lock == InstanceLock::Outcome::heldElsewhere
                           ? std::string("another copy of Hoardwell holds its lock now")
                           : "its lock \"" + std::string(InstanceLock::kFileName) +
                                 "\" cannot be used: " + m_lock.Reason();
            return Saved::lockLost;
        }
    }
    if (m_earlierNotKept) {
        m_reason.clear();
        m_earlierNotKept = KeepDamagedFile(m_path, &m_reason).empty();
        if (m_earlierNotKept)
            return Saved::earlierNotKept;
    }
    if (ChangedSinceRead() && !answers.replaceChanged()) {
        // The other program's version is kept as well, whatever comes next.
        std::string reason;
        backups::KeepCopy(m_path.c_str(), &reason);
        return Saved::changedElsewhere;
    }
    if ((written ? written->CommitKeepingBackup(answers.withoutBackup)
                 : m_accounts.SaveDataKeepingBackup(m_path.c_str(), answers.withoutBackup)) != 1)
        return Saved::failed;
    m_lock.HoldDataFile(); // the name leads to the new file now
    return Saved::saved;
}

bool OpenInventory::WriteRecoveryQuietly(const std::function<bool()>& stopped)
{
    try {
        ReplacementFile out(RecoveryPath().c_str());
        CFileException error;
        if (!out.Open(&error))
            return false;
        CArchive ar(&out.File(), CArchive::store, 1 << 20);
        if (!m_accounts.StoreHead(ar))
            return false; // more accounts than a file holds: the save says so
        for (int slot = 0; slot < m_accounts.SlotsToStore(); ++slot) {
            if (stopped())
                return false; // the unfinished file goes with `out`
            m_accounts.StoreSlot(ar, slot);
        }
        ar.Close();
        if (stopped())
            return false;
        out.Commit();
        return true;
    } catch (...) {
        return false; // the next write tries again
    }
}

bool OpenInventory::SaveRecovery()
{
    return m_accounts.SaveData(RecoveryPath().c_str()) == 1;
}

void OpenInventory::DropRecovery() const
{
    ::unlink(RecoveryPath().c_str());
}

bool OpenInventory::RecoveryPending(std::string* writtenAt) const
{
    struct stat recovery {
    }, data{};
    if (::stat(RecoveryPath().c_str(), &recovery) != 0 || !S_ISREG(recovery.st_mode))
        return false;
    if (::stat(m_path.c_str(), &data) == 0 && (data.st_mtim.tv_sec > recovery.st_mtim.tv_sec ||
                                               (data.st_mtim.tv_sec == recovery.st_mtim.tv_sec &&
                                                data.st_mtim.tv_nsec >= recovery.st_mtim.tv_nsec)))
        return false;
    std::tm local{};
    localtime_r(&recovery.st_mtim.tv_sec, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    *writtenAt = text;
    return true;
}

OpenInventory::Recovered OpenInventory::LoadRecovery(VantryArray& into) const
{
    Recovered read;
    const std::string path = RecoveryPath();
    read.complete = into.LoadData(path.c_str()) == 1;
    if (read.complete)
        return read;
    read.problem = ReadProblem(BaseNameOf(path).c_str(), into);
    read.keptAs = KeepDamagedFile(path, &read.notKept);
    if (!read.keptAs.empty())
        ::unlink(path.c_str());
    return read;
}

bool OpenInventory::MoveRecoveryToBackups(std::string* reason) const
{
    return !backups::MoveIn(m_path.c_str(), RecoveryPath().c_str(), reason).empty();
}
