// A state file that could hold the mirror up (a named pipe, a link to an endless device) neither
// keeps the program from starting its mirror nor from ending: the process exits, in little
// memory, with the file set aside and a fresh state written in its place.

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

namespace {

struct Case {
    const char* name;
    std::function<bool(const QString& state)> make;
    mode_t setAside; // the kind of file found as "<state>.corrupt"
};

TEST(MirrorQuit, AStateFileThatCouldHoldTheMirrorUpNeitherHoldsTheStartNorTheQuit)
{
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

        QProcess helper;
        helper.start(QStringLiteral(MIRROR_START_HELPER), { data.path(), mirror.path() });
        ASSERT_TRUE(helper.waitForStarted());
        const bool ended = testsupport::waitUntil([&] { return helper.state() == QProcess::NotRunning; }, 120000);
        if (!ended) {
            helper.kill();
            helper.waitForFinished();
        }
        const QByteArray output = helper.readAllStandardOutput();
        ASSERT_TRUE(ended) << "the process never ended: " << output.toStdString();
        EXPECT_EQ(helper.exitStatus(), QProcess::NormalExit) << helper.readAllStandardError().toStdString();
        EXPECT_EQ(helper.exitCode(), 0);
        EXPECT_TRUE(output.contains("idle")) << "the mirror started: " << output.toStdString();
        EXPECT_TRUE(output.contains("was not used")) << output.toStdString();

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

} // namespace
