#include "platform/qt/single_instance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QStandardPaths>
#include <QThread>

namespace platform {
namespace {
constexpr int kConnectTimeoutMs = 500;
// How long a later copy waits for the first copy's answer in one try.
constexpr int kAnswerTimeoutMs = 1000;
// How long after the answer the connection is watched: a first copy that was being closed
// as the later one started is seen to go within it.
constexpr int kSettleMs = 1000;
// How long a later copy waits in all for a first copy that does not answer to end.
constexpr int kTakeOverMs = 10000;
constexpr int kRetryMs = 50;
constexpr char kBringForward[] = "forward\n";
constexpr char kAnswer[] = "ok\n";
} // namespace

SingleInstance::SingleInstance(const QString& name, QObject* parent)
    : QObject(parent), m_name(name)
{
}

SingleInstance::~SingleInstance()
{
    stopAnswering();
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

    const QDeadlineTimer deadline(kTakeOverMs);
    for (;;) {
        if (m_lock->tryLock(0)) {
            listen(socketPath);
            return Result::First;
        }
        if (m_lock->error() != QLockFile::LockFailedError)
            return Result::Failed;
        if (askFirstCopy(socketPath, bringForward) == Ask::Answered)
            return Result::AnotherRunning;
        // The first copy holds the lock but does not answer: it is ending, or still starting
        // (not listening yet). Either way it is asked again, and its lock tried again, until
        // one of them gives way; a first copy that does neither runs on, and this one ends.
        if (deadline.hasExpired())
            return Result::AnotherRunning;
        QThread::msleep(kRetryMs);
    }
}

SingleInstance::Ask SingleInstance::askFirstCopy(const QString& socketPath, bool bringForward)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(kConnectTimeoutMs))
        return Ask::NoAnswer;
    socket.write(bringForward ? kBringForward : "\n");
    socket.waitForBytesWritten(kConnectTimeoutMs);
    QByteArray answer;
    const QDeadlineTimer answerDeadline(kAnswerTimeoutMs);
    while (!answer.contains('\n') && !answerDeadline.hasExpired() &&
           socket.state() == QLocalSocket::ConnectedState) {
        if (socket.waitForReadyRead(int(answerDeadline.remainingTime())))
            answer += socket.readAll();
    }
    if (answer != kAnswer)
        return Ask::NoAnswer;
    // Answered: the first copy runs, unless it was being closed as this one started. Then it
    // closes the connection (or the system does, for a killed copy) within the while.
    if (socket.waitForDisconnected(kSettleMs) || socket.state() != QLocalSocket::ConnectedState)
        return Ask::NoAnswer;
    socket.disconnectFromServer();
    return Ask::Answered;
}

bool SingleInstance::listen(const QString& socketPath)
{
    // We hold the lock, so a socket file left by a crashed copy is ours to replace.
    QLocalServer::removeServer(socketPath);
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(socketPath)) {
        m_server.reset();
        return false;
    }
    connect(m_server.get(), &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
    return true;
}

void SingleInstance::setBringForwardHandler(std::function<void()> handler)
{
    m_bringForward = std::move(handler);
}

void SingleInstance::stopAnswering()
{
    m_answering = false;
    if (m_server)
        m_server->close();
    for (const QPointer<QLocalSocket>& client : m_clients) {
        if (client)
            client->abort();
    }
    m_clients.clear();
}

void SingleInstance::onNewConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        if (!m_answering) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        std::erase_if(m_clients, [](const QPointer<QLocalSocket>& c) { return c.isNull(); });
        m_clients.emplace_back(socket);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            const QByteArray request = socket->readAll();
            if (!m_answering)
                return;
            if (request.contains("forward") && m_bringForward)
                m_bringForward();
            // The connection stays open: the later copy watches it for a while to see that
            // this copy is not ending.
            socket->write(kAnswer);
        });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    }
}

} // namespace platform
