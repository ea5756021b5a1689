#pragma once

#include "BesideWork.h"
#include "DataFileName.h"

#include <QObject>

#include <functional>
#include <memory>
#include <string>

class QSocketNotifier;
class QTimer;
class OpenInventory;

// Unsaved work kept against a crash, a kill or the end of the session: while there are
// changes not yet written, the inventory goes to "vantry.dat.recovery" (replacing the
// previous one only once it is complete on the disk) at most once per interval and only
// when something changed since the last write. The interface never waits for it: the bytes
// are made a few slots at a time between the turns of the event loop (made again from the
// start when the inventory changes meanwhile), and a thread of their own writes them.
// SIGTERM, SIGHUP and SIGINT write it and end the program at once, releasing the lock
// first. Where the file goes and how its bytes reach the disk is the open inventory's.
class UnsavedWork : public QObject
{
public:
    static constexpr const char* kFileName = kRecoveryFileName;
    // The interval is a minute unless this variable gives it in milliseconds.
    static constexpr char kIntervalVariable[] = "HOARDWELL_RECOVERY_INTERVAL_MS";

    struct Hooks {
        std::function<bool()> modified;
        OpenInventory& file; // its table, where the recovery file goes, and the lock
        // Let go of what else the program holds (its front-call socket) before a signal
        // ends it.
        std::function<void()> beforeEnding = {};
    };

    explicit UnsavedWork(Hooks hooks, QObject* parent = nullptr);
    ~UnsavedWork() override;

    // Something in the inventory changed.
    void Changed() { ++m_changes; }
    // Writes the inventory now, saying nothing on failure; false when it is not on the
    // disk.
    bool Write();
    // Whether a write spread over the event loop is under way (being made or written).
    bool Writing() const { return m_making || m_writer.Started(); }
    // Whether the bytes of such a write are still being made, between the turns.
    bool MakingBytes() const { return m_making != nullptr; }
    // The changes were saved, or the user chose to drop them.
    void Discard();

private:
    struct Making;
    void WriteIfChanged();
    void StartMaking();
    void MakeSome();
    void Written(bool written, unsigned long changes);
    // Waits for a write under way and drops one being made.
    void Settle();
    void OnSignal();

    Hooks m_hooks;
    unsigned long m_changes = 0;
    unsigned long m_changesWritten = 0;
    QTimer* m_timer;
    QSocketNotifier* m_signals = nullptr;
    std::unique_ptr<Making> m_making;
    // A result still on its way is dropped once the write it reports on was waited for.
    BesideWork m_writer;
};
