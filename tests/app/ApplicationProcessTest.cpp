// Starts the real `brindlet` program and checks its process lifecycle from outside.
#include <gtest/gtest.h>

#include "support/TestSupport.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <csignal>

namespace {

QProcessEnvironment appEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("BRINDLET_TRACE_LIFECYCLE", "1");
    return environment;
}

// Starts the app and waits until it has finished launching.
void start(QProcess& process)
{
    process.setProcessEnvironment(appEnvironment());
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(BRINDLET_BINARY, {});
    ASSERT_TRUE(process.waitForStarted(10000));
    QByteArray output;
    ASSERT_TRUE(testsupport::waitUntil([&] {
        output += process.readAllStandardOutput();
        return output.contains("didFinishLaunching");
    }, 20000)) << output.constData();
}

} // namespace

TEST(ApplicationProcess, PrintsItsVersion)
{
    QProcess process;
    process.start(BRINDLET_BINARY, {"--version"});
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_TRUE(process.readAllStandardOutput().startsWith("Brindlet "));
}

TEST(ApplicationProcess, TerminationWorkRunsOnEachSignal)
{
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        QProcess process;
        start(process);
        ::kill(static_cast<pid_t>(process.processId()), signalNumber);
        ASSERT_TRUE(process.waitForFinished(20000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << "signal " << signalNumber;
        EXPECT_EQ(process.exitCode(), 0) << "signal " << signalNumber;
        EXPECT_EQ(process.readAllStandardOutput().count("willTerminate"), 1) << "signal " << signalNumber;
    }
}

TEST(ApplicationProcess, SecondLaunchHandsOverAndEnds)
{
    QProcess first;
    start(first);

    QProcess second;
    second.setProcessEnvironment(appEnvironment());
    second.start(BRINDLET_BINARY, {});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_FALSE(second.readAllStandardOutput().contains("didFinishLaunching"));

    QByteArray output;
    EXPECT_TRUE(testsupport::waitUntil([&] {
        output += first.readAllStandardOutput();
        return output.contains("reopen");
    }));

    first.terminate();
    ASSERT_TRUE(first.waitForFinished(20000));
    EXPECT_EQ(first.exitCode(), 0);
}
