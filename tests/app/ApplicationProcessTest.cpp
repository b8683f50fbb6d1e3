// Starts the real `brindlet` program and checks its process lifecycle from outside.
#include <gtest/gtest.h>

#include "foundation/AppPaths.h"
#include "foundation/SingleInstanceGuard.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QSize>
#include <QTemporaryDir>

#include <csignal>
#include <unistd.h>

namespace {

QProcessEnvironment appEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("BRINDLET_TRACE_LIFECYCLE", "1");
    environment.insert("QTWEBENGINE_DISABLE_SANDBOX", "1"); // the tests may run as root
    return environment;
}

// Starts the app in `environment` and waits until it has finished launching; what it printed
// meanwhile is added to `output`.
void start(QProcess& process, const QProcessEnvironment& environment, QByteArray& output, int timeoutMs = 20000)
{
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(BRINDLET_BINARY, {});
    ASSERT_TRUE(process.waitForStarted(10000));
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
            output += process.readAllStandardOutput();
            return output.contains("didFinishLaunching");
        },
        timeoutMs))
        << output.constData();
}

void start(QProcess& process)
{
    QByteArray output;
    start(process, appEnvironment(), output);
}

} // namespace

TEST(ApplicationProcess, PrintsItsVersion)
{
    QProcess process;
    process.start(BRINDLET_BINARY, { "--version" });
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_TRUE(process.readAllStandardOutput().startsWith("Brindlet "));
}

TEST(ApplicationProcess, TerminationWorkRunsOnEachSignal)
{
    for (const int signalNumber : { SIGTERM, SIGINT, SIGHUP }) {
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
    const QByteArray said = second.readAllStandardOutput();
    EXPECT_FALSE(said.contains("didFinishLaunching"));
    // With tracing on, the launch says it went to the running instance.
    EXPECT_TRUE(said.startsWith("handedOver ")) << said.constData();

    QByteArray output;
    EXPECT_TRUE(testsupport::waitUntil([&] {
        output += first.readAllStandardOutput();
        return output.contains("reopen");
    }));

    first.terminate();
    ASSERT_TRUE(first.waitForFinished(20000));
    EXPECT_EQ(first.exitCode(), 0);
}

namespace {

// A home of its own: the store, the preference and the instance socket of these runs live here.
QProcessEnvironment isolatedEnvironment(const QTemporaryDir& home)
{
    QProcessEnvironment environment = appEnvironment();
    const QString root = home.path();
    for (const char* sub : { "config", "data", "cache", "runtime", "Documents" }) {
        QDir(root).mkpath(QString::fromLatin1(sub));
    }
    QFile::setPermissions(root + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    environment.insert("HOME", root);
    environment.insert("XDG_CONFIG_HOME", root + "/config");
    environment.insert("XDG_DATA_HOME", root + "/data");
    environment.insert("XDG_CACHE_HOME", root + "/cache");
    environment.insert("XDG_RUNTIME_DIR", root + "/runtime");
    environment.insert("XDG_DOCUMENTS_DIR", root + "/Documents");
    return environment;
}

// Runs the in-process driver with `arguments` until its output holds `until` and the warm-up
// line, then ends it with SIGTERM; returns everything it printed.
QByteArray runHelperUntil(const QTemporaryDir& home, const QStringList& arguments, const QByteArray& until)
{
    QProcess process;
    process.setProcessEnvironment(isolatedEnvironment(home));
    process.start(APP_PROCESS_HELPER, arguments);
    EXPECT_TRUE(process.waitForStarted(10000));
    QByteArray output;
    const bool reached = testsupport::waitUntil(
        [&] {
            output += process.readAllStandardOutput();
            return output.contains(until) && output.contains("tbl");
        },
        30000);
    EXPECT_TRUE(reached) << output.constData();
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    EXPECT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    output += process.readAllStandardOutput();
    return output;
}

} // namespace

// The instance is one per runtime folder (one per user session) and per library: programs started
// at the same moment with folders of their own, as test programs running side by side start
// theirs, each come up on their own, and neither hands its launch to the other.
TEST(ApplicationProcess, ProgramsStartedAtOnceWithRuntimeFoldersOfTheirOwnEachComeUp)
{
    QTemporaryDir homes[2];
    QProcess programs[2];
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(homes[i].isValid());
        programs[i].setProcessEnvironment(isolatedEnvironment(homes[i]));
        programs[i].start(BRINDLET_BINARY, {});
    }
    QByteArray outputs[2];
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(programs[i].waitForStarted(10000));
        EXPECT_TRUE(testsupport::waitUntil(
            [&] {
                outputs[i] += programs[i].readAllStandardOutput();
                return outputs[i].contains("didFinishLaunching") || programs[i].state() == QProcess::NotRunning;
            },
            30000));
        outputs[i] += programs[i].readAllStandardOutput();
        EXPECT_TRUE(outputs[i].contains("didFinishLaunching")) << "program " << i << ":\n" << outputs[i].constData();
        EXPECT_FALSE(outputs[i].contains("handedOver")) << "program " << i;
    }
    for (QProcess& program : programs) {
        program.terminate();
        EXPECT_TRUE(program.waitForFinished(20000));
        EXPECT_EQ(program.exitCode(), 0);
    }
}

