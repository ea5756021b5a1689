#pragma once

#include <QLocalServer>

#include <functional>
#include <string>

// How a copy of the program refused the lock of a data file brings the copy that holds it
// to the front: the holder listens on a local socket named after its lock file, and a call
// there asks nothing but that. The socket lies where only the user can make names (the
// user's runtime folder, or a folder of the program's own that only the user may enter),
// and each end checks that the other is a process of the same user.
namespace frontcall
{

// The socket's path for the lock file at that path; empty, with the reason, when there is
// no folder only the user can write in.
std::string PathFor(const std::string& lockPath, std::string* reason = nullptr);

// The holder's side: calls onCall for every call from the user's own processes, for as
// long as it lives; the socket goes with it. A holder that cannot listen says why on
// standard error (a second copy is still refused; it only cannot call this one).
class Listener
{
public:
    Listener(const std::string& lockPath, std::function<void()> onCall);
    bool Listening() const { return m_server.isListening(); }

private:
    QLocalServer m_server;
    std::function<void()> m_onCall;
};

// The refused copy's side: answers whether the call reached the holder (an older copy, or
// one whose socket is gone, does not answer; the refusal is told either way).
bool CallHolder(const std::string& lockPath);
// The call at that socket's path, answered only by a process of the same user.
bool CallAt(const std::string& socketPath);

} // namespace frontcall
