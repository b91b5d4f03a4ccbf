// single_instance.h -- one copy of the program per user: a lock file that a crashed first
// copy cannot leave blocking (its owner's process is checked), and a local socket through
// which a later copy asks the first to come forward.
//
// Starting always ends with one copy running. The first copy answers a request to come
// forward while it runs and stops answering, closing every connection, as soon as it starts
// to end. A later copy that gets no answer, or sees the connection close within a short
// while after the answer, takes the first one for ending and waits (a bounded time) for the
// lock instead of ending itself.
#pragma once

#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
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
    // bring-forward requests (a failure to listen does not stop the program). As a later
    // copy, asks the first to come forward when bringForward is set.
    Result acquire(bool bringForward);

    // Called on the first copy when a later copy asks it to come forward.
    void setBringForwardHandler(std::function<void()> handler);

    // The first copy has begun to end: no later copy is answered any more, and those that
    // wait on an answer given are let go, so that they take over. The lock stays until the
    // object goes.
    void stopAnswering();

    // Folder of the lock and the socket (the runtime folder, or the temp folder).
    static QString runtimeFolder();

private:
    enum class Ask { Answered, NoAnswer };
    Ask askFirstCopy(const QString& socketPath, bool bringForward);
    void onNewConnection();
    bool listen(const QString& socketPath);

    QString m_name;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<QLocalServer> m_server;
    std::vector<QPointer<QLocalSocket>> m_clients;
    std::function<void()> m_bringForward;
    bool m_answering = true;
};

} // namespace platform
