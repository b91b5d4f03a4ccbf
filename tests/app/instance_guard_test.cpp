// Only one copy runs: a second copy ends at once, brings the first forward and passes its
// replay on, and a first copy that crashed leaves no lock that blocks the next start. A
// request that is not one (damaged, too long, of another version) is refused with a reason
// and the first copy runs on. Real processes.
#include "platform/instance_message.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// Runs the probe program as real processes in a temporary runtime folder, so the tests share no
// lock or socket with one another. A test starts a copy and waits for its "first" line, which
// settles who holds the lock; then it starts later copies or writes raw bytes to the socket, and
// compares what both sides print. The started processes are kept in one list, and the tear-down
// kills and deletes them before the fixture's folder is removed.
class InstanceGuardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure during set-up keeps the test body from running, so no copy is started
        // without a folder of its own.
        ASSERT_TRUE(runtime.isValid());
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    }
    void TearDown() override
    {
        // A first copy stays in its event loop and would not end by itself, hence the kill; the
        // wait lets it exit before its object is deleted.
        for (QProcess* p : processes) {
            p->kill();
            p->waitForFinished(2000);
            delete p;
        }
    }

    QProcess* start(const QString& replay = {})
    {
        auto* p = new QProcess;
        // The environment is taken at this call: changing env afterwards affects later starts and
        // leaves running copies as they are.
        p->setProcessEnvironment(env);
        // The name also decides the socket's file name, so it has to match the MX100.sock that
        // ask() connects to.
        QStringList args{QStringLiteral("MX100")};
        if (!replay.isEmpty())
            args << replay;
        p->start(QStringLiteral(INSTANCE_PROBE), args);
        processes.push_back(p);
        return p;
    }

    // A later copy's whole output, once it has ended with the later copy's exit code.
    static QByteArray laterCopySays(QProcess* p)
    {
        // Waiting for the end first makes the output complete. Exit code 3 is what the probe
        // returns when another copy holds the lock, whichever answer it got.
        EXPECT_TRUE(p->waitForFinished(4000));
        EXPECT_EQ(p->exitCode(), 3);
        return p->readAllStandardOutput();
    }

    // Sends raw bytes to the first copy as a client of its socket; returns its answer's line.
    QByteArray ask(const QByteArray& bytes, int waitMs = 1000)
    {
        QLocalSocket socket;
        socket.connectToServer(runtime.filePath(QStringLiteral("MX100.sock")));
        EXPECT_TRUE(socket.waitForConnected(1000));
        socket.write(bytes);
        socket.waitForBytesWritten(1000);
        QByteArray line;
        QElapsedTimer waited;
        waited.start();
        // Waits in steps of 50 ms so that the time limit is checked between them. On a timeout or
        // a closed connection the line comes back partial or empty, and the caller's comparison
        // fails.
        while (!line.contains('\n') && waited.elapsed() < waitMs &&
               socket.state() == QLocalSocket::ConnectedState) {
            if (socket.waitForReadyRead(50))
                line += socket.readAll();
        }
        return line;
    }

    // Lines that do not match are read and dropped, so a caller has to ask for lines in the order
    // they are printed: "forward" before "replay ...". It gives up after 50 waits of 100 ms, about
    // 5 s.
    static bool readLine(QProcess* p, const char* expected)
    {
        for (int i = 0; i < 50; ++i) {
            if (p->canReadLine() || p->waitForReadyRead(100)) {
                while (p->canReadLine()) {
                    if (p->readLine().trimmed() == expected)
                        return true;
                }
            }
        }
        return false;
    }

    QTemporaryDir runtime;
    QProcessEnvironment env;
    std::vector<QProcess*> processes;
};

TEST_F(InstanceGuardTest, SecondCopyEndsAndBringsTheFirstForward)
{
    QProcess* first = start();
    ASSERT_TRUE(readLine(first, "first"));

    QProcess* second = start();
    EXPECT_EQ(laterCopySays(second), "second\nok\n");

    EXPECT_TRUE(readLine(first, "forward"));
    EXPECT_EQ(first->state(), QProcess::Running);
}

