#pragma once

// Timing helpers for benchmarks that report medians of their own runs (beside a peer program).
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QString>
#include <QTemporaryFile>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace benchsupport {

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// How long `work` takes, in milliseconds.
inline double milliseconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Turns the event loop until `done` holds or `timeoutMs` have passed; whether it holds.
inline bool processEventsUntil(const std::function<bool()>& done, int timeoutMs = 10000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Writes `text` as UTF-8 into the opened temporary file (for a peer program to read).
inline bool writeTemporary(QTemporaryFile& file, const QString& text)
{
    if (!file.open()) {
        return false;
    }
    file.write(text.toUtf8());
    file.flush();
    return true;
}

} // namespace benchsupport
