#pragma once

// The single-instance lock: "temp.flg" in the working folder, held with an exclusive
// advisory lock for as long as the program runs. The lock dies with its process, so a
// copy that was killed never blocks the next start. A copy that did not get the lock
// leaves the file alone: deleting it would silently break the running copy's lock.
class InstanceLock
{
public:
    static constexpr const char* kFileName = "temp.flg";

    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // TRUE when this copy now holds the lock.
    bool Acquire();
    // Deletes the file, then lets go of the lock; nothing happens unless it was held.
    void Release();
    bool IsHeld() const { return m_descriptor >= 0; }

private:
    int m_descriptor = -1;
};
