#include "UnsavedWork.h"

#include "DataFileName.h"
#include "QuietMessages.h"
#include "VantryArray.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr int kDefaultIntervalMs = 60 * 1000;
constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT};

// The signal handler only writes to a pipe; the main loop does the work.
int g_signalPipe[2] = {-1, -1};

extern "C" void NoteSignal(int signal)
{
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    (void)!::write(g_signalPipe[1], &byte, 1);
    errno = saved;
}

int IntervalMs()
{
    const char* text = std::getenv(UnsavedWork::kIntervalVariable);
    if (!text || !*text)
        return kDefaultIntervalMs;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return *end == '\0' && value >= 10 && value <= kDefaultIntervalMs ? static_cast<int>(value)
                                                                      : kDefaultIntervalMs;
}

} // namespace

UnsavedWork::UnsavedWork(Hooks hooks, QObject* parent)
    : QObject(parent), m_hooks(std::move(hooks)), m_timer(new QTimer(this))
{
    connect(m_timer, &QTimer::timeout, this, &UnsavedWork::WriteIfChanged);
    m_timer->start(IntervalMs());

    if (g_signalPipe[0] < 0 && ::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_signals = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, this);
    connect(m_signals, &QSocketNotifier::activated, this, &UnsavedWork::OnSignal);
    struct sigaction action {
    };
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kEndingSignals)
        ::sigaction(signal, &action, nullptr);
}

UnsavedWork::~UnsavedWork()
{
    if (!m_signals)
        return;
    for (const int signal : kEndingSignals)
        std::signal(signal, SIG_DFL);
}

bool UnsavedWork::Write()
{
    bool written = false;
    {
        // Nobody is there to answer: a failure waits for the next interval.
        const QuietMessages quiet;
        written = m_hooks.inventory().SaveData(kFileName) == 1;
    }
    if (written)
        m_changesWritten = m_changes;
    return written;
}

void UnsavedWork::Discard()
{
    ::unlink(kFileName);
    m_changesWritten = m_changes;
}

void UnsavedWork::WriteIfChanged()
{
    if (m_hooks.modified() && m_changes != m_changesWritten)
        Write();
}

void UnsavedWork::OnSignal()
{
    unsigned char byte = 0;
    while (::read(g_signalPipe[0], &byte, 1) == 1) {
    }
    if (m_hooks.modified())
        Write();
    // Ending here, whatever dialog is open, is the only sure way out of nested dialogs; the
    // lock goes first, as at a normal end.
    m_hooks.releaseLock();
    std::_Exit(0);
}

bool UnsavedWork::Pending(std::string* writtenAt)
{
    struct stat recovery {
    }, data{};
    if (::stat(kFileName, &recovery) != 0 || !S_ISREG(recovery.st_mode))
        return false;
    if (::stat(kDataFileName, &data) == 0 && (data.st_mtim.tv_sec > recovery.st_mtim.tv_sec ||
                                              (data.st_mtim.tv_sec == recovery.st_mtim.tv_sec &&
                                               data.st_mtim.tv_nsec >= recovery.st_mtim.tv_nsec)))
        return false;
    std::tm local{};
    localtime_r(&recovery.st_mtim.tv_sec, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    *writtenAt = text;
    return true;
}
