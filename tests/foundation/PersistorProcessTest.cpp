// The persistor across real process ends: a value changed in one run is back in the next after
// the process was ended by a signal.
#include "foundation/AppPaths.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// Starts the helper, returns its "loaded ..." line, and leaves it running in `process`.
QString start(QProcess& process, const QStringList& arguments)
{
    process.start(QStringLiteral(PERSISTOR_HELPER), arguments);
    EXPECT_TRUE(process.waitForStarted(10000));
    QByteArray output;
    while (!output.contains("ready\n") && process.waitForReadyRead(10000)) {
        output += process.readAllStandardOutput();
    }
    EXPECT_TRUE(output.contains("ready\n")) << output.toStdString();
    return QString::fromUtf8(output.left(output.indexOf('\n')));
}

void endWith(QProcess& process, int signalNumber)
{
    ::kill(static_cast<pid_t>(process.processId()), signalNumber);
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << "signal " << signalNumber;
    EXPECT_EQ(process.exitCode(), 0);
}

} // namespace

TEST(PersistorProcess, AValueChangedBeforeATerminationSignalIsBackAtTheNextStart)
{
    QProcess first;
    EXPECT_EQ(start(first, {}), QStringLiteral("loaded default 0")) << "first launch: nothing stored";
    endWith(first, SIGTERM);
    // Nothing changed, but the value is written at termination all the same.
    const QString file
        = plimsworth::AppPaths::applicationSupport() + "/" BRINDLET_BUNDLE_IDENTIFIER "/Default/preference";
    QFile stored(file);
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), QByteArray("{\"count\":0,\"note\":\"default\"}"));

    struct Step {
        int signalNumber;
        const char* note;
        const char* expected;
    };
    const Step steps[] = { { SIGTERM, "a/b", "loaded a/b 1" }, { SIGINT, "two", "loaded two 2" },
        { SIGHUP, "three", "loaded three 3" } };
    for (const Step& step : steps) {
        QProcess changer;
        start(changer, { QStringLiteral("set"), QString::fromUtf8(step.note) });
        endWith(changer, step.signalNumber);

        QProcess reader;
        EXPECT_EQ(start(reader, {}), QString::fromUtf8(step.expected)) << "signal " << step.signalNumber;
        endWith(reader, SIGTERM);
    }
}

// A change reaches the disk within moments, without any end: a process killed (SIGKILL, no
// termination save) after it keeps it.
TEST(PersistorProcess, AValueChangedReachesTheDiskSoonAndOutlivesAKill)
{
    QProcess saver;
    start(saver, { QStringLiteral("set"), QStringLiteral("saved") });
    endWith(saver, SIGTERM);
    const QString file
        = plimsworth::AppPaths::applicationSupport() + "/" BRINDLET_BUNDLE_IDENTIFIER "/Default/preference";
    const auto stored = [&file] {
        QFile read(file);
        return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray();
    };

    QProcess killed;
    const QString before = start(killed, { QStringLiteral("set"), QStringLiteral("kept") }); // "loaded saved <n>"
    const int count = before.section(u' ', 2).toInt() + 1;
    EXPECT_TRUE(testsupport::waitUntil([&] { return stored().contains("\"kept\""); }, 10000))
        << "the change never reached the disk: " << stored().toStdString();
    killed.kill(); // SIGKILL: no termination save
    killed.waitForFinished(10000);

    QProcess reader;
    EXPECT_EQ(start(reader, {}), QStringLiteral("loaded kept %1").arg(count));
    endWith(reader, SIGTERM);
}