TEST_F(InstanceGuardTest, ALaterCopyPassesItsReplayOnAndHearsTheAnswer)
{
    QProcess* first = start();
    ASSERT_TRUE(readLine(first, "first"));
    const struct {
        const char* replay;
        const char* answer;
    } cases[] = {
        {"/home/ann/rides/ミロン 61 s.replay", "ok"},
        {"http://127.0.0.1:8611/api/replay?player=00ff", "ok"},
        {"/home/ann/rides/a.replay.busy", "later"}, // the probe's first copy has a ride going
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.replay);
        const QString replay = QString::fromUtf8(c.replay);
        // The first copy prints and flushes its lines before it returns the answer, so they are
        // already written once the later copy has ended. A request answered "later" is printed as
        // well.
        EXPECT_EQ(laterCopySays(start(replay)), QByteArray("second\n") + c.answer + "\n");
        EXPECT_TRUE(readLine(first, "forward"));
        EXPECT_TRUE(readLine(first, ("replay " + replay.toStdString()).c_str()));
    }
}

TEST_F(InstanceGuardTest, WhatIsNoRequestIsRefusedWithTheReasonAndTheFirstCopyRunsOn)
{
    QProcess* first = start();
    ASSERT_TRUE(readLine(first, "first"));
    // 8 header bytes and the 13 of the name make 21; good.left(10) below therefore stops two bytes
    // into the name.
    const QByteArray good = QByteArray::fromStdString(
        *platform::encodeInstanceRequest({true, "/tmp/a.replay"}));
    // Sizes are given explicitly where the bytes contain a NUL, since a plain literal would be cut
    // at the first one.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {"another program's bytes", "GET / HTTP/1.1\r\n\r\n", "not a request of this game"},
        {"a newer version", QByteArray("MGIR\x02\x01\0\0", 8), "version 2 is not known"},
        {"version 0", QByteArray("MGIR\0\x01\0\0", 8), "version 0 is not known"},
        {"unknown flags", QByteArray("MGIR\x01\x81\0\0", 8), "unknown flags"},
        {"too long, told by the header alone", QByteArray("MGIR\x01\x01\x01\x10", 8),
         "4097 bytes, more than 4096"},
        {"too long, sent in full", QByteArray("MGIR\x01\x01\xff\xff", 8) + QByteArray(70'000, 'a'),
         "65535 bytes"},
        {"damaged: bytes after the request", good + "x", "bytes after the request"},
        {"damaged: a NUL in the name", QByteArray("MGIR\x01\x01\x03\0a\0b", 11),
         "a NUL in the argument"},
        {"cut short, and nothing more comes", good.left(10), "did not come whole in time"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cut-short request is answered only when the first copy stops waiting for the rest,
        // so this allows 4 s instead of the default 1 s.
        const QByteArray answer = ask(c.bytes, 4000);
        EXPECT_TRUE(answer.startsWith("refused ")) << answer.toStdString();
        EXPECT_TRUE(answer.contains(c.reason)) << answer.toStdString();
        EXPECT_TRUE(answer.endsWith("\n") && answer.count('\n') == 1) << answer.toStdString();
        ASSERT_EQ(first->state(), QProcess::Running);
    }
    EXPECT_EQ(ask(good), "ok\n") << "still answering after all that";
    // The request also asked to bring the window forward; readLine drops that line on its way to
    // this one.
    EXPECT_TRUE(readLine(first, "replay /tmp/a.replay"));
    EXPECT_EQ(laterCopySays(start(QStringLiteral("/tmp/b.replay"))), "second\nok\n");
}

TEST_F(InstanceGuardTest, CrashedFirstCopyDoesNotBlockTheNextStart)
{
    QProcess* first = start();
    ASSERT_TRUE(readLine(first, "first"));
    ::kill(static_cast<pid_t>(first->processId()), SIGKILL);
    // SIGKILL cannot be caught, so the copy gets no chance to clean up. The next start has to wait
    // until it is gone, or it could still find a running first copy.
    ASSERT_TRUE(first->waitForFinished(2000));

    QProcess* next = start();
    EXPECT_TRUE(readLine(next, "first"));
}

TEST_F(InstanceGuardTest, CopiesOfOtherUsersFoldersDoNotMeet)
{
    QProcess* first = start();
    ASSERT_TRUE(readLine(first, "first"));
    QTemporaryDir otherRuntime;
    // Same name, different folder: the second copy finds no lock there and reports "first", while
    // the one already running keeps the old folder.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), otherRuntime.path());
    QProcess* other = start();
    EXPECT_TRUE(readLine(other, "first"));
}

} // namespace
