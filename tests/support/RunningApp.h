#pragma once

// The real `brindlet` program started on the X display by an end-to-end test.

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <memory>

namespace testsupport {

// Ends the program (killed) when the test ends, however it ends. A program still there 10 s
// after SIGKILL fails the test: it could still hold the instance socket the next start of the
// test would hand its launch to.
using RunningApp = std::unique_ptr<QProcess, void (*)(QProcess*)>;

// What the kernel says the threads of process `pid` are doing (state and where each waits), and
// how much memory and processor the machine has to spare: why a start did not come.
inline QString processState(qint64 pid)
{
    const auto read = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
    };
    QStringList lines;
    const QString task = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString& thread : QDir(task).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString stat = read(task + QLatin1Char('/') + thread + QStringLiteral("/stat"));
        const qsizetype nameEnd = stat.lastIndexOf(QLatin1Char(')'));
        lines << QStringLiteral("  thread %1 %2 state %3 waits in %4")
                     .arg(thread, read(task + QLatin1Char('/') + thread + QStringLiteral("/comm")),
                         stat.mid(nameEnd + 2, 1), read(task + QLatin1Char('/') + thread + QStringLiteral("/wchan")));
    }
    if (lines.isEmpty()) {
        lines << QStringLiteral("  no such process");
    }
    const QStringList memory = read(QStringLiteral("/proc/meminfo")).split(QLatin1Char('\n'));
    lines << QStringLiteral("  load %1; %2")
                 .arg(read(QStringLiteral("/proc/loadavg")),
                     memory.filter(QStringLiteral("MemAvailable")).join(QString()));
    return lines.join(QLatin1Char('\n'));
}

// Starts `program` (the application) on the X display with lifecycle and view tracing, in the
// test's own HOME and XDG folders, and waits until it has launched and its library is in (the
// library is read while the window comes up); what it printed is added to `output`. A program
// that ends first (one that handed its launch to an instance already running, say) fails the
// test at once, saying how it ended; one that does not launch in `timeoutMs` fails it with what
// its threads are doing.
inline RunningApp startApp(QProcess& app, QByteArray& output, const QString& program, int timeoutMs = 30000)
{
    RunningApp stopper(&app, [](QProcess* process) {
        if (process->state() != QProcess::NotRunning) {
            const qint64 pid = process->processId();
            process->kill();
            if (!process->waitForFinished(10000)) {
                ADD_FAILURE() << "the program outlived SIGKILL by 10 s:\n" << processState(pid).toStdString();
            }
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
    const auto launched = [&] { return output.contains("didFinishLaunching") && output.contains("didSetupContainer"); };
    waitUntil(
        [&] {
            output += app.readAllStandardOutput();
            return launched() || app.state() == QProcess::NotRunning;
        },
        timeoutMs);
    output += app.readAllStandardOutput();
    if (launched()) {
        return stopper;
    }
    if (app.state() == QProcess::NotRunning) {
        ADD_FAILURE() << "the program ended before it launched (exit status " << app.exitCode()
                      << (app.exitStatus() == QProcess::CrashExit ? ", crashed" : "") << "); it printed:\n"
                      << output.constData();
    } else {
        ADD_FAILURE() << "the program did not launch in " << timeoutMs << " ms; it printed:\n"
                      << output.constData() << "its threads:\n"
                      << processState(app.processId()).toStdString();
    }
    return stopper;
}

} // namespace testsupport
