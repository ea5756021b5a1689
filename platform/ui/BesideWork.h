#pragma once

#include "WorkerThread.h"

#include <QObject>

#include <functional>
#include <memory>

// Work beside the interface thread (WorkerThread) whose results come back to the thread that
// made this object, in the order they were handed back, between the turns of its event loop
// (a nested one too: they are no input). A result still on its way when the work was
// settled, stopped or destroyed is dropped: the caller has moved on. The results pass under
// a lock of the standard library's, never through Qt's event queue, so that the order
// between the two threads is one the thread checker sees.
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
    std::unique_ptr<Mailbox> m_mailbox; // takes the results on this object's thread
    WorkerThread m_thread;
    // Read and written on this object's thread only; the work copies it at Start.
    std::shared_ptr<bool> m_listening = std::make_shared<bool>(false);
};
