#include "BesideWork.h"

#include <QSocketNotifier>

#include <cstdint>
#include <mutex>
#include <new>
#include <sys/eventfd.h>
#include <unistd.h>
#include <utility>
#include <vector>

// The results wait under a lock of the standard library's, and a byte count on an eventfd
// wakes this object's thread: nothing the work's thread made reaches the other thread
// through Qt's event queue, whose own locks the thread checker cannot see.
class BesideWork::Mailbox : public QObject
{
public:
    Mailbox() : m_wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
    {
        if (m_wake < 0)
            throw std::bad_alloc(); // no descriptor left: as out of memory
        m_notifier = new QSocketNotifier(m_wake, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &Mailbox::Deliver);
    }
    ~Mailbox() override
    {
        delete m_notifier;
        ::close(m_wake);
    }

    // From any thread.
    void Post(std::shared_ptr<bool> listening, std::function<void()> result)
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_waiting.push_back({std::move(listening), std::move(result)});
        }
        const std::uint64_t one = 1;
        (void)!::write(m_wake, &one, sizeof one);
    }

private:
    struct Result {
        std::shared_ptr<bool> listening;
        std::function<void()> run;
    };

    void Deliver()
    {
        std::uint64_t count = 0;
        (void)!::read(m_wake, &count, sizeof count);
        std::vector<Result> arrived;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            arrived.swap(m_waiting);
        }
        for (Result& result : arrived) {
            if (*result.listening)
                result.run();
        }
    }

    int m_wake;
    QSocketNotifier* m_notifier = nullptr;
    std::mutex m_mutex;
    std::vector<Result> m_waiting;
};

BesideWork::BesideWork() : m_mailbox(std::make_unique<Mailbox>()) {}

BesideWork::~BesideWork()
{
    Stop();
}

void BesideWork::Start(std::function<void(BesideWork&)> work)
{
    Stop();
    m_listening = std::make_shared<bool>(true);
    m_thread.Start([this, work = std::move(work)] { work(*this); });
}

void BesideWork::HandBack(std::function<void()> result)
{
    m_mailbox->Post(m_listening, std::move(result));
}

void BesideWork::Settle()
{
    m_thread.Join();
    *m_listening = false;
}

void BesideWork::Stop()
{
    m_thread.RequestStop();
    Settle();
}
