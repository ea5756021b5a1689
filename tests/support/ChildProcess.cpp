/*
 * Runs a function in a forked child and returns its exit code, or -1 if the fork fails, the time
 * runs out or a signal ends the child; started as root, it can first give a folder and the child
 * to an unprivileged user.
 */
#include "ChildProcess.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <grp.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{

constexpr uid_t kNobody = 65534;

} // namespace

int RunInChild(const std::function<int()>& body, int seconds)
{
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        // Nothing may leave the child: an exception would carry it back into the test
        // runner, which would then go on running tests beside its parent.
        int code = 126;
        try {
            code = body();
        } catch (...) {
        }
        // Skips the exit handlers and static destructors copied from the parent.
        std::_Exit(code);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    // Polls without blocking so that a hanging child can be killed at the deadline.
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int RunAsOrdinaryUser(const std::string& folder, const std::function<int()>& body)
{
    if (::geteuid() != 0)
        return RunInChild(body);
    (void)!::chown(folder.c_str(), kNobody, kNobody);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        (void)!::lchown(entry.path().c_str(), kNobody, kNobody);
    return RunInChild([&] {
        // The user id goes last, since without root the groups could no longer be changed.
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            return 125;
        return body();
    });
}
