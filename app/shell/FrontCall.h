#pragma once

#include <QLocalServer>

#include <functional>
#include <string>

// How a copy of the program refused the lock of a data file brings the copy that holds it
// to the front: the holder listens on a local socket named after its lock file, and a call
// there asks nothing but that. Only the user's own processes may connect.
namespace frontcall
{

// The socket's name for the lock file at that path.
QString NameFor(const std::string& lockPath);

// The holder's side: calls onCall for every call, for as long as it lives.
class Listener
{
public:
    Listener(const std::string& lockPath, std::function<void()> onCall);

private:
    QLocalServer m_server;
    std::function<void()> m_onCall;
};

// The refused copy's side: answers whether the call reached the holder (an older copy, or
// one whose socket is gone, does not answer; the refusal is told either way).
bool CallHolder(const std::string& lockPath);

} // namespace frontcall
