#include "SnapshotProcess.h"

#include <cerrno>
#include <csignal>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace snapshot
{

namespace
{

// Only the work's own descriptors may be open in the snapshot: one of a lock kept open
// there would keep the lock after this program let it go.
void CloseInheritedDescriptors()
{
#ifdef SYS_close_range
    if (::syscall(SYS_close_range, 3U, ~0U, 0U) == 0)
        return;
#endif
    const long most = ::sysconf(_SC_OPEN_MAX);
    for (long fd = 3; fd < (most > 0 ? most : 65536); ++fd)
        ::close(static_cast<int>(fd));
}

volatile std::sig_atomic_t g_stopAsked = 0;

extern "C" void NoteStop(int)
{
    g_stopAsked = 1;
}

} // namespace

bool StopAsked()
{
    return g_stopAsked != 0;
}

pid_t Start(const std::function<int()>& work)
{
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child != 0)
        return child; // -1 when none could be made
    // Killed as the program ends, so that a write it was making never outlives its program.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent)
        ::_exit(126);
    for (const int signal : {SIGHUP, SIGINT, SIGPIPE})
        std::signal(signal, SIG_DFL);
    std::signal(SIGTERM, NoteStop); // Stop: ended where the work can stop cleanly
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    CloseInheritedDescriptors();
    int answer = 125;
    try {
        answer = work();
    } catch (...) {
    }
    ::_exit(answer); // nothing of the program's own ending runs here
}

void AwaitEnd(pid_t process)
{
    siginfo_t ended{};
    while (::waitid(P_PID, static_cast<id_t>(process), &ended, WEXITED | WNOWAIT) != 0 &&
           errno == EINTR) {
    }
}

void Stop(pid_t process)
{
    ::kill(process, SIGTERM);
}

int Collect(pid_t process)
{
    int status = 0;
    pid_t ended;
    do
        ended = ::waitpid(process, &status, 0);
    while (ended < 0 && errno == EINTR);
    return ended == process && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace snapshot
