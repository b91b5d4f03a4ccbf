// single_instance.h -- one copy of the program per user: a lock file that a crashed first
// copy cannot leave blocking (its owner's process is checked), and a local socket through
// which a later copy asks the first to come forward.
#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace platform {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // name: e.g. "MX100"; the lock is "<name>Mutex" in the user's runtime folder.
    explicit SingleInstance(const QString& name, QObject* parent = nullptr);
    ~SingleInstance() override;

    enum class Result { First, AnotherRunning, Failed };

    // Takes the lock. As first copy, listens for bring-forward requests (a failure to listen
    // does not stop the program). As a later copy, asks the first to come forward when
    // bringForward is set.
    Result acquire(bool bringForward);

    // Called on the first copy when a later copy asks it to come forward.
    void setBringForwardHandler(std::function<void()> handler);

    // Folder of the lock and the socket (the runtime folder, or the temp folder).
    static QString runtimeFolder();

private:
    void onNewConnection();

    QString m_name;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<QLocalServer> m_server;
    std::function<void()> m_bringForward;
};

} // namespace platform