// Pairs of launches of the command started at the same moment, on each of several libraries (homes
// of their own), round after round: on each library exactly one comes up and the other hands its
// launch to it. Rounds end the instance by SIGKILL and by SIGTERM in turn, so every other round
// starts beside the socket file (and the lock files) a killed instance left. Real starts seldom
// reach the claim within the same fraction of a millisecond;
// tests/foundation/SingleInstanceGuardProcessTest.cpp races launches that tightly.
TEST(ApplicationProcess, LaunchesStartedTogetherLeaveOneInstance)
{
    constexpr int homeCount = 4;
    constexpr int launchesPerHome = 2;
    constexpr int rounds = 8;
    QTemporaryDir homes[homeCount];
    for (int round = 0; round < rounds; ++round) {
        const bool killed = round % 2 == 0;
        SCOPED_TRACE(testing::Message() << "round " << round << (round > 0 && !killed ? " (after a kill)" : ""));
        QProcess launches[homeCount][launchesPerHome];
        QByteArray outputs[homeCount][launchesPerHome];
        for (int home = 0; home < homeCount; ++home) {
            for (QProcess& launch : launches[home]) {
                launch.setProcessEnvironment(isolatedEnvironment(homes[home]));
                launch.start(BRINDLET_BINARY, {});
            }
        }
        // Each launch either comes up or ends.
        const auto settled = [&](int home, int i) {
            outputs[home][i] += launches[home][i].readAllStandardOutput();
            return outputs[home][i].contains("didFinishLaunching") || launches[home][i].state() == QProcess::NotRunning;
        };
        EXPECT_TRUE(testsupport::waitUntil(
            [&] {
                bool all = true;
                for (int home = 0; home < homeCount; ++home) {
                    for (int i = 0; i < launchesPerHome; ++i) {
                        all = settled(home, i) && all;
                    }
                }
                return all;
            },
            90000));
        for (int home = 0; home < homeCount; ++home) {
            SCOPED_TRACE(testing::Message() << "home " << home);
            int instance = -1;
            QByteArray said;
            for (int i = 0; i < launchesPerHome; ++i) {
                said += "--- launch " + QByteArray::number(i) + ":\n" + outputs[home][i];
                if (outputs[home][i].contains("didFinishLaunching")) {
                    EXPECT_EQ(instance, -1) << "a second instance";
                    instance = i;
                } else {
                    EXPECT_EQ(launches[home][i].exitCode(), 0);
                    EXPECT_TRUE(outputs[home][i].contains("handedOver"));
                }
            }
            EXPECT_NE(instance, -1) << "no instance";
            if (HasFailure()) {
                ADD_FAILURE() << said.constData();
            } else {
                // Every launch handed over reached it.
                QProcess& process = launches[home][instance];
                EXPECT_TRUE(testsupport::waitUntil([&] {
                    outputs[home][instance] += process.readAllStandardOutput();
                    return outputs[home][instance].count("reopen") == launchesPerHome - 1;
                }));
            }
            for (QProcess& launch : launches[home]) {
                if (launch.state() != QProcess::NotRunning) {
                    ::kill(static_cast<pid_t>(launch.processId()), killed ? SIGKILL : SIGTERM);
                    EXPECT_TRUE(launch.waitForFinished(20000));
                }
            }
        }
        if (HasFailure()) {
            return;
        }
    }
}

