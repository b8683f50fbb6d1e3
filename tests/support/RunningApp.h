#pragma once

// The real `brindlet` program started on the X display by an end-to-end test.

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>

#include <memory>

namespace testsupport {

// Ends the program (killed) when the test ends, however it ends.
using RunningApp = std::unique_ptr<QProcess, void (*)(QProcess*)>;

// Starts `program` (the application) on the X display with lifecycle and view tracing, in the
// test's own HOME and XDG folders, and waits until it has launched and its library is in (the
// library is read while the window comes up); what it printed is added to `output`.
inline RunningApp startApp(QProcess& app, QByteArray& output, const QString& program, int timeoutMs = 30000)
{
    RunningApp stopper(&app, [](QProcess* process) {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(10000);
        }
    });
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("BRINDLET_TRACE_LIFECYCLE"), QStringLiteral("1"));
    environment.insert(QStringLiteral("BRINDLET_TRACE_VIEWS"), QStringLiteral("1"));
    app.setProcessEnvironment(environment);
    app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    app.start(program, {});
    EXPECT_TRUE(app.waitForStarted(10000));
    EXPECT_TRUE(waitUntil(
        [&] {
            output += app.readAllStandardOutput();
            return output.contains("didFinishLaunching") && output.contains("didSetupContainer");
        },
        timeoutMs))
        << output.constData();
    return stopper;
}

} // namespace testsupport
