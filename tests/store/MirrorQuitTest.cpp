// A state file that could hold the mirror up (a named pipe, a link to an endless device) neither
// keeps the program from starting its mirror nor from ending: the process exits, in little
// memory, with the file set aside and a fresh state written in its place. A worker that the file
// system does hold keeps the end waiting no longer than the mirror's bounded quit wait.

#include "support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include <sys/stat.h>

namespace {

// The start may take long on a loaded machine. The quit is held to what the program promises,
// that the process ends within about 10 s of quitting, whatever its own wait for the workers is
// set to; the margin on top is for a loaded machine's slower end, and a wait that broke the
// promise outlasts it.
constexpr int startBoundMs = 120000;
constexpr std::chrono::milliseconds promisedQuit = std::chrono::seconds(10);
constexpr int quitBoundMs = int((promisedQuit + std::chrono::seconds(10)).count());

struct HelperRun {
    QByteArray output;
    QByteArray errors;
    bool quitting = false; // it came to its quit within the start's bound
    bool ended = false; // and ended within the quit's bound from there
    qint64 quitMs = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    int code = -1;
};

HelperRun runHelper(const QStringList& arguments)
{
    HelperRun run;
    QProcess helper;
    helper.start(QStringLiteral(MIRROR_START_HELPER), arguments);
    if (!helper.waitForStarted()) {
        return run;
    }
    const auto read = [&] {
        run.output += helper.readAllStandardOutput();
        return run.output.contains("quitting\n");
    };
    run.quitting
        = testsupport::waitUntil([&] { return read() || helper.state() == QProcess::NotRunning; }, startBoundMs)
        && read();
    if (run.quitting) {
        QElapsedTimer quit;
        quit.start();
        run.ended = testsupport::waitUntil([&] { return helper.state() == QProcess::NotRunning; }, quitBoundMs);
        run.quitMs = quit.elapsed();
    }
    if (helper.state() != QProcess::NotRunning) {
        helper.kill();
        helper.waitForFinished();
    }
    read();
    run.errors = helper.readAllStandardError();
    run.status = helper.exitStatus();
    run.code = helper.exitCode();
    return run;
}

struct Case {
    const char* name;
    std::function<bool(const QString& state)> make;
    mode_t setAside; // the kind of file found as "<state>.corrupt"
};

TEST(MirrorQuit, AStateFileThatCouldHoldTheMirrorUpNeitherHoldsTheStartNorTheQuit)
{
#ifdef BRINDLET_SANITIZED
    GTEST_SKIP()
        << "the helper caps its address space, and the sanitizers reserve more than the cap for their shadow memory";
#endif
    const Case cases[] = {
        { "a named pipe",
            [](const QString& state) { return ::mkfifo(QFile::encodeName(state).constData(), 0600) == 0; }, S_IFIFO },
        { "a link to an endless device",
            [](const QString& state) { return QFile::link(QStringLiteral("/dev/zero"), state); }, S_IFLNK },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir data;
        QTemporaryDir mirror;
        const QString state = data.filePath(QStringLiteral("Brindlet.mirror.json"));
        ASSERT_TRUE(c.make(state));

        const HelperRun run = runHelper({ data.path(), mirror.path() });
        ASSERT_TRUE(run.quitting) << "the process never came to its quit: " << run.output.toStdString();
        ASSERT_TRUE(run.ended) << "the quit took over " << quitBoundMs << " ms: " << run.output.toStdString();
        EXPECT_EQ(run.status, QProcess::NormalExit) << run.errors.toStdString();
        EXPECT_EQ(run.code, 0);
        EXPECT_TRUE(run.output.contains("idle")) << "the mirror started: " << run.output.toStdString();
        EXPECT_TRUE(run.output.contains("was not used")) << run.output.toStdString();

        struct stat info { };
        ASSERT_EQ(::lstat(QFile::encodeName(state + QStringLiteral(".corrupt")).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & S_IFMT, c.setAside);
        const QFileInfo written(state);
        EXPECT_TRUE(written.isFile() && !written.isSymLink()) << "a fresh state is written in its place";
        QFile fresh(state);
        ASSERT_TRUE(fresh.open(QIODevice::ReadOnly));
        EXPECT_TRUE(fresh.readAll().contains("AAAAAAAA-0000-0000-0000-000000000000"));
    }
}

// The helper's opening of the state file never returns (a share that stopped answering), and it
// quits while the worker reading it is held: the end waits for the worker Mirror::quitWait at
// most, says it left it, and the process ends.
TEST(MirrorQuit, AWorkerTheFileSystemHoldsKeepsTheQuitNoLongerThanItsBoundedWait)
{
#ifdef BRINDLET_SANITIZED
    GTEST_SKIP()
        << "the helper caps its address space, and the sanitizers reserve more than the cap for their shadow memory";
#endif
    QTemporaryDir data;
    QTemporaryDir mirror;
    const HelperRun run = runHelper({ data.path(), mirror.path(), QStringLiteral("hold-state-read") });
    ASSERT_TRUE(run.quitting) << "the process never came to its quit: " << run.output.toStdString();
    EXPECT_TRUE(run.output.contains("held\n")) << "the state's read was not held: " << run.output.toStdString();
    ASSERT_TRUE(run.ended) << "the quit took over " << quitBoundMs << " ms: " << run.output.toStdString();
    EXPECT_EQ(run.status, QProcess::NormalExit) << run.errors.toStdString();
    EXPECT_EQ(run.code, 0);
    EXPECT_TRUE(run.output.contains("a worker did not finish in time")) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains("ending")) << run.output.toStdString();
    std::printf("quit with a held worker: %lld ms\n", static_cast<long long>(run.quitMs));
}

} // namespace
