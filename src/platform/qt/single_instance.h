// single_instance.h -- one copy of the program per user: a lock file that a crashed first
// copy cannot leave blocking (its owner's process is checked), and a local socket through
// which a later copy asks the first to come forward and passes on what it was asked to do
// (one request a connection, in the form of platform/instance_message.h).
//
// Starting always ends with one copy running. The first copy answers a request to come
// forward while it runs and stops answering, closing every connection, as soon as it starts
// to end. A later copy that gets no answer, or sees the connection close within a short
// while after the answer, takes the first one for ending and waits (a bounded time) for the
// lock instead of ending itself.
#pragma once

#include "platform/instance_message.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // name: e.g. "MX100"; the lock is "<name>Mutex" in the user's runtime folder.
    explicit SingleInstance(const QString& name, QObject* parent = nullptr);
    ~SingleInstance() override;

    enum class Result { First, AnotherRunning, Failed };

    // Takes the lock, waiting for a first copy that is ending. As first copy, listens for
    // later copies' requests (a failure to listen does not stop the program). As a later
    // copy, sends `request` to the first one; answer() then holds what it said.
    Result acquire(const InstanceRequest& request);

    // The first copy's answer to this later copy, after acquire gave AnotherRunning; nullopt
    // when the first copy gave none before this one stopped waiting.
    const std::optional<InstanceAnswer>& answer() const { return m_answer; }

    // Called on the first copy, on its own thread, for each later copy's request; its result
    // is the answer sent back. Without a handler every request is answered Done.
    using RequestHandler = std::function<InstanceAnswer(const InstanceRequest&)>;
    void setRequestHandler(RequestHandler handler);

    // The first copy has begun to end: no later copy is answered any more, and those that
    // wait on an answer given are let go, so that they take over. The lock stays until the
    // object goes.
    void stopAnswering();

    // Folder of the lock and the socket (the runtime folder, or the temp folder).
    static QString runtimeFolder();

private:
    enum class Ask { Answered, NoAnswer };
    Ask askFirstCopy(const QString& socketPath, const std::string& request);
    void onNewConnection();
    void answerRequest(QLocalSocket* socket, QByteArray* received, bool* answered);
    bool listen(const QString& socketPath);

    QString m_name;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<QLocalServer> m_server;
    std::vector<QPointer<QLocalSocket>> m_clients;
    RequestHandler m_handler;
    std::optional<InstanceAnswer> m_answer;
    bool m_answering = true;
};

} // namespace platform
