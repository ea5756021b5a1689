#include "OpenInventory.h"

#include "Backups.h"
#include "DamagedFileBackup.h"
#include "FileStamp.h"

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

OpenInventory::Saved OpenInventory::Save(const Answers& answers)
{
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
    if (m_accounts.SaveDataKeepingBackup(m_path.c_str(), answers.withoutBackup) != 1)
        return Saved::failed;
    return Saved::saved;
}