// A launch whose runtime folder differs from the instance's (a session without $XDG_RUNTIME_DIR, or
// another one) on the same library does not come up as a second instance writing over the first's
// saves: it hands its launch to the instance there.
TEST(ApplicationProcess, ALaunchFromAnotherRuntimeFolderGoesToTheLibrarysInstance)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcess instance;
    QByteArray output;
    ASSERT_NO_FATAL_FAILURE(start(instance, isolatedEnvironment(home), output, 30000));

    QTemporaryDir otherRuntime;
    ASSERT_TRUE(otherRuntime.isValid());
    QProcessEnvironment environment = isolatedEnvironment(home);
    environment.insert("XDG_RUNTIME_DIR", otherRuntime.path());
    QProcess launch;
    launch.setProcessEnvironment(environment);
    launch.start(BRINDLET_BINARY, {});
    EXPECT_TRUE(launch.waitForFinished(30000));
    const QByteArray said = launch.readAllStandardOutput();
    EXPECT_FALSE(said.contains("didFinishLaunching")) << said.constData();
    EXPECT_TRUE(said.startsWith("handedOver " + QFile::encodeName(home.path()) + "/runtime/")) << said.constData();
    EXPECT_TRUE(testsupport::waitUntil([&] {
        output += instance.readAllStandardOutput();
        return output.contains("reopen");
    }));
    if (launch.state() != QProcess::NotRunning) {
        launch.kill();
        launch.waitForFinished(20000);
    }
    instance.terminate();
    EXPECT_TRUE(instance.waitForFinished(20000));
    EXPECT_EQ(instance.exitCode(), 0);
}

// An instance that cannot listen (here a folder lies at its socket path) runs all the same and
// notes why in its library lock: a later launch says at once that Brindlet runs on this library as
// that process and cannot take launches, and why, and ends with status 1, instead of waiting out
// its patience and calling the instance unanswering.
TEST(ApplicationProcess, ALaunchToAnInstanceThatCannotListenSaysSoAtOnce)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString socket = home.path() + "/runtime/" + plimsworth::AppPaths::bundleIdentifier() + "."
        + QString::number(::getuid()) + ".sock";
    ASSERT_TRUE(QDir().mkpath(socket));
    QProcess instance;
    QByteArray output;
    ASSERT_NO_FATAL_FAILURE(start(instance, isolatedEnvironment(home), output, 30000));

    QProcess launch;
    launch.setProcessEnvironment(isolatedEnvironment(home));
    launch.start(BRINDLET_BINARY, {});
    // It says so on stderr, then in an alert (which waits for its OK: the test ends the launch).
    const QByteArray expected
        = "runs on this library as process " + QByteArray::number(instance.processId()) + " and cannot take launches";
    QByteArray said;
    EXPECT_TRUE(testsupport::waitUntil(
        [&] {
            said += launch.readAllStandardError();
            return said.contains(expected) || launch.state() == QProcess::NotRunning;
        },
        30000));
    EXPECT_TRUE(said.contains(expected)) << said.constData();
    EXPECT_TRUE(said.contains(QFile::encodeName(socket))) << said.constData();
    const QByteArray traced = launch.readAllStandardOutput();
    EXPECT_FALSE(traced.contains("waitingForInstance")) << "the launch waited";
    EXPECT_FALSE(traced.contains("didFinishLaunching")) << "a second instance came up";
    launch.kill();
    launch.waitForFinished(20000);

    instance.terminate();
    EXPECT_TRUE(instance.waitForFinished(20000));
    EXPECT_EQ(instance.exitCode(), 0);
}

