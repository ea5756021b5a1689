#pragma once

#include "WorkerThread.h"

#include <QObject>

#include <functional>
#include <memory>

// Work beside the interface thread (WorkerThread) whose results come back to a receiver
// on the receiver's thread by queued call. A result still on its way when the work was
// settled, stopped or destroyed is dropped: the caller has moved on.
class BesideWork
{
public:
    // The receiver outlives this object.
    explicit BesideWork(QObject* receiver) : m_receiver(receiver) {}
    ~BesideWork() { Stop(); }
    BesideWork(const BesideWork&) = delete;
    BesideWork& operator=(const BesideWork&) = delete;

    // Runs work(*this) on a thread of its own; work still running from before is stopped.
    void Start(std::function<void(BesideWork&)> work)
    {
        Stop();
        m_listening = std::make_shared<bool>(true);
        m_thread.Start([this, work = std::move(work)] { work(*this); });
    }
    // From the work's thread: runs `result` on the receiver's thread, unless it is dropped.
    void HandBack(std::function<void()> result)
    {
        QMetaObject::invokeMethod(
            m_receiver,
            [listening = m_listening, result = std::move(result)] {
                if (*listening)
                    result();
            },
            Qt::QueuedConnection);
    }
    bool StopRequested() const { return m_thread.StopRequested(); }
    const std::atomic<bool>& StopFlag() const { return m_thread.StopFlag(); }
    void RequestStop() { m_thread.RequestStop(); }
    // Waits for the work to end; its results on their way still arrive.
    void Join() { m_thread.Join(); }
    // Waits for the work to end and drops its results on their way.
    void Settle()
    {
        m_thread.Join();
        *m_listening = false;
    }
    // Asks the work to stop, waits for it and drops its results.
    void Stop()
    {
        m_thread.RequestStop();
        Settle();
    }
    bool Started() const { return m_thread.Started(); }

private:
    QObject* m_receiver;
    WorkerThread m_thread;
    // Read and written on the receiver's thread only.
    std::shared_ptr<bool> m_listening = std::make_shared<bool>(false);
};
