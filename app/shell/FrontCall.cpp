#include "FrontCall.h"

#include <QCryptographicHash>
#include <QLocalSocket>

#include <filesystem>
#include <unistd.h>

namespace frontcall
{

QString NameFor(const std::string& lockPath)
{
    // One name for the one file, however its path was written (the lock's may be relative
    // to the working folder); a fixed length whatever the path, and the user's own: socket
    // paths are short.
    std::error_code failed;
    std::filesystem::path file = std::filesystem::canonical(lockPath, failed);
    if (failed)
        file = std::filesystem::absolute(lockPath, failed);
    const QByteArray digest = QCryptographicHash::hash(QByteArray::fromStdString(file.string()),
                                                       QCryptographicHash::Sha256);
    return QStringLiteral("hoardwin-%1-%2")
        .arg(::getuid())
        .arg(QString::fromLatin1(digest.toHex().left(32)));
}

Listener::Listener(const std::string& lockPath, std::function<void()> onCall)
    : m_onCall(std::move(onCall))
{
    const QString name = NameFor(lockPath);
    // Whoever holds the lock owns the name: a socket left by a copy that was killed goes.
    QLocalServer::removeServer(name);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    QObject::connect(&m_server, &QLocalServer::newConnection, [this] {
        while (QLocalSocket* call = m_server.nextPendingConnection()) {
            call->disconnectFromServer();
            call->deleteLater();
            m_onCall();
        }
    });
    m_server.listen(name); // without it, a second copy is still refused; it only cannot call
}

bool CallHolder(const std::string& lockPath)
{
    QLocalSocket socket;
    socket.connectToServer(NameFor(lockPath));
    if (!socket.waitForConnected(500))
        return false;
    socket.disconnectFromServer();
    return true;
}

} // namespace frontcall
