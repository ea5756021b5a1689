#include "UnsavedWork.h"

#include "CArchive.h"
#include "CMemFile.h"
#include "OpenInventory.h"
#include "QuietMessages.h"

#include <QElapsedTimer>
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
// The bytes are made this long at a time, well within a frame.
constexpr qint64 kMakingMs = 4;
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

// The bytes being made, and the changes they hold.
struct UnsavedWork::Making {
    Making(unsigned long changesHeld, std::size_t reserved) : changes(changesHeld), file(reserved)
    {
    }
    unsigned long changes;
    CMemFile file;
    CArchive archive{&file, CArchive::store};
    int nextSlot = 0;
};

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
    if (m_hooks.modified() && m_changes != m_changesWritten && !Writing())
        StartMaking();
}

void UnsavedWork::StartMaking()
{
    try {
        // Room for all of it at once: growing a buffer of a hundred megabytes would copy it,
        // all in one turn. Untouched room costs no memory.
        const auto items = static_cast<std::size_t>(m_hooks.file.Accounts().CountItems());
        m_making = std::make_unique<Making>(m_changes, items * 96 + (1 << 20));
        if (!m_hooks.file.Accounts().StoreHead(m_making->archive)) {
            m_making.reset(); // more accounts than a file holds: the save says so
            return;
        }
    } catch (...) {
        m_making.reset();
        return;
    }
    QTimer::singleShot(0, this, &UnsavedWork::MakeSome);
}

void UnsavedWork::MakeSome()
{
    if (!m_making)
        return;
    if (m_making->changes != m_changes || !m_hooks.modified()) {
        m_making.reset(); // changed meanwhile: made again from the start
        if (m_hooks.modified())
            StartMaking();
        return;
    }
    VantryArray& inventory = m_hooks.file.Accounts();
    QElapsedTimer clock;
    clock.start();
    try {
        while (m_making->nextSlot < inventory.SlotsToStore() && clock.elapsed() < kMakingMs)
            inventory.StoreSlot(m_making->archive, m_making->nextSlot++);
        if (m_making->nextSlot < inventory.SlotsToStore()) {
            QTimer::singleShot(0, this, &UnsavedWork::MakeSome);
            return;
        }
        m_making->archive.Close();
    } catch (...) {
        m_making.reset(); // out of memory: the next interval tries again
        return;
    }
    const unsigned long changes = m_making->changes;
    std::string bytes = m_making->file.TakeBytes();
    m_making.reset();
    m_writer.Start([this, bytes = std::move(bytes), changes](BesideWork& writer) mutable {
        const bool written = m_hooks.file.WriteRecovery(bytes);
        // Let go here, not in the join that the result leads to: returning a hundred
        // megabytes to the system takes a while.
        std::string().swap(bytes);
        writer.HandBack([this, written, changes] { Written(written, changes); });
    });
}

void UnsavedWork::Written(bool written, unsigned long changes)
{
    m_writer.Join();
    if (written)
        m_changesWritten = changes;
}

void UnsavedWork::Settle()
{
    m_making.reset();
    m_writer.Settle(); // its result no longer matters: the caller writes or discards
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
