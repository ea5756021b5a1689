#include "BesideWork.h"

#include <QCoreApplication>
#include <QEvent>

namespace
{

const QEvent::Type kHandedBack = static_cast<QEvent::Type>(QEvent::registerEventType());

class HandedBack : public QEvent
{
public:
    HandedBack(std::shared_ptr<bool> listening, std::function<void()> result)
        : QEvent(kHandedBack), m_listening(std::move(listening)), m_result(std::move(result))
    {
    }
    void Run()
    {
        if (*m_listening)
            m_result();
    }

private:
    std::shared_ptr<bool> m_listening;
    std::function<void()> m_result;
};

} // namespace

class BesideWork::Mailbox : public QObject
{
public:
    bool event(QEvent* event) override
    {
        if (event->type() != kHandedBack)
            return QObject::event(event);
        static_cast<HandedBack*>(event)->Run();
        return true;
    }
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
    QCoreApplication::postEvent(m_mailbox.get(), new HandedBack(m_listening, std::move(result)));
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
