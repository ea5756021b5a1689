#pragma once

#include "WorkerThread.h"

#include <QObject>

#include <functional>
#include <memory>

// Work beside the interface thread (WorkerThread) whose results come back to the thread that
// made this object, each by an event of its own. A result still on its way when the work was
// settled, stopped or destroyed is dropped: the caller has moved on. The event carries the
// result whole and goes wherever Qt delivers it: nothing of it is shared with the work once
// posted, so no lock or count of Qt's has to order the two threads.
class BesideWork
{
public:
    BesideWork();
    ~BesideWork();
    BesideWork(const BesideWork&) = delete;
    BesideWork& operator=(const BesideWork&) = delete;

    // Runs work(*this) on a thread of its own; work still running from before is stopped.
    void Start(std::function<void(BesideWork&)> work);
    // From the work's thread: runs `result` on this object's thread, unless it is dropped.
    void HandBack(std::function<void()> result);
    bool StopRequested() const { return m_thread.StopRequested(); }
    const std::atomic<bool>& StopFlag() const { return m_thread.StopFlag(); }
    void RequestStop() { m_thread.RequestStop(); }
    // Waits for the work to end; its results on their way still arrive.
    void Join() { m_thread.Join(); }
    // Waits for the work to end and drops its results on their way.
    void Settle();
    // Asks the work to stop, waits for it and drops its results.
    void Stop();
    bool Started() const { return m_thread.Started(); }

private:
    class Mailbox;
    std::unique_ptr<QObject> m_mailbox; // takes the results' events on this object's thread
    WorkerThread m_thread;
    // Read and written on this object's thread only; the work copies it at Start.
    std::shared_ptr<bool> m_listening = std::make_shared<bool>(false);
};
