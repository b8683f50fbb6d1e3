#pragma once

// Internal to the script layer: the engine context shared by a JSContext and its values.

#include "script/JSValue.h"
#include "script/ScriptEngineLibrary.h"

#include <JavaScriptCore/JavaScript.h>

#include <QElapsedTimer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

namespace brindlet::detail {

// Holds (and finally releases) the engine's global context. The JSContext and every JSValue of
// it share one core, so the engine context lives until the last of them is gone.
struct JSContextCore : std::enable_shared_from_this<JSContextCore> {
    JSContextCore();
    ~JSContextCore();
    JSContextCore(const JSContextCore&) = delete;
    JSContextCore& operator=(const JSContextCore&) = delete;

    // Keeps `exception` as the last exception and hands it to the handler.
    void report(JSValueRef exception);
    // Reports a new TypeError with `message`.
    void reportTypeError(const QString& message);
    // Reports the exception a call left in `exception`, if any; true when there was one.
    bool reportIfThrown(JSValueRef exception)
    {
        if (exception == nullptr) {
            return false;
        }
        report(exception);
        return true;
    }

    JSValue wrap(JSValueRef value) { return JSValue(shared_from_this(), value); }
    JSValue undefinedValue() { return wrap(engine().JSValueMakeUndefined(context)); }

    JSContextGroupRef group = nullptr;
    JSGlobalContextRef context = nullptr;
    std::function<void(const JSValue&)> handler;
    bool inHandler = false; // an exception raised while handling one is kept, not handled again
    JSValueRef lastException = nullptr; // protected while kept
    double timeLimit = 0; // seconds; 0 = none
    // Set by the engine's watchdog when it stops a script for running past timeLimit; cleared
    // when the next evaluation or call starts.
    std::atomic_bool timedOut { false };
    // Bytes the process may grow by while a script runs (0 = no limit); a script that makes it
    // grow more is stopped and memoryExceeded set (cleared like timedOut).
    qint64 memoryLimit = 0;
    // The process size past which a run that has grown it by JSContext::minimumGrowth is stopped
    // too (0 = none); memoryExceeded is set as for the limit.
    qint64 processCeiling = 0;
    std::atomic_bool memoryExceeded { false };
    // Set with memoryExceeded when it was the process ceiling, not the run's own limit, that the
    // run reached.
    std::atomic_bool ceilingReached { false };
    // When the run began (the time limit is counted on this clock, not in the processor time
    // the engine's watchdog ticks in), and the process's size then.
    QElapsedTimer runClock;
    qint64 residentAtStart = 0;

    // Clears what the last run left (timedOut, memoryExceeded, ceilingReached) and notes where this one starts.
    void beginRun();
    // Which memory limit the process, now `resident` bytes, has grown past (none: neither).
    enum class MemoryVerdict { within, pastLimit, pastCeiling };
    MemoryVerdict memoryVerdict(qint64 resident) const;
    // After a run: one that was stopped by the memory limit, or grew the process by more than
    // half of it, leaves its garbage in the process, and the next run's limit would count from
    // there. Its garbage is collected and the freed memory given back first.
    void endRun();
};

// An engine string made from a QString, released when it goes out of scope.
class ScopedJSString {
public:
    explicit ScopedJSString(const QString& text);
    explicit ScopedJSString(JSStringRef adopted)
        : m_ref(adopted)
    {
    }
    ~ScopedJSString();
    ScopedJSString(const ScopedJSString&) = delete;
    ScopedJSString& operator=(const ScopedJSString&) = delete;

    JSStringRef get() const { return m_ref; }
    QString toQString() const;

private:
    JSStringRef m_ref = nullptr;
};

// Makes the script's thread poll for the engine's stop requests (once, before the first context
// is made), where the engine allows it safely.
void pollForStopRequests();
// The engine's execution time limit, where the installed engine exports one.
bool engineHasExecutionTimeLimit();
// Sets (seconds > 0) or clears the limit of the core's group; a script stopped by it sets
// core.timedOut. The same watchdog stops a script past core.memoryLimit. False when the engine
// has none.
bool setEngineExecutionTimeLimit(JSContextCore& core, double seconds);
// The process's resident size in bytes (0 when unknown).
qint64 residentBytes();
// Collects the garbage of the context's heap at once and gives the engine's free memory back
// to the system, where the installed engine allows it.
void releaseEngineMemory(JSGlobalContextRef context);

} // namespace brindlet::detail
