#pragma once

// Driving the real `brindlet` program from the outside, as a user does it: it runs on the X
// display of the test (xvfb-run), keys and clicks go in through xdotool, and what its windows show
// is read from the lines it prints with tracing on (TraceLines). For end-to-end web tests; their
// tests.cmake makes the program a dependency.

#include "support/RunningApp.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QHash>
#include <QPixmap>
#include <QProcess>
#include <QScreen>

#include <functional>
#include <iostream>
#include <memory>

namespace desktopdriver {

constexpr int overallTimeoutMs = 30000;

struct Result {
    int exitCode = -1;
    QString output;
};

// Runs a helper program to its end (killed after `timeoutMs`).
inline Result run(const QString& program, const QStringList& arguments, int timeoutMs = overallTimeoutMs)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(10000))
        return {};
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
        return {};
    }
    return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
        QString::fromUtf8(process.readAllStandardOutput()).trimmed() };
}

inline Result xdotool(const QStringList& arguments, int timeoutMs = overallTimeoutMs)
{
    return run(QStringLiteral("xdotool"), arguments, timeoutMs);
}

// Polls `done` with the event loop turning, for up to the overall timeout.
inline bool poll(const std::function<bool()>& done)
{
    return testsupport::waitUntil(done, overallTimeoutMs);
}

inline QRect windowGeometry(const QString& window)
{
    QHash<QString, int> values;
    const Result shell = xdotool({ QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window });
    for (const QString& line : shell.output.split(QLatin1Char('\n'))) {
        const QStringList pair = line.split(QLatin1Char('='));
        if (pair.size() == 2)
            values.insert(pair[0], pair[1].toInt());
    }
    return QRect(values.value(QStringLiteral("X")), values.value(QStringLiteral("Y")),
        values.value(QStringLiteral("WIDTH")), values.value(QStringLiteral("HEIGHT")));
}

// Saves what the screen shows in `area` for people to look at (with BRINDLET_SHOTS_DIR set).
// Tests never compare screenshots: they wait for what the program prints (TraceLines).
inline void saveShot(const QRect& area, const char* name)
{
    const QByteArray folder = qgetenv("BRINDLET_SHOTS_DIR");
    if (!folder.isEmpty())
        QGuiApplication::primaryScreen()
            ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
            .save(QDir(QString::fromUtf8(folder)).filePath(QString::fromUtf8(name)));
}

inline void click(const QPoint& point)
{
    xdotool({ QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y()),
        QStringLiteral("click"), QStringLiteral("1") });
}

using testsupport::RunningApp;
using testsupport::startApp;

// What the program printed with tracing on (its lifecycle and what its windows show, see
// app/ViewTrace.h), as whole lines. Tests wait for these lines rather than for pixels.
class TraceLines {
public:
    TraceLines(QProcess& app, QByteArray& output)
        : m_app(app)
        , m_output(output)
    {
    }
    TraceLines(const TraceLines&) = delete;
    TraceLines& operator=(const TraceLines&) = delete;
    // The log of a failed test says what the program showed.
    ~TraceLines()
    {
        if (testing::Test::HasFailure())
            std::cerr << "The program printed:\n" << lines().join(QLatin1Char('\n')).toStdString() << '\n';
    }

    // The whole lines printed so far (reads what came since the last call).
    QStringList lines()
    {
        if (m_app.state() != QProcess::NotRunning || m_app.bytesAvailable() > 0)
            m_output += m_app.readAllStandardOutput();
        QStringList all = QString::fromUtf8(m_output).split(QLatin1Char('\n'));
        all.removeLast(); // a line still being written, or the empty rest after the last newline
        return all;
    }
    // How many lines there are so far: a mark for last().
    int mark() { return int(lines().size()); }
    int count(const QString& line) { return int(lines().count(line)); }
    // The last line starting with `prefix` among those after `mark` and before `end` (an empty
    // string when there is none).
    QString last(const QString& prefix, int mark = 0, int end = -1)
    {
        const QStringList all = lines();
        for (int i = (end < 0 ? int(all.size()) : end) - 1; i >= mark; --i)
            if (all[i].startsWith(prefix))
                return all[i];
        return {};
    }
    // The index of the first line equal to `line`, or -1.
    int indexOf(const QString& line) { return int(lines().indexOf(line)); }

private:
    QProcess& m_app;
    QByteArray& m_output;
};

// A program started for a test, ended with the test, and what it prints read as its trace.
struct RunningProgram {
    QProcess app;
    QByteArray output;
    RunningApp stopper;
    TraceLines trace { app, output };

    explicit RunningProgram(const QString& program)
        : stopper(startApp(app, output, program))
    {
    }
};

inline void keys(const QStringList& names)
{
    xdotool(QStringList { QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60") } + names);
}

inline void typeText(const QString& text)
{
    xdotool({ QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text });
}

inline QString focusedWindow()
{
    return xdotool({ QStringLiteral("getwindowfocus") }).output;
}

} // namespace desktopdriver
