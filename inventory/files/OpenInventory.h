#pragma once

#include "Backups.h"
#include "InstanceLock.h"
#include "VantryArray.h"

#include <functional>
#include <string>
#include <vector>

class DataFileWriter;

// The data file a front end works on, and the rules of writing it that Hoardwin and the
// tool share: the lock that keeps other writers away, the load (a file that cannot be read
// completely is kept aside before anything can replace it), and the save (a file another
// program changed since it was read is replaced only when the front end says so, and its
// version is kept either way; the file replaced is kept among the backups). It asks nobody
// and shows nothing: it answers what happened, and the front end tells its user.
class OpenInventory
{
public:
    // `accounts` is the table loaded and saved; it lives at least as long as this.
    OpenInventory(VantryArray& accounts, std::string path);
    ~OpenInventory();
    OpenInventory(const OpenInventory&) = delete;
    OpenInventory& operator=(const OpenInventory&) = delete;

    const std::string& Path() const { return m_path; }
    VantryArray& Accounts() { return m_accounts; }

    InstanceLock::Outcome Lock()
    {
        const InstanceLock::Outcome outcome = m_lock.Acquire(m_path);
        m_locked = m_locked || outcome == InstanceLock::Outcome::held;
        return outcome;
    }
    const InstanceLock& LockFile() const { return m_lock; }
    // Deletes the lock file and lets the lock go; nothing unless it was held.
    void Unlock() { m_lock.Release(); }

    struct Loaded {
        bool complete = true;
        // Not complete: the contents of the file were kept aside under keptAs (safe), or
        // could not be (notKept says why; saving is refused until they are). Something
        // other than a regular file under the name has none to lose (safe, nothing kept).
        bool contentsSafe = false;
        std::string keptAs;
        std::string notKept;
    };
    // Reads the data file into the table, which holds no accounts yet; a missing file is
    // created empty. `progress` is told after each account.
    Loaded Load(const std::function<void(int read, int stored)>& progress = {});
    // The load's problem in the words a user reads.
    CString LoadProblem() const;

    // What the front end answers when a save needs a decision.
    struct Answers {
        // The file was changed by another program since it was read: replace it?
        std::function<bool()> replaceChanged;
        // No backup can be kept, for this reason: save without one?
        VantryArray::SaveWithoutBackup withoutBackup;
    };
    enum class Saved {
        saved,            // the inventory is in the file
        earlierNotKept,   // a damaged file's contents still could not be kept aside: Reason()
        changedElsewhere, // another program's version stays (kept as a backup too)
        lockLost,         // the lock was replaced and another copy has it now: Reason()
        failed,           // not written; the library said why, or the front end declined
    };
    // `written`, when given, is the file saved instead of the table: an inventory written as
    // it was read (an import that replaces the file's), committed by the same rules.
    Saved Save(const Answers& answers, DataFileWriter* written = nullptr);
    // Why the last Save answered earlierNotKept or lockLost.
    const std::string& Reason() const { return m_reason; }
    // Whether the data file is no longer the one read or last saved here.
    bool ChangedSinceRead() const;

    // Unsaved work, kept against a crash: "<data file>.recovery" beside the data file.
    std::string RecoveryPath() const { return m_path + ".recovery"; }
    // The table as the recovery file, in its place once the whole is on the disk; false,
    // saying nothing, when it is not. For a snapshot of the program, where nobody answers.
    // Once `stopped` answers true, before the new file takes the old one's place, it
    // stops and leaves the old one as it was, and nothing of the new one.
    bool WriteRecoveryQuietly(const std::function<bool()>& stopped);
    // The table as the recovery file, at once; the library says why when it fails.
    bool SaveRecovery();
    // The unsaved work was saved, or let go.
    void DropRecovery() const;
    // A recovery file newer than the data file (or with no data file), and when it was
    // written ("2026-12-17 09:30:00"), local time.
    bool RecoveryPending(std::string* writtenAt) const;

    // The recovery file read into `into`; one that cannot be read completely is kept aside
    // like a damaged data file (under keptAs, or notKept says why) and goes.
    struct Recovered {
        bool complete = true;
        CString problem; // what the user reads when it is not complete
        std::string keptAs;
        std::string notKept;
    };
    Recovered LoadRecovery(VantryArray& into) const;
    // The recovery file moves among the backups, where Restore from Backup finds it; false
    // with the reason when it cannot.
    bool MoveRecoveryToBackups(std::string* reason) const;

    // The backups of the data file, newest first.
    std::vector<backups::Entry> Backups() const { return backups::List(m_path.c_str()); }

private:
    VantryArray& m_accounts;
    std::string m_path;
    InstanceLock m_lock;
    bool m_locked = false; // the lock was taken: every save makes sure it still holds it
    // A file that could not be read completely is kept aside before any save replaces it;
    // while that could not be done, saving is refused.
    bool m_earlierNotKept = false;
    std::string m_reason;
};
