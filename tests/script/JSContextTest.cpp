#include "script/JSContext.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <string>

#include <unistd.h>

#include <JavaScriptCore/JavaScript.h>

using brindlet::JSContext;
using brindlet::JSValue;

namespace {

// A context whose handler collects the string form of every exception reported.
struct RecordingContext {
    RecordingContext()
    {
        context.setExceptionHandler([this](const JSValue& exception) {
            reported.append(exception.toString().value_or(QStringLiteral("<no string form>")));
        });
    }
    JSContext context;
    QStringList reported;
};

QString stringOf(const JSValue& value)
{
    return value.toString().value_or(QStringLiteral("<none>"));
}

// A time limit for runs that are to be stopped by memory: a runaway allocation reaches the memory
// limits of these tests in well under a second on a quiet machine, but on a busy one the default
// limit can come first and stop the run for the other reason. Only a run the memory watch missed
// gets this far.
constexpr double memoryRunTimeLimit = 120.0;

// Which limit stopped the last run, for a failure message.
std::string stoppedBy(const JSContext& context)
{
    const QString reason = context.stopReason();
    return reason.isEmpty() ? std::string("nothing stopped it") : reason.toStdString();
}

} // namespace

TEST(JSContextTest, EvaluatesLooksUpAndCalls)
{
    RecordingContext r;
    r.context.evaluateScript(QStringLiteral("var lib = { greet: function (who, n) { return 'hi ' + who + n; }, "
                                            "self: function () { return this === lib; } };"));
    const JSValue lib = r.context.global(QStringLiteral("lib"));
    EXPECT_TRUE(lib.isObject());
    EXPECT_TRUE(lib.property(QStringLiteral("greet")).isFunction());
    const JSValue greeting
        = lib.property(QStringLiteral("greet")).call({ r.context.value(QStringLiteral("Zoë")), r.context.value(2) });
    EXPECT_TRUE(greeting.isString());
    EXPECT_EQ(stringOf(greeting), QStringLiteral("hi Zoë2"));
    EXPECT_TRUE(lib.invokeMethod(QStringLiteral("self")).toBool());
    EXPECT_EQ(r.context.evaluateScript(QStringLiteral("6 * 7")).toNumber(), 42.0);
    EXPECT_TRUE(r.reported.isEmpty());
}

