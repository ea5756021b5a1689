#include "UnsavedWork.h"

#include "OpenInventory.h"
#include "QuietMessages.h"
#include "SnapshotProcess.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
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
    Settle();
    if (!m_signals)
        return;
    for (const int signal : kEndingSignals)
        std::signal(signal, SIG_DFL);
}

bool UnsavedWork::Write()
{
    Settle();
    bool written = false;
    {
        // Nobody is there to answer: a failure waits for the next interval.
        const QuietMessages quiet;
        written = m_hooks.file.SaveRecovery();
    }
    if (written)
        m_changesWritten = m_changes;
    return written;
}

void UnsavedWork::Discard()
{
    Settle(); // a write under way would bring the file back
    m_hooks.file.DropRecovery();
    m_changesWritten = m_changes;
}

void UnsavedWork::WriteIfChanged()
{
    if (!m_hooks.modified() || m_changes == m_changesWritten)
        return;
    if (Writing()) {
        m_due = true; // the next write starts as soon as this one ends
        return;
    }
    m_due = false;
    const unsigned long changes = m_changes;
    OpenInventory& file = m_hooks.file;
    const pid_t writing =
        snapshot::Start([&file] { return file.WriteRecoveryQuietly(snapshot::StopAsked) ? 0 : 1; });
    if (writing < 0)
        return; // no process to spare: the next interval tries again
    m_snapshot = writing;
    m_writer.Start([this, writing, changes](BesideWork& writer) {
        snapshot::AwaitEnd(writing);
        writer.HandBack([this, changes] { Written(changes); });
    });
}

void UnsavedWork::Written(unsigned long changes)
{
    m_writer.Join();
    const bool written = snapshot::Collect(m_snapshot) == 0;
    m_snapshot = -1;
    if (written)
        m_changesWritten = changes;
    if (m_due)
        WriteIfChanged();
}

void UnsavedWork::Settle()
{
    m_due = false;
    // Its file no longer matters: the caller writes one now or lets it go. Stopped, it
    // leaves the file before it whole and nothing of its own.
    if (m_snapshot > 0)
        snapshot::Stop(m_snapshot);
    m_writer.Settle();
    if (m_snapshot > 0)
        snapshot::Collect(m_snapshot);
    m_snapshot = -1;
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
    if (m_hooks.beforeEnding)
        m_hooks.beforeEnding();
    m_hooks.file.Unlock();
    std::_Exit(0);
}