TEST(ApplicationProcess, SnippetMadeInOneRunIsInTheStoreOnTheNextStart)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());

    const QByteArray first = runHelperUntil(home, { "--create", "Kept over a restart" }, "created");
    EXPECT_EQ(first.count("willTerminate"), 1);
    // Ended by SIGTERM, the run leaves its work in the store file alone, which a copy of the data
    // folder takes: no log is left beside it.
    const QString store = home.path() + "/data/" + plimsworth::AppPaths::groupIdentifier() + "/Brindlet.sqlite";
    EXPECT_TRUE(QFile::exists(store));
    EXPECT_FALSE(QFile::exists(store + "-wal"));
    EXPECT_FALSE(QFile::exists(store + "-shm"));
    const QByteArray second = runHelperUntil(home, { "--list" }, "listed");
    EXPECT_TRUE(second.contains("snippet: Kept over a restart")) << second.constData();

    // The start-up steps ran in their order, and the warm-up printed the formatted query once,
    // after them.
    for (const QByteArray& output : { first, second }) {
        EXPECT_EQ(output.count("FROM"), 1) << output.constData();
        const qsizetype store = output.indexOf("launchStep setUpStore");
        const qsizetype shortcut = output.indexOf("launchStep registerQuickInsertShortcut");
        const qsizetype review = output.indexOf("launchStep trackReviewAction");
        const qsizetype warmUp = output.indexOf("launchStep warmUpSqlFormatter");
        EXPECT_GE(store, 0);
        EXPECT_LT(store, shortcut);
        EXPECT_LT(shortcut, review);
        EXPECT_LT(review, warmUp);
        EXPECT_LT(output.indexOf("tbl"), warmUp) << "the step is reported once it has printed";
    }
}

TEST(ApplicationProcess, WithoutATrayClosingTheMainWindowQuits)
{
    // The offscreen platform has no system tray, so the app has no tray item.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcess process;
    process.setProcessEnvironment(isolatedEnvironment(home));
    process.start(APP_PROCESS_HELPER, { "--close" });
    ASSERT_TRUE(process.waitForStarted(10000));
    ASSERT_TRUE(process.waitForFinished(30000)) << "closing the last window ends the app";
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(process.readAllStandardOutput().count("willTerminate"), 1);
}

TEST(ApplicationProcess, TheCommandLoadsNoLibraryItWouldDrop)
{
    // The command a key binding runs must not pay for loading the interface to hand over, and a
    // start, which goes on to the application, must not load libraries twice.
    QProcess readelf;
    readelf.start(QStringLiteral("readelf"), { QStringLiteral("-d"), QStringLiteral(BRINDLET_BINARY) });
    ASSERT_TRUE(readelf.waitForFinished(10000));
    const QByteArray needed = readelf.readAllStandardOutput();
    EXPECT_TRUE(needed.contains("libc.so"));
    for (const char* library : { "libQt6", "libjavascriptcore", "libicu", "libssl", "libcrypto" }) {
        EXPECT_FALSE(needed.contains(library)) << library;
    }
}

TEST(ApplicationProcess, TheApplicationLinksNoLibraryItOpensWhenFirstNeeded)
{
    // The script engine, the cryptography library and the QR code library are opened on first
    // use; a start that needs none of them must not map and relocate them before the window shows.
    const QString application
        = QFileInfo(QStringLiteral(BRINDLET_BINARY)).dir().filePath(QStringLiteral("brindlet-app"));
    QProcess readelf;
    readelf.start(QStringLiteral("readelf"), { QStringLiteral("-d"), application });
    ASSERT_TRUE(readelf.waitForFinished(10000));
    const QByteArray needed = readelf.readAllStandardOutput();
    EXPECT_TRUE(needed.contains("libQt6Core")) << "read the application's dynamic section";
    for (const char* library : { "libjavascriptcore", "libcrypto", "libqrencode" }) {
        EXPECT_FALSE(needed.contains(library)) << library;
    }
}