TEST(JSContextTest, StringFormsOfValues)
{
    JSContext context;
    const struct {
        const char* script;
        const char* string;
    } cases[] = {
        { "undefined", "undefined" },
        { "null", "null" },
        { "[1, [2, 3], 'x']", "1,2,3,x" },
        { "({})", "[object Object]" },
        { "true", "true" },
        { "0.1 + 0.2", "0.30000000000000004" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(stringOf(context.evaluateScript(QString::fromUtf8(c.script))), QString::fromUtf8(c.string))
            << c.script;
    }
    // Text with a NUL inside keeps its full length.
    EXPECT_EQ(stringOf(context.evaluateScript(QStringLiteral("'a\\u0000b'"))), QStringView(u"a\0b", 3).toString());
    EXPECT_FALSE(JSValue().toString().has_value());
}

TEST(JSContextTest, LookupOnNonObjectAndCallOfNonFunctionGiveUndefinedAndReport)
{
    RecordingContext r;
    r.context.evaluateScript(QStringLiteral("var notAFunction = { a: 1 }; var nothing;"));

    const JSValue missing = r.context.global(QStringLiteral("missingGlobal"));
    EXPECT_TRUE(missing.isUndefined());
    EXPECT_TRUE(r.reported.isEmpty()) << "a missing global is undefined without an exception";

    const JSValue member = missing.property(QStringLiteral("format"));
    EXPECT_TRUE(member.isUndefined());
    ASSERT_EQ(r.reported.size(), 1);
    EXPECT_TRUE(r.reported.last().startsWith(QStringLiteral("TypeError"))) << r.reported.last().toStdString();

    const JSValue called = r.context.global(QStringLiteral("notAFunction")).call({ r.context.value(1) });
    EXPECT_TRUE(called.isUndefined());
    ASSERT_EQ(r.reported.size(), 2);
    EXPECT_TRUE(r.reported.last().startsWith(QStringLiteral("TypeError"))) << r.reported.last().toStdString();

    EXPECT_TRUE(r.context.global(QStringLiteral("nothing")).call().isUndefined());
    EXPECT_EQ(r.reported.size(), 3);
    EXPECT_TRUE(r.context.globalObject().invokeMethod(QStringLiteral("nothing")).isUndefined());
    EXPECT_EQ(r.reported.size(), 4);

    // A primitive is boxed like in a script: no exception.
    EXPECT_EQ(r.context.value(QStringLiteral("abc")).property(QStringLiteral("length")).toNumber(), 3.0);
    EXPECT_EQ(r.reported.size(), 4);
}

TEST(JSContextTest, ThrownExceptionsReachHandlerOrAreKept)
{
    RecordingContext r;
    EXPECT_TRUE(r.context.evaluateScript(QStringLiteral("throw new Error('boom')")).isUndefined());
    EXPECT_EQ(r.reported, QStringList { QStringLiteral("Error: boom") });
    r.context.evaluateScript(QStringLiteral("function fails() { throw 'plain'; }"));
    EXPECT_TRUE(r.context.global(QStringLiteral("fails")).call().isUndefined());
    EXPECT_EQ(r.reported.last(), QStringLiteral("plain"));
    EXPECT_EQ(stringOf(r.context.exception()), QStringLiteral("plain"));

    // Syntax errors are exceptions too.
    r.context.evaluateScript(QStringLiteral("var = ;"));
    EXPECT_TRUE(r.reported.last().startsWith(QStringLiteral("SyntaxError"))) << r.reported.last().toStdString();

    // A toString that throws gives no string form and reports.
    const JSValue odd = r.context.evaluateScript(QStringLiteral("({ toString() { throw new Error('no text'); } })"));
    EXPECT_FALSE(odd.toString().has_value());
    EXPECT_EQ(r.reported.last(), QStringLiteral("Error: no text"));

    // An exception whose description throws again reaches the handler once, not endlessly.
    const qsizetype before = r.reported.size();
    r.context.evaluateScript(QStringLiteral("throw { toString() { throw new Error('again'); } }"));
    EXPECT_EQ(r.reported.size(), before + 1);
    EXPECT_EQ(r.reported.last(), QStringLiteral("<no string form>"));
    EXPECT_EQ(stringOf(r.context.exception()), QStringLiteral("Error: again"));

    JSContext silent;
    silent.evaluateScript(QStringLiteral("throw new RangeError('kept')"));
    EXPECT_EQ(stringOf(silent.exception()), QStringLiteral("RangeError: kept"));
    silent.clearException();
    EXPECT_FALSE(silent.exception().isValid());
}

TEST(JSContextTest, BuildsObjectsAndReadsArrays)
{
    RecordingContext r;
    JSValue options = r.context.newObject();
    EXPECT_TRUE(options.setProperty(QStringLiteral("tabString"), r.context.value(QStringLiteral("    "))));
    EXPECT_TRUE(options.setProperty(QStringLiteral("on"), r.context.value(true)));
    r.context.setGlobal(QStringLiteral("options"), options);
    EXPECT_EQ(stringOf(r.context.evaluateScript(QStringLiteral("JSON.stringify(options)"))),
        QStringLiteral(R"({"tabString":"    ","on":true})"));

    const JSValue array = r.context.newArray({ r.context.value(1), r.context.value(QStringLiteral("two")), JSValue() });
    EXPECT_TRUE(array.isArray());
    const QList<JSValue> elements = array.toList();
    ASSERT_EQ(elements.size(), 3);
    EXPECT_EQ(elements[0].toNumber(), 1.0);
    EXPECT_EQ(stringOf(elements[1]), QStringLiteral("two"));
    EXPECT_TRUE(elements[2].isUndefined());

    const JSValue parts = r.context.evaluateScript(QStringLiteral("[{value: 'a', added: true}, {value: 'b'}]"));
    const QList<JSValue> list = parts.toList();
    ASSERT_EQ(list.size(), 2);
    EXPECT_TRUE(list[0].property(QStringLiteral("added")).isBoolean());
    EXPECT_TRUE(list[1].property(QStringLiteral("added")).isUndefined());
    EXPECT_TRUE(r.context.evaluateScript(QStringLiteral("({length: 2, 0: 'x'})")).toList().isEmpty());
    EXPECT_TRUE(r.reported.isEmpty());
}

TEST(JSContextTest, ValuesSurviveCollectionAndTheirContext)
{
    JSValue kept;
    JSValue object;
    {
        JSContext context;
        kept = context.evaluateScript(QStringLiteral("'still ' + 'here'"));
        object = context.evaluateScript(QStringLiteral("({ list: [1, 2, 3].map(function (n) { return n * 2; }) })"));
        context.evaluateScript(QStringLiteral("var junk = []; for (var i = 0; i < 10000; ++i) junk.push({i: i});"));
        JSGarbageCollect(context.contextRef());
    }
    EXPECT_EQ(stringOf(kept), QStringLiteral("still here"));
    EXPECT_EQ(stringOf(object.property(QStringLiteral("list"))), QStringLiteral("2,4,6"));
    JSValue copy = object;
    object = JSValue();
    EXPECT_EQ(copy.property(QStringLiteral("list")).property(2u).toNumber(), 6.0);
}

TEST(JSContextTest, ContextsShareNothing)
{
    JSContext first;
    JSContext second;
    first.evaluateScript(QStringLiteral("var shared = 1;"));
    EXPECT_TRUE(second.global(QStringLiteral("shared")).isUndefined());
}

TEST(JSContextTest, NativeFunctionsReceiveArgumentsAndReturnValues)
{
    RecordingContext r;
    QStringList received;
    r.context.setGlobal(
        QStringLiteral("report"), r.context.newFunction(QStringLiteral("report"), [&](const QList<JSValue>& arguments) {
            for (const JSValue& argument : arguments) {
                received.append(stringOf(argument));
            }
            return r.context.value(static_cast<int>(arguments.size()));
        }));
    r.context.setGlobal(QStringLiteral("quiet"),
        r.context.newFunction(QStringLiteral("quiet"), [](const QList<JSValue>&) { return JSValue(); }));
    EXPECT_EQ(r.context.evaluateScript(QStringLiteral("report('a', 2, [3]) + (typeof quiet())")).toString(),
        QStringLiteral("3undefined"));
    EXPECT_EQ(received, (QStringList { QStringLiteral("a"), QStringLiteral("2"), QStringLiteral("3") }));
    EXPECT_EQ(stringOf(r.context.evaluateScript(QStringLiteral("report.name"))), QStringLiteral("report"));
    EXPECT_TRUE(r.context.global(QStringLiteral("report")).isFunction());

    r.context.setGlobal(QStringLiteral("explode"),
        r.context.newFunction(
            QStringLiteral("explode"), [](const QList<JSValue>&) -> JSValue { throw std::runtime_error("no"); }));
    EXPECT_EQ(stringOf(r.context.evaluateScript(QStringLiteral("try { explode(); 'no' } catch (e) { 'caught' }"))),
        QStringLiteral("caught"));
    EXPECT_TRUE(r.reported.isEmpty());
}

TEST(JSContextTest, ExecutionTimeLimitStopsRunawayScripts)
{
    if (!JSContext::supportsExecutionTimeLimit()) {
        GTEST_SKIP() << "this JavaScriptCore exports no execution time limit";
    }
    RecordingContext r;
    // Every context starts limited, so no script can hold its thread for ever.
    EXPECT_EQ(r.context.executionTimeLimit(), JSContext::defaultExecutionTimeLimit);
    EXPECT_GT(JSContext::defaultExecutionTimeLimit, 0);
    ASSERT_TRUE(r.context.setExecutionTimeLimit(0.05));
    EXPECT_TRUE(r.context.evaluateScript(QStringLiteral("for (;;) {}")).isUndefined());
    EXPECT_TRUE(r.context.didTimeOut());
    EXPECT_EQ(r.reported.size(), 1);
    // The context stays usable, for quick scripts and for the next runaway one.
    EXPECT_EQ(r.context.evaluateScript(QStringLiteral("1 + 1")).toNumber(), 2.0);
    EXPECT_FALSE(r.context.didTimeOut());
    r.context.evaluateScript(QStringLiteral("function spin() { while (true) {} }"));
    EXPECT_TRUE(r.context.global(QStringLiteral("spin")).call().isUndefined());
    EXPECT_TRUE(r.context.didTimeOut());
    EXPECT_EQ(r.reported.size(), 2);
    // A script that throws is not one that ran out of time.
    r.context.evaluateScript(QStringLiteral("function fail() { throw new Error('no'); }"));
    EXPECT_TRUE(r.context.global(QStringLiteral("fail")).call().isUndefined());
    EXPECT_FALSE(r.context.didTimeOut());
    EXPECT_TRUE(r.context.setExecutionTimeLimit(0));
    EXPECT_EQ(r.context.executionTimeLimit(), 0);
    EXPECT_EQ(
        r.context.evaluateScript(QStringLiteral("var n = 0; for (var i = 0; i < 1000; ++i) n += i; n")).toNumber(),
        499500.0);
}

// The engine's watchdog counts the processor time of the script's thread; time that thread spends
// waiting (for the collector's threads, for pages, here in a native call that sleeps) counts
// towards the limit all the same. The script computes a little between its waits (a count of
// steps, not a span of the clock, which a processor shared with other work could leave unrun), so
// the watchdog has ticks to look at the time, and would run for 12 s unchecked: it uses less than
// half the limit's worth of processor time.
TEST(JSContextTest, TimeTheScriptsThreadSpendsWaitingCountsTowardsTheLimit)
{
    if (!JSContext::supportsExecutionTimeLimit()) {
        GTEST_SKIP() << "this JavaScriptCore exports no execution time limit";
    }
    RecordingContext r;
    r.context.setGlobal(QStringLiteral("nap"), r.context.newFunction(QStringLiteral("nap"), [](const QList<JSValue>&) {
        ::usleep(40'000);
        return JSValue();
    }));
    ASSERT_TRUE(r.context.setExecutionTimeLimit(1));
    const JSValue result = r.context.evaluateScript(QStringLiteral(R"(
        const start = Date.now();
        let rounds = 0;
        let sink = 0;
        while (Date.now() - start < 12000) {
            nap();
            for (let i = 0; i < 1000000; ++i) { sink ^= i; } // a little processor time, however shared
            ++rounds;
        }
        rounds)"));
    EXPECT_TRUE(result.isUndefined()) << "ran to its end: " << stringOf(result).toStdString();
    EXPECT_TRUE(r.context.didTimeOut());
    EXPECT_EQ(r.context.stopReason(), QStringLiteral("ran longer than 1 s"));
}

TEST(JSContextTest, EvaluatesScriptFilesOnlyWhenReadableUtf8)
{
    QTemporaryDir folder;
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    const QString good = write(QStringLiteral("good.js"), "var loaded = 'ünïcode';");
    const QString latin1 = write(QStringLiteral("latin1.js"), "var loaded = 'caf\xe9';");
    const QString throwing = write(QStringLiteral("throwing.js"), "var before = 1; throw new Error('at load');");

    RecordingContext r;
    EXPECT_FALSE(r.context.evaluateScriptFile(QString()));
    EXPECT_FALSE(r.context.evaluateScriptFile(folder.filePath(QStringLiteral("missing.js"))));
    EXPECT_FALSE(r.context.evaluateScriptFile(folder.path())) << "a folder is not a script";
    EXPECT_FALSE(r.context.evaluateScriptFile(latin1));
    EXPECT_TRUE(r.context.global(QStringLiteral("loaded")).isUndefined()) << "nothing of a rejected file runs";
    EXPECT_TRUE(r.reported.isEmpty());

    EXPECT_TRUE(r.context.evaluateScriptFile(good));
    EXPECT_EQ(stringOf(r.context.global(QStringLiteral("loaded"))), QStringLiteral("ünïcode"));

    EXPECT_TRUE(r.context.evaluateScriptFile(throwing));
    EXPECT_EQ(r.reported, QStringList { QStringLiteral("Error: at load") });
    EXPECT_EQ(r.context.global(QStringLiteral("before")).toNumber(), 1.0);
}

// The process's resident size in bytes.
qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) {
        return 0;
    }
    return statm.readAll().split(' ').value(1).toLongLong() * ::sysconf(_SC_PAGESIZE);
}

TEST(JSContextTest, ARunStoppedByTheMemoryLimitGivesItsMemoryBackBeforeTheNextRun)
{
#ifdef BRINDLET_SANITIZED
    GTEST_SKIP() << "measures the process's resident memory, which under the sanitizers keeps what was freed a while";
#endif
    if (!JSContext::supportsExecutionTimeLimit()) {
        GTEST_SKIP() << "this JavaScriptCore exports no execution time limit to watch memory with";
    }
    // Each run's limit counts from the size the process has when it starts: garbage a stopped
    // run left behind would let every further run grow the process by the limit again.
    constexpr qint64 limit = 128 * 1024 * 1024;
    RecordingContext r;
    r.context.setMemoryLimit(limit);
    ASSERT_TRUE(r.context.setExecutionTimeLimit(memoryRunTimeLimit));
    const qint64 before = residentBytes();
    for (int run = 0; run < 3; ++run) {
        r.context.evaluateScript(
            QStringLiteral("(function () { const kept = []; for (;;) kept.push(new Array(1000).fill(1)); })()"));
        ASSERT_EQ(r.context.stop(), JSContext::Stop::memoryLimit) << "run " << run << ": " << stoppedBy(r.context);
        EXPECT_LT(residentBytes() - before, limit / 2) << "run " << run;
    }
}

TEST(JSContextTest, PastTheProcessCeilingARunThatGrowsIsStoppedAndOneThatNeedsLittleGoesOn)
{
    if (!JSContext::supportsExecutionTimeLimit()) {
        GTEST_SKIP() << "this JavaScriptCore exports no execution time limit to watch memory with";
    }
    RecordingContext r;
    EXPECT_EQ(r.context.processMemoryCeiling(), JSContext::defaultProcessMemoryCeiling);
    r.context.setMemoryLimit(0); // only the ceiling
    ASSERT_TRUE(r.context.setExecutionTimeLimit(memoryRunTimeLimit));
    const auto allocateWithoutEnd
        = QStringLiteral("(function () { const kept = []; for (;;) kept.push(new Array(1000).fill(1)); })()");

    // A ceiling not far above the process: the run is stopped there, long before its own limit.
    r.context.setProcessMemoryCeiling(residentBytes() + 2 * JSContext::minimumGrowth);
    r.context.evaluateScript(allocateWithoutEnd);
    EXPECT_TRUE(r.context.didExceedMemoryLimit()) << stoppedBy(r.context);
    EXPECT_FALSE(r.context.didTimeOut());
    // Told apart from the run's own limit, so the user learns that the program, not the run, was full.
    EXPECT_EQ(r.context.stop(), JSContext::Stop::processMemoryCeiling);
    EXPECT_EQ(r.context.stopReason(),
        QStringLiteral("took the program past %1 MB of memory").arg(r.context.processMemoryCeiling() / (1024 * 1024)));

    // A process already past the ceiling: a run that needs little still finishes, one that grows
    // is stopped once it has grown by the minimum.
    r.context.setProcessMemoryCeiling(residentBytes() / 2);
    const JSValue sum
        = r.context.evaluateScript(QStringLiteral("(function () { let s = 0; for (let i = 0; i < 1e8; ++i) { s += i % "
                                                  "7; } return new Array(1e5).fill(1).length; })()"));
    EXPECT_FALSE(r.context.wasStopped()) << stoppedBy(r.context);
    EXPECT_EQ(sum.toNumber(), 1e5);
    const qint64 before = residentBytes();
    r.context.evaluateScript(allocateWithoutEnd);
    EXPECT_TRUE(r.context.didExceedMemoryLimit()) << stoppedBy(r.context);
#ifndef BRINDLET_SANITIZED // there the process keeps what was freed a while
    EXPECT_LT(residentBytes() - before, JSContext::minimumGrowth) << "the stopped run's memory is given back";
#endif
}

TEST(JSContextTest, MemoryLimitStopsScriptsThatAllocateWithoutEnd)
{
    if (!JSContext::supportsExecutionTimeLimit()) {
        GTEST_SKIP() << "this JavaScriptCore exports no execution time limit to watch memory with";
    }
    RecordingContext r;
    EXPECT_EQ(r.context.memoryLimit(), JSContext::defaultMemoryLimit);
    r.context.setMemoryLimit(64 * 1024 * 1024);
    ASSERT_TRUE(r.context.setExecutionTimeLimit(memoryRunTimeLimit));
    r.context.evaluateScript(QStringLiteral("const kept = []; for (;;) kept.push(new Array(1000).fill(kept.length));"));
    EXPECT_TRUE(r.context.didExceedMemoryLimit()) << stoppedBy(r.context);
    EXPECT_FALSE(r.context.didTimeOut());
    EXPECT_TRUE(r.context.wasStopped());
    EXPECT_EQ(r.context.stop(), JSContext::Stop::memoryLimit);
    EXPECT_EQ(r.context.stopReason(), QStringLiteral("needed more than 64 MB of memory"));
    EXPECT_EQ(r.reported.size(), 1);
    // The next run starts afresh; a script that only spins runs into the time limit instead.
    EXPECT_EQ(r.context.evaluateScript(QStringLiteral("1 + 1")).toNumber(), 2.0);
    EXPECT_FALSE(r.context.wasStopped());
    EXPECT_EQ(r.context.stop(), JSContext::Stop::none);
    EXPECT_EQ(r.context.stopReason(), QString());
    ASSERT_TRUE(r.context.setExecutionTimeLimit(0.2));
    r.context.evaluateScript(QStringLiteral("for (;;) {}"));
    EXPECT_TRUE(r.context.didTimeOut());
    EXPECT_FALSE(r.context.didExceedMemoryLimit());
    EXPECT_EQ(r.context.stop(), JSContext::Stop::timeLimit);
    EXPECT_EQ(r.context.stopReason(), QStringLiteral("ran longer than 0.2 s"));
}
