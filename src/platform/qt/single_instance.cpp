#include "platform/qt/single_instance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <memory>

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
// How long the first copy waits for a request to come whole; a later copy sends it at once.
constexpr int kRequestMs = 2000;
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

SingleInstance::Result SingleInstance::acquire(const InstanceRequest& request)
{
    const std::optional<std::string> bytes = encodeInstanceRequest(request);
    Q_ASSERT_X(bytes, "SingleInstance::acquire", "the replay's name must fit the request");
    if (!bytes)
        return Result::Failed;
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
        if (askFirstCopy(socketPath, *bytes) == Ask::Answered)
            return Result::AnotherRunning;
        // The first copy holds the lock but does not answer: it is ending, or still starting
        // (not listening yet). Either way it is asked again, and its lock tried again, until
        // one of them gives way; a first copy that does neither runs on, and this one ends.
        if (deadline.hasExpired())
            return Result::AnotherRunning;
        QThread::msleep(kRetryMs);
    }
}

SingleInstance::Ask SingleInstance::askFirstCopy(const QString& socketPath,
                                                const std::string& request)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(kConnectTimeoutMs))
        return Ask::NoAnswer;
    socket.write(request.data(), qint64(request.size()));
    socket.waitForBytesWritten(kConnectTimeoutMs);
    QByteArray line;
    const QDeadlineTimer answerDeadline(kAnswerTimeoutMs);
    while (!line.contains('\n') && line.size() <= qsizetype(kMaxInstanceAnswerBytes) &&
           !answerDeadline.hasExpired() && socket.state() == QLocalSocket::ConnectedState) {
        if (socket.waitForReadyRead(int(answerDeadline.remainingTime())))
            line += socket.readAll();
    }
    // Anything but an answer of ours is no answer: whoever holds the lock is ending or
    // starting, and is asked again.
    const std::optional<InstanceAnswer> answer =
        decodeInstanceAnswer(std::string_view(line.constData(), size_t(line.size())));
    if (!answer)
        return Ask::NoAnswer;
    // Answered: the first copy runs, unless it was being closed as this one started. Then it
    // closes the connection (or the system does, for a killed copy) within the while.
    if (socket.waitForDisconnected(kSettleMs) || socket.state() != QLocalSocket::ConnectedState)
        return Ask::NoAnswer;
    socket.disconnectFromServer();
    m_answer = *answer;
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

void SingleInstance::setRequestHandler(RequestHandler handler)
{
    m_handler = std::move(handler);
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
        // What the connection has brought so far, and whether it has had its answer: one
        // request a connection, anything after it is not read.
        auto received = std::make_shared<QByteArray>();
        auto answered = std::make_shared<bool>(false);
        // No more is buffered than the longest request and one byte, which shows it too long.
        socket->setReadBufferSize(qint64(kInstanceHeaderBytes + kMaxInstanceArgumentBytes + 1));
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, received, answered] {
            if (*answered) {
                socket->readAll();
                return;
            }
            *received += socket->readAll();
            answerRequest(socket, received.get(), answered.get());
        });
        QTimer::singleShot(kRequestMs, socket, [this, socket, answered] {
            if (*answered || !m_answering)
                return;
            *answered = true;
            socket->write(encodeInstanceAnswer(
                              {InstanceAnswerKind::Refused, "the request did not come whole in time"})
                              .c_str());
        });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void SingleInstance::answerRequest(QLocalSocket* socket, QByteArray* received, bool* answered)
{
    if (!m_answering)
        return;
    const InstanceRequestRead read =
        decodeInstanceRequest(std::string_view(received->constData(), size_t(received->size())));
    InstanceAnswer answer;
    switch (read.state) {
    case InstanceRead::Incomplete:
        return;
    case InstanceRead::Refused:
        answer = {InstanceAnswerKind::Refused, read.reason};
        break;
    case InstanceRead::Complete:
        if (m_handler)
            answer = m_handler(read.request);
        break;
    }
    *answered = true;
    received->clear();
    // The connection stays open: the later copy watches it for a while to see that this
    // copy is not ending.
    socket->write(encodeInstanceAnswer(answer).c_str());
}

} // namespace platform
