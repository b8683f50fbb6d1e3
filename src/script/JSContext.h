#pragma once

#include "script/JSValue.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace brindlet {

// A JavaScript global context of its own (JavaScriptCore), with an exception handler and an
// execution time limit (defaultExecutionTimeLimit unless changed). Every script service owns
// one; contexts share nothing.
//
//     JSContext context;
//     context.setExceptionHandler([](const JSValue& e) { qWarning() << *e.toString(); });
//     context.evaluateScriptFile(plimsworth::Resources::path("scripts/indent.js"));
//     JSValue options = context.newObject();
//     options.setProperty("tabString", context.value(QStringLiteral("    ")));
//     JSValue result = context.global("indent").invokeMethod("js", {context.value(text), options});
//     if (!result.isUndefined()) use(result.toString().value_or(text));
//
// Use a context from one thread at a time; which thread does not matter.
// Values (JSValue) stay valid after the context object is gone; they keep the engine's context
// alive until the last of them is destroyed.
class JSContext {
public:
    // Called with each exception a script throws (or a lookup or call reports). Without a handler
    // the exception is only kept as exception().
    using ExceptionHandler = std::function<void(const JSValue& exception)>;
    // A function implemented in C++ that scripts can call: gets the arguments, returns the result
    // (a default-constructed JSValue means undefined).
    using NativeFunction = std::function<JSValue(const QList<JSValue>& arguments)>;

    JSContext();
    ~JSContext();
    JSContext(const JSContext&) = delete;
    JSContext& operator=(const JSContext&) = delete;

    // Runs `script` in the global scope; gives its completion value, or undefined when it threw
    // (the exception is reported). `sourceUrl` names the script in exception stacks.
    JSValue evaluateScript(const QString& script, const QString& sourceUrl = {});
    // Reads the file at `path`, decodes it as UTF-8 and evaluates it. False, silently and
    // without running anything, when the path is empty, the file cannot be read or it is not
    // valid UTF-8; true once the script ran (even when it threw: that exception is reported).
    bool evaluateScriptFile(const QString& path);

    JSValue globalObject() const;
    // The global named `name` (undefined when there is none).
    JSValue global(const QString& name) const;
    void setGlobal(const QString& name, const JSValue& value);

    void setExceptionHandler(ExceptionHandler handler);
    // A handler that writes each exception as one line "JS Exception: <value>" on standard
    // output (an empty report is skipped): what the script services log.
    static ExceptionHandler printingExceptionHandler();
    // The last exception reported (nothing when none since the last clearException()).
    JSValue exception() const;
    void clearException();

    // Every context starts with this limit, so no script can hold its thread for longer.
    static constexpr double defaultExecutionTimeLimit = 5.0;

    // Stops any script that runs longer than `seconds` (a thrown termination, reported like an
    // exception); the context stays usable. The time is counted on the clock from the start of
    // the evaluation or call, whatever its thread does meanwhile (waiting for the engine's
    // collector counts too), and looked at whenever the engine's watchdog ticks. A limit of zero
    // or less removes it. False when the engine offers no time limit (see
    // supportsExecutionTimeLimit()).
    bool setExecutionTimeLimit(double seconds);
    static bool supportsExecutionTimeLimit();
    // The limit in force, in seconds (0 when there is none).
    double executionTimeLimit() const;
    // Whether the last evaluation or call was stopped by the time limit (its result is then
    // undefined, as for any exception).
    bool didTimeOut() const;

    // Every context starts with this limit on how much the process may grow while one of its
    // scripts runs (checked with the time limit, so only where the engine has one).
    static constexpr qint64 defaultMemoryLimit = 512LL * 1024 * 1024;
    // Stops any script that makes the process grow by more than `bytes` (0: no limit), as the
    // time limit does.
    void setMemoryLimit(qint64 bytes);
    qint64 memoryLimit() const;
    // Whatever a run's own limit, it is stopped once the whole process is past this size, after it
    // has grown the process by at least minimumGrowth: with the per-run limit, no script takes the
    // program past about a gigabyte, and one that needs little still runs in a big process.
    static constexpr qint64 defaultProcessMemoryCeiling = 900LL * 1024 * 1024;
    static constexpr qint64 minimumGrowth = 64LL * 1024 * 1024;
    // 0: no ceiling.
    void setProcessMemoryCeiling(qint64 bytes);
    qint64 processMemoryCeiling() const;
    // Whether the last evaluation or call was stopped by the memory limit or the ceiling.
    bool didExceedMemoryLimit() const;
    // Whether the last evaluation or call was stopped by either limit.
    bool wasStopped() const { return didTimeOut() || didExceedMemoryLimit(); }

    // Which limit stopped the last evaluation or call.
    enum class Stop { none, timeLimit, memoryLimit, processMemoryCeiling };
    Stop stop() const;
    // What the last stopped run did, to end a sentence about it: "ran longer than 5 s",
    // "needed more than 512 MB of memory", "took the program past 900 MB of memory"; empty when
    // it was not stopped. Each tool says "The <run> <this> and was stopped."
    QString stopReason() const;

    // New values in this context.
    JSValue undefinedValue() const;
    JSValue nullValue() const;
    JSValue value(const QString& text) const;
    JSValue value(const char* text) const { return value(QString::fromUtf8(text)); }
    JSValue value(double number) const;
    JSValue value(int number) const { return value(static_cast<double>(number)); }
    JSValue value(bool flag) const;
    JSValue newObject() const;
    JSValue newArray(const QList<JSValue>& elements = {}) const;
    // A function object named `name` that runs `function`.
    JSValue newFunction(const QString& name, NativeFunction function) const;

    JSGlobalContextRef contextRef() const;

private:
    std::shared_ptr<detail::JSContextCore> m_core;
};

} // namespace brindlet
