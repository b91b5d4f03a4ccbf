// Only one copy runs: a second copy ends at once and brings the first forward, and a first
// copy that crashed leaves no lock that blocks the next start. Real processes.
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace {

class InstanceGuardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(runtime.isValid());
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    }
    void TearDown() override
    {
        for (QProcess* p : processes) {
            p->kill();
            p->waitForFinished(2000);
            delete p;
        }
    }

    QProcess* start()
    {
        auto* p = new QProcess;
        p->setProcessEnvironment(env);
        p->start(QStringLiteral(INSTANCE_PROBE), {QStringLiteral("MX100")});
        processes.push_back(p);
        return p;
    }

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
    ASSERT_TRUE(second->waitForFinished(4000));
    EXPECT_EQ(second->exitCode(), 3);
    EXPECT_EQ(second->readAllStandardOutput().trimmed(), "second");

    EXPECT_TRUE(readLine(first, "forward"));
    EXPECT_EQ(first->state(), QProcess::Running);
}

TEST_F(InstanceGuardTest, CrashedFirstCopyDoesNotBlockTheNextStart)
{
    QProcess* first = start();
    ASSERT_TRUE(readLine(first, "first"));
    ::kill(static_cast<pid_t>(first->processId()), SIGKILL);
    ASSERT_TRUE(first->waitForFinished(2000));

    QProcess* next = start();
    EXPECT_TRUE(readLine(next, "first"));
}

TEST_F(InstanceGuardTest, CopiesOfOtherUsersFoldersDoNotMeet)
{
    QProcess* first = start();
    ASSERT_TRUE(readLine(first, "first"));
    QTemporaryDir otherRuntime;
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), otherRuntime.path());
    QProcess* other = start();
    EXPECT_TRUE(readLine(other, "first"));
}

} // namespace
