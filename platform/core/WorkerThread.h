#pragma once

#include <atomic>
#include <functional>
#include <thread>

// One piece of work on a thread of its own: started, asked to stop (the work looks at
// StopRequested() or hands StopFlag() on), and joined before anything it uses goes: the
// destructor asks it to stop and waits for it. Every thread the program starts beside the
// interface thread is one of these.
class WorkerThread
{
public:
    WorkerThread() = default;
    ~WorkerThread() { Stop(); }
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Runs the work on a new thread; work still running from before is stopped first.
    void Start(std::function<void()> work)
    {
        Stop();
        m_stop.store(false, std::memory_order_relaxed);
        m_thread = std::thread(std::move(work));
    }
    void RequestStop() { m_stop.store(true, std::memory_order_relaxed); }
    bool StopRequested() const { return m_stop.load(std::memory_order_relaxed); }
    const std::atomic<bool>& StopFlag() const { return m_stop; }
    // Waits for the work to end.
    void Join()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    void Stop()
    {
        RequestStop();
        Join();
    }
    // Started and not joined yet: running, or ended and not waited for.
    bool Started() const { return m_thread.joinable(); }

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