TEST(ApplicationProcess, TheCommandHandsItsArgumentsToTheRunningInstanceVerbatim)
{
    // A stand-in for the running instance, listening where the application would.
    QTemporaryDir runtime;
    QProcessEnvironment environment = appEnvironment();
    environment.insert("XDG_RUNTIME_DIR", runtime.path());
    // Named as the guard names it in that folder; this process goes on with its own folder, so
    // that the programs the later tests start keep to it (not the shared temporary folder).
    const QByteArray ownRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    const QString socketPath = plimsworth::SingleInstanceGuard(plimsworth::AppPaths::bundleIdentifier()).socketPath();
    qputenv("XDG_RUNTIME_DIR", ownRuntime);
    QLocalServer server;
    ASSERT_TRUE(server.listen(socketPath));

    const QStringList arguments { "--toggle-quick-insert", "a \"quoted\" word", "ü\\n" };
    QProcess command;
    command.setProcessEnvironment(environment);
    command.start(BRINDLET_BINARY, arguments);
    ASSERT_TRUE(server.waitForNewConnection(10000));
    QLocalSocket* connection = server.nextPendingConnection();
    // As the instance does: a greeting, and once the launch is handled, the reply.
    connection->write("brindlet\n");
    connection->flush();
    ASSERT_TRUE(testsupport::waitUntil([&] {
        connection->waitForReadyRead(10);
        return connection->canReadLine();
    }));
    const QJsonArray received = QJsonDocument::fromJson(connection->readLine()).array();
    EXPECT_EQ(received.toVariantList(), QVariant(arguments).toList());
    connection->write("taken\n");
    connection->flush();
    ASSERT_TRUE(command.waitForFinished(10000));
    EXPECT_EQ(command.exitCode(), 0);
    EXPECT_FALSE(command.readAllStandardOutput().contains("didFinishLaunching"));

    // Asking for the version is answered, not handed over.
    QProcess version;
    version.setProcessEnvironment(environment);
    version.start(BRINDLET_BINARY, { "--version" });
    ASSERT_TRUE(version.waitForFinished(10000));
    EXPECT_TRUE(version.readAllStandardOutput().startsWith("Brindlet "));
    EXPECT_FALSE(server.hasPendingConnections());
}

// The first window on screens of several sizes (the offscreen platform's, which frames a window
// with 2 pixels on each side): its frame lies inside the screen's available area; on a screen that
// holds it, it has its full 1300 x 800.
TEST(ApplicationProcess, TheMainWindowFitsItsScreenFrameIncluded)
{
    const struct {
        QSize screen;
        QSize content;
    } cases[] = {
        { { 1300, 800 }, { 1296, 796 } },
        { { 1366, 768 }, { 1300, 764 } },
        { { 1920, 1080 }, { 1300, 800 } },
    };
    for (const auto& test : cases) {
        const std::string name = std::to_string(test.screen.width()) + "x" + std::to_string(test.screen.height());
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        QFile config(home.filePath("screens.json"));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        QJsonObject screen { { "name", "screen" }, { "x", 0 }, { "y", 0 }, { "width", test.screen.width() },
            { "height", test.screen.height() } };
        config.write(QJsonDocument(QJsonObject { { "screens", QJsonArray { screen } } }).toJson());
        config.close();
        QProcessEnvironment environment = isolatedEnvironment(home);
        environment.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName());
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(APP_PROCESS_HELPER, { "--geometry", "--close" });
        ASSERT_TRUE(process.waitForStarted(10000));
        ASSERT_TRUE(process.waitForFinished(30000)) << name;
        const QByteArray output = process.readAllStandardOutput();
        const auto rect = [&](const QByteArray& key) {
            for (const QByteArray& line : output.split('\n')) {
                const QList<QByteArray> parts = line.split(' ');
                if (parts.size() == 5 && parts[0] == key)
                    return QRect(parts[1].toInt(), parts[2].toInt(), parts[3].toInt(), parts[4].toInt());
            }
            return QRect();
        };
        const QRect frame = rect("frame");
        const QRect available = rect("available");
        ASSERT_TRUE(frame.isValid()) << name << ": " << output.constData();
        EXPECT_EQ(available, QRect(QPoint(0, 0), test.screen)) << name;
        EXPECT_TRUE(available.contains(frame))
            << name << ": frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
        EXPECT_EQ(frame.size(), test.content + QSize(4, 4)) << name;
    }
}
