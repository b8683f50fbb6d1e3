// Started as root with the web engine's sandbox on, the real `brindlet` program says why it cannot
// run (a line on standard error and an alert) before any window takes typing, and ends cleanly
// once the alert is dismissed: nothing was made that could be lost.
#include "foundation/AppPaths.h"
#include "support/DesktopDriver.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <unistd.h>

using namespace desktopdriver;

TEST(RootLaunch, WithTheSandboxOnTheProgramSaysSoAndEndsBeforeAnythingCanBeTyped)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root meets the engine's refusal";
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
    environment.remove(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("BRINDLET_TRACE_LIFECYCLE"), QStringLiteral("1"));
    QProcess app;
    const RunningApp stopper(&app, [](QProcess* process) {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(10000);
        }
    });
    app.setProcessEnvironment(environment);
    app.start(QStringLiteral(BRINDLET_BINARY), {});
    ASSERT_TRUE(app.waitForStarted(10000));

    QByteArray errors;
    ASSERT_TRUE(poll([&] {
        errors += app.readAllStandardError();
        return errors.contains("QTWEBENGINE_DISABLE_SANDBOX=1");
    })) << errors.constData();
    EXPECT_TRUE(errors.contains("root")) << errors.constData();

    // The alert is the one window the program shows.
    QString alert;
    ASSERT_TRUE(poll([&] {
        const Result found = xdotool({ QStringLiteral("search"), QStringLiteral("--onlyvisible"),
            QStringLiteral("--pid"), QString::number(app.processId()) });
        alert = found.exitCode == 0 ? found.output.split(QLatin1Char('\n')).first() : QString();
        return !alert.isEmpty();
    })) << "no alert showed";
    saveShot(windowGeometry(alert), "root-launch-alert.png");
    const QByteArray output = app.readAllStandardOutput();
    EXPECT_FALSE(output.contains("didFinishLaunching")) << "the program went on to launch";

    // Return dismisses it, and the program ends on its own, with nothing stored. The alert may
    // take the keyboard a moment after it maps, so Return goes again until the program has ended.
    ASSERT_TRUE(poll([&] {
        xdotool({ QStringLiteral("windowfocus"), alert });
        xdotool({ QStringLiteral("key"), QStringLiteral("Return") });
        return app.waitForFinished(500);
    })) << "the program did not end after the alert";
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 1);
    EXPECT_FALSE(
        QFile::exists(QDir(plimsworth::AppPaths::groupContainer()).filePath(QStringLiteral("Brindlet.sqlite"))));
}
