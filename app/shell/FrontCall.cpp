#include "FrontCall.h"

#include <QCryptographicHash>
#include <QLocalSocket>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace frontcall
{

namespace
{

// A folder of the user's alone: theirs, no link, and none of the permissions in `others`.
bool OnlyTheUsers(const std::string& folder, mode_t others)
{
    struct stat info {
    };
    return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::getuid() && (info.st_mode & others) == 0;
}

// Where the sockets go: $XDG_RUNTIME_DIR, or a folder of the program's own in the shared
// temporary folder, made for the user and entered by nobody else.
std::string SocketFolder(std::string* reason)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime == '/' && OnlyTheUsers(runtime, 022)) // nobody else writes there
        return runtime;
    std::error_code failed;
    const std::string own =
        (std::filesystem::temp_directory_path(failed) / ("hoardwin-" + std::to_string(::getuid())))
            .string();
    if (::mkdir(own.c_str(), 0700) != 0 && errno != EEXIST) {
        *reason = own + ": " + std::strerror(errno);
        return {};
    }
    if (!OnlyTheUsers(own, 077)) { // nobody else even enters
        *reason = own + " is not a folder of this user's alone";
        return {};
    }
    return own;
}

// Whether the process at the other end of a connected socket is the user's.
bool PeerIsTheUser(qintptr descriptor)
{
    ucred peer{};
    socklen_t length = sizeof peer;
    return ::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &length) ==
               0 &&
           peer.uid == ::getuid();
}

} // namespace

std::string PathFor(const std::string& lockPath, std::string* reason)
{
    std::string why;
    const std::string folder = SocketFolder(&why);
    if (folder.empty()) {
        if (reason)
            *reason = why;
        return {};
    }
    // One name for the one file, however its path was written (the lock's may be relative
    // to the working folder); a fixed length whatever the path: socket paths are short.
    std::error_code failed;
    std::filesystem::path file = std::filesystem::canonical(lockPath, failed);
    if (failed)
        file = std::filesystem::absolute(lockPath, failed);
    const QByteArray digest = QCryptographicHash::hash(QByteArray::fromStdString(file.string()),
                                                       QCryptographicHash::Sha256);
    return folder + "/hoardwin-" + digest.toHex().left(32).toStdString();
}

Listener::Listener(const std::string& lockPath, std::function<void()> onCall)
    : m_onCall(std::move(onCall))
{
    std::string reason;
    const std::string path = PathFor(lockPath, &reason);
    if (!path.empty()) {
        // Whoever holds the lock owns the name: a socket left by a copy that was killed goes.
        QLocalServer::removeServer(QString::fromStdString(path));
        m_server.setSocketOptions(QLocalServer::UserAccessOption);
        QObject::connect(&m_server, &QLocalServer::newConnection, [this] {
            while (QLocalSocket* call = m_server.nextPendingConnection()) {
                const bool theUsers = PeerIsTheUser(call->socketDescriptor());
                call->disconnectFromServer();
                call->deleteLater();
                if (theUsers)
                    m_onCall();
            }
        });
        if (!m_server.listen(QString::fromStdString(path)))
            reason = m_server.errorString().toStdString();
    }
    if (!m_server.isListening())
        std::fprintf(stderr, "Hoardwin: a second copy cannot call this one to the front (%s)\n",
                     reason.c_str());
}

bool CallAt(const std::string& socketPath)
{
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(socketPath));
    if (!socket.waitForConnected(500))
        return false;
    const bool theUsers = PeerIsTheUser(socket.socketDescriptor());
    socket.disconnectFromServer();
    return theUsers;
}

bool CallHolder(const std::string& lockPath)
{
    const std::string path = PathFor(lockPath);
    return !path.empty() && CallAt(path);
}

} // namespace frontcall
