#include "platform/qt/single_instance.h"

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>

namespace platform {
namespace {
constexpr int kConnectTimeoutMs = 1000;
constexpr char kBringForward[] = "forward\n";
} // namespace

SingleInstance::SingleInstance(const QString& name, QObject* parent)
    : QObject(parent), m_name(name)
{
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
    if (m_lock)
        m_lock->unlock();
}

QString SingleInstance::runtimeFolder()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    QDir().mkpath(dir);
    return dir;
}

SingleInstance::Result SingleInstance::acquire(bool bringForward)
{
    const QString folder = runtimeFolder();
    m_lock = std::make_unique<QLockFile>(folder + QLatin1Char('/') + m_name +
                                         QLatin1String("Mutex.lock"));
    // A lock whose owner process is gone counts as stale whatever its age.
    m_lock->setStaleLockTime(0);
    const QString socketPath = folder + QLatin1Char('/') + m_name + QLatin1String(".sock");

    if (!m_lock->tryLock(0)) {
        if (m_lock->error() != QLockFile::LockFailedError)
            return Result::Failed;
        if (bringForward) {
            QLocalSocket socket;
            socket.connectToServer(socketPath);
            if (socket.waitForConnected(kConnectTimeoutMs)) {
                socket.write(kBringForward);
                socket.waitForBytesWritten(kConnectTimeoutMs);
                socket.disconnectFromServer();
            }
        }
        return Result::AnotherRunning;
    }

    // We hold the lock, so a socket file left by a crashed copy is ours to replace.
    QLocalServer::removeServer(socketPath);
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (m_server->listen(socketPath))
        connect(m_server.get(), &QLocalServer::newConnection, this,
                &SingleInstance::onNewConnection);
    else
        m_server.reset();
    return Result::First;
}

void SingleInstance::setBringForwardHandler(std::function<void()> handler)
{
    m_bringForward = std::move(handler);
}

void SingleInstance::onNewConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->readAll().contains("forward") && m_bringForward)
                m_bringForward();
        });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    }
}

} // namespace platform
