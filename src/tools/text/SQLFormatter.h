#pragma once

#include "script/JSContext.h"

#include <QMutex>
#include <QString>

#include <memory>

namespace brindlet {

// Formats SQL text with the "sql-formatter" script (global `sqlFormatter`, member `format`).
// May be used from any thread; calls run one at a time. The Format SQL tool formats on a worker
// thread, so its script may run for up to formatTimeLimit seconds (a megabyte of SQL takes a few).
// The shared instance is made on first use and kept for the process.
class SQLFormatter {
public:
    static SQLFormatter& shared();

    // A formatter running the script file at `scriptPath`; a missing, unreadable or non-UTF-8
    // file leaves the context without any script.
    explicit SQLFormatter(const QString& scriptPath);

    // The formatted text; the input itself when the script is missing, throws, gives undefined
    // (or a value without a string form) or runs past the time limit (then `timedOut`, when
    // given, is set) or the memory limit (then `outOfMemory`).
    QString format(const QString& sql, bool* timedOut = nullptr, bool* outOfMemory = nullptr) const;

    JSContext* context() const { return m_context.get(); }

    // Where the shared instance's script is looked up among the resources.
    static constexpr const char* resourceName = "scripts/sql-formatter.js";
    // How long one format may run (seconds).
    static constexpr double formatTimeLimit = 60.0;
    // The script needs hundreds of times a text's size while it formats: the longest text the
    // Format SQL tool takes formats with room to spare, and what would take the process past a
    // gigabyte is stopped.
    static constexpr qint64 formatMemoryLimit = 768LL * 1024 * 1024;

private:
    std::unique_ptr<JSContext> m_context;
    mutable QMutex m_mutex;
};

} // namespace brindlet
