#pragma once

#include "BesideWork.h"
#include "DataFileName.h"

#include <QObject>

#include <functional>
#include <memory>
#include <string>
#include <sys/types.h>

class QSocketNotifier;
class QTimer;
class OpenInventory;

// Unsaved work kept against a crash, a kill or the end of the session: while there are
// changes not yet written, the inventory goes to "vantry.dat.recovery" (replacing the
// previous one only once it is complete on the disk) at most once per interval and only
// when something changed since the last write. The interface never waits for it, and
// editing never holds it back: each write is made by a snapshot of the program
// (snapshot::Start), which holds the inventory as it was when the write started whatever
// is edited meanwhile, and a thread waits for it. A write is never more than an interval
// and a write behind the last change. SIGTERM, SIGHUP and SIGINT write it and end the
// program at once, releasing the lock first. Where the file goes and how its bytes reach
// the disk is the open inventory's.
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
    // Whether a write of the snapshot is under way.
    bool Writing() const { return m_writer.Started(); }
    // How many of the changes so far the file on the disk holds.
    unsigned long ChangesWritten() const { return m_changesWritten; }
    // The changes were saved, or the user chose to drop them.
    void Discard();

private:
    void WriteIfChanged();
    void Written(unsigned long changes);
    // Stops a write under way.
    void Settle();
    void OnSignal();

    Hooks m_hooks;
    unsigned long m_changes = 0;
    unsigned long m_changesWritten = 0;
    bool m_due = false;    // an interval ended while a write was under way
    pid_t m_snapshot = -1; // the snapshot writing, until it is collected
    QTimer* m_timer;
    QSocketNotifier* m_signals = nullptr;
    // A result still on its way is dropped once the write it reports on was waited for.
    BesideWork m_writer;
};
