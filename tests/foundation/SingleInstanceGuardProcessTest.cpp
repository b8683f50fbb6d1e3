// Launches as separate processes, started at one moment (each waits for a line on its input, and
// the lines go out together), with the guard's locks taken and dropped by the kernel as in use.
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>

namespace {

constexpr int launchCount = 6;

struct Launch {
    QProcess process;
    QByteArray output;

    void read() { output += process.readAllStandardOutput(); }
    bool said(const QByteArray& line)
    {
        read();
        return output.contains(line + '\n');
    }
};

} // namespace

// Round after round on one library from two runtime folders (two sessions of one user: the
// runtime lock decides nothing between them, the library lock does), the instance of the round
// before ended in order or by SIGKILL in turn (which leaves its socket file and lock files
// behind): of the launches started together exactly one runs, every other hands its argument to
// it, and the instance receives them all.
TEST(SingleInstanceGuardProcess, LaunchesStartedTogetherLeaveOneInstance)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(QDir(root.path()).mkpath("runtime"));
    ASSERT_TRUE(QDir(root.path()).mkpath("other-runtime"));
    const QString runtimes[] = { root.filePath("runtime"), root.filePath("other-runtime") };
    const QString libraryLock = root.filePath("library/guard.instance.lock");
    constexpr int rounds = 20;
    int roundsWithoutOneInstance = 0;
    for (int round = 0; round < rounds; ++round) {
        const bool killed = round % 2 == 1;
        SCOPED_TRACE(testing::Message() << "round " << round << (round > 0 && !killed ? " (after a kill)" : ""));
        Launch launches[launchCount];
        for (int i = 0; i < launchCount; ++i) {
            launches[i].process.start(SINGLE_INSTANCE_HELPER, { runtimes[i % 2], libraryLock, QString::number(i) });
        }
        for (Launch& launch : launches) {
            ASSERT_TRUE(testsupport::waitUntil([&] { return launch.said("ready"); }, 20000));
        }
        for (Launch& launch : launches) {
            launch.process.write("go\n");
        }
        for (Launch& launch : launches) {
            launch.process.waitForBytesWritten(10000);
        }

        Launch* instance = nullptr;
        QString instanceRuntime;
        int running = 0;
        int handedOver = 0;
        for (Launch& launch : launches) {
            ASSERT_TRUE(testsupport::waitUntil(
                [&] { return launch.said("running") || launch.said("handedOver") || launch.said("unanswered"); },
                20000));
            if (launch.said("running")) {
                ++running;
                instance = &launch;
                instanceRuntime = runtimes[(&launch - launches) % 2];
            }
            handedOver += launch.said("handedOver") ? 1 : 0;
        }
        if (running == 1 && handedOver == launchCount - 1) {
            EXPECT_TRUE(testsupport::waitUntil([&] {
                instance->read();
                return instance->output.count("received ") == launchCount - 1;
            })) << instance->output.constData();
        } else {
            ++roundsWithoutOneInstance;
        }

        for (Launch& launch : launches) {
            if (launch.process.state() == QProcess::NotRunning) {
                continue;
            }
            if (killed) {
                ::kill(static_cast<pid_t>(launch.process.processId()), SIGKILL);
            } else {
                launch.process.write("quit\n");
            }
            EXPECT_TRUE(launch.process.waitForFinished(20000));
        }
        if (killed && instance != nullptr) {
            EXPECT_TRUE(QFileInfo::exists(instanceRuntime + "/guard.sock"))
                << "a killed instance leaves its socket file";
        }
    }
    EXPECT_EQ(roundsWithoutOneInstance, 0) << "of " << rounds << " rounds";
}

// A stopped instance (SIGSTOP, or hung) never greets: a launch meanwhile writes nothing to it and
// gives up after its patience, so the instance, once it goes on, receives no launch nobody waits
// for; a launch after that is handed over as usual.
TEST(SingleInstanceGuardProcess, AStoppedInstanceIsSentNoLaunch)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(QDir(root.path()).mkpath("runtime"));
    const QString runtime = root.filePath("runtime");
    const QString libraryLock = root.filePath("library/guard.instance.lock");
    auto launch = [&](Launch& process, const QString& argument, const QString& patience) {
        process.process.start(SINGLE_INSTANCE_HELPER, { runtime, libraryLock, argument, patience });
        ASSERT_TRUE(testsupport::waitUntil([&] { return process.said("ready"); }, 20000));
        process.process.write("go\n");
    };
    auto ended = [](Launch& process) {
        return process.process.state() == QProcess::NotRunning || process.process.waitForFinished(20000);
    };
    auto outcomeOf = [](Launch& process) {
        testsupport::waitUntil(
            [&] { return process.said("running") || process.said("handedOver") || process.said("unanswered"); }, 20000);
        return process.output;
    };

    Launch instance;
    ASSERT_NO_FATAL_FAILURE(launch(instance, "first", "10000"));
    ASSERT_TRUE(outcomeOf(instance).contains("running\n"));
    const auto pid = static_cast<pid_t>(instance.process.processId());
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);

    Launch whileStopped;
    ASSERT_NO_FATAL_FAILURE(launch(whileStopped, "while-stopped", "1500"));
    EXPECT_TRUE(outcomeOf(whileStopped).contains("unanswered\n")) << whileStopped.output.constData();
    EXPECT_TRUE(ended(whileStopped));
    ::kill(pid, SIGCONT);

    Launch after;
    ASSERT_NO_FATAL_FAILURE(launch(after, "after", "10000"));
    EXPECT_TRUE(outcomeOf(after).contains("handedOver\n")) << after.output.constData();
    // The connections the stopped instance queued were handled before this launch's.
    EXPECT_TRUE(testsupport::waitUntil([&] { return instance.said("received after"); }));
    EXPECT_FALSE(instance.output.contains("received while-stopped")) << instance.output.constData();
    EXPECT_TRUE(ended(after));

    instance.process.write("quit\n");
    EXPECT_TRUE(ended(instance));
}
