#pragma once

#include <string>

// The single-instance lock of a data file: "temp.flg" in the folder that holds the file
// itself (its name's links followed, so that every name of one file, from every front
// end, takes one lock), held with an exclusive advisory lock for as long as the program
// runs. The lock dies with its process, so a
// copy that was killed never blocks the next start. A copy that did not get the lock
// leaves the file alone: deleting it would silently break the running copy's lock.
// Only a regular file under that very name serves: a link is never followed (nor a file
// created through it), and a pipe or folder there is refused at once.
// Beside it the data file itself is locked (flock on a descriptor of its own, read only), so
// that two names of one file in different folders (a hard link, a bind mount) keep each
// other out as well; a save puts another file under the name, so the writer takes that lock
// again on the new file (HoldDataFile).
class InstanceLock
{
public:
    static constexpr const char* kFileName = "temp.flg";

    enum class Outcome {
        held,          // this copy now holds the lock
        heldElsewhere, // another copy holds it
        unusable,      // the lock file cannot be made or used; Reason() says why
    };

    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Where the lock of the data file named lies.
    static std::string PathFor(const std::string& dataFile);
    // Takes the lock of the data file named; the program's is "vantry.dat" in the working
    // folder.
    Outcome Acquire(const std::string& dataFile);
    // Before writing: whether this copy still holds the lock under its name. When the name
    // no longer leads to the file it locked (another program replaced or removed it), the
    // lock is taken again as at the start, and whoever holds it now answers.
    Outcome Confirm();
    // The lock file's path, once Acquire was asked.
    const std::string& Path() const { return m_path; }
    // Why the last Acquire answered unusable, in the system's words.
    const std::string& Reason() const { return m_reason; }
    // Locks the data file under its name as it is now (after a save or the load that made
    // it): heldElsewhere when another copy holds it under another name. Nothing happens
    // while the lock is not held, or where no regular file is there to lock.
    Outcome HoldDataFile();
    // Deletes the file while its name still leads to the one this copy locked (never a
    // file another copy put there since), then lets go of the lock; nothing happens unless
    // it was held.
    void Release();
    bool IsHeld() const { return m_descriptor >= 0; }

private:
    Outcome Unusable(std::string reason);

    int m_descriptor = -1;
    int m_dataDescriptor = -1; // the data file's, locked as well
    std::string m_dataFile;
    std::string m_path;
    std::string m_reason;
};
