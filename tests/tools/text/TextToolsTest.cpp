// The Format SQL and Calculator tools' models: formatting off the main thread, the time limit,
// and results that follow the expressions.
#include "foundation/Resources.h"
#include "tools/text/FormatService.h"
#include "tools/text/JsBundleService.h"
#include "tools/text/MathService.h"
#include "tools/text/SQLFormatter.h"
#include "tools/text/ToolCalculator.h"
#include "tools/text/ToolFormatSQL.h"
#include "ui-kit/Toaster.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <QFile>
#include <QMutex>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>

using namespace brindlet;
using namespace std::chrono_literals;

namespace {

// A missing resource is recorded as a failure but does not end the test: the empty path is still
// returned and the caller goes on with it. The name is read as Latin-1, so it has to be plain
// ASCII or Latin-1 text.
QString resource(const char* name)
{
    const QString path = plimsworth::Resources::path(QString::fromLatin1(name));
    EXPECT_FALSE(path.isEmpty()) << "resource " << name << " was not built";
    return path;
}

// Returns the path of a script written into `folder`. The file closes when `file` goes out of
// scope on return, which flushes it before anyone loads it. The name is fixed, so a second call
// with the same folder overwrites the first script, and the file lasts only as long as the
// QTemporaryDir.
QString fixture(QTemporaryDir& folder, const QByteArray& script)
{
    QFile file(folder.filePath(QStringLiteral("fixture.js")));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(script);
    return file.fileName();
}

// One statement of each kind, repeated to about `bytes` bytes.
QString sqlOfSize(qsizetype bytes)
{
    QString sql;
    // The size is tested before each append, so the result can run past `bytes` by up to one pair
    // of statements, roughly 250 characters. The text is plain ASCII, so characters and UTF-8
    // bytes count the same. The index `i` fills both %1 places, which makes each pair differ from
    // the others.
    for (int i = 0; sql.size() < bytes; ++i) {
        sql += QStringLiteral("select p.id, p.name, sum(o.qty * p.price) as total from products p join orders o on "
                              "o.pid = p.id where p.price > %1 and o.state in ('open', 'paid') group by p.id, p.name "
                              "order by total desc;\nupdate products set price = price + 1 where id = %1;\n")
                   .arg(i);
    }
    return sql;
}

// Gives false when the future is still running at the end of the wait, so callers wrap it in
// ASSERT_TRUE and do not read results that are still being made.
bool finish(const QFuture<void>& future)
{
    return testsupport::waitUntil([&] { return future.isFinished(); }, 120000);
}

// The main queue is drained first so that a banner posted there by a finished run is seen. Null
// means either no toast or a toast of another kind. The pointer leads into the shared toaster's
// own state, so it is good only until the toast changes.
const plimsworth::Toaster::Banner* shownBanner()
{
    testsupport::drainMainQueue();
    const auto& toast = plimsworth::Toaster::shared().toast();
    return toast ? std::get_if<plimsworth::Toaster::Banner>(&*toast) : nullptr;
}

TEST(ToolFormatSQLTest, FormatsOffTheMainThreadAndPressingTwiceGivesTheSame)
{
    const SQLFormatter formatter(resource(SQLFormatter::resourceName));
    ToolFormatSQLManager manager(&formatter);
    manager.setInput(QStringLiteral("select a, b from t where x = 1 and y in (1, 2)"));
    ASSERT_TRUE(finish(manager.format()));
    const QString once = manager.output();
    // Each selected column and each condition gets its own line, while the short list in `in (1,
    // 2)` stays together.
    EXPECT_EQ(once.toStdString(), "select\n  a,\n  b\nfrom\n  t\nwhere\n  x = 1\n  and y in (1, 2)");
    ASSERT_TRUE(finish(manager.format()));
    EXPECT_EQ(manager.output(), once);
    // Formatting writes to the output and leaves the input alone, which is why a second press
    // starts from the same text and gives the same result.
    EXPECT_EQ(manager.input(), QStringLiteral("select a, b from t where x = 1 and y in (1, 2)"));
    // Formatting the formatted text changes nothing more.
    EXPECT_EQ(formatter.format(once), once);

    // Empty input is compared with what the formatter itself returns for it, so this checks that
    // the manager passes the answer on, not what that answer is.
    manager.setInput(QString());
    ASSERT_TRUE(finish(manager.format()));
    EXPECT_EQ(manager.output(), formatter.format(QString()));

    // The formatting itself never runs on the main thread.
    QTemporaryDir folder;
    const SQLFormatter probe(
        fixture(folder, "var sqlFormatter = { format: function (t) { return isMainThread() ? 'main' : 'worker'; } };"));
    QThread* const mainThread = QThread::currentThread();
    // The callback captures `probe` and `mainThread` by reference. Both outlive the call because
    // the test waits for the future before it leaves the scope.
    probe.context()->setGlobal(QStringLiteral("isMainThread"),
        probe.context()->newFunction(QStringLiteral("isMainThread"),
            [&](const QList<JSValue>&) { return probe.context()->value(QThread::currentThread() == mainThread); }));
    ToolFormatSQLManager probed(&probe);
    probed.setInput(QStringLiteral("x"));
    const QFuture<void> pending = probed.format();
    ASSERT_TRUE(finish(pending));
    EXPECT_EQ(probed.output(), QStringLiteral("worker"));
}

TEST(ToolFormatSQLTest, TheLongestScriptTheToolTakesFormats)
{
    const SQLFormatter formatter(resource(SQLFormatter::resourceName));
    ToolFormatSQLManager manager(&formatter);
    // The margin of 1024 leaves room for the pair of statements by which sqlOfSize may overshoot,
    // so the script stays just below the limit and is not refused for its length.
    const QString sql = sqlOfSize(ToolFormatSQLManager::maximumSqlSize - 1024);
    manager.setInput(sql);
    ASSERT_TRUE(finish(manager.format()));
    EXPECT_GT(manager.output().size(), sql.size());
    EXPECT_TRUE(manager.output().startsWith(QStringLiteral("select\n  p.id,\n  p.name,")));
    // The input has one "update " in each repeated pair, so equal counts show that every update
    // statement came out formatted, including those in the middle and at the end, which the check
    // of the first lines cannot tell.
    EXPECT_EQ(manager.output().count(QStringLiteral("update products\nset\n  price = price + 1\n")),
        sql.count(QStringLiteral("update ")));
    // A run stopped by a limit would have left a banner.
    EXPECT_EQ(shownBanner(), nullptr);
}

TEST(ToolFormatSQLTest, AFormatStoppedByTheTimeLimitKeepsTheOutputAndSaysSo)
{
    if (!JSContext::supportsExecutionTimeLimit()) {
        GTEST_SKIP() << "the engine has no execution time limit";
    }
    QTemporaryDir folder;
    const SQLFormatter formatter(fixture(folder,
        "var sqlFormatter = { format: function (t) { if (t === 'loop') { for (;;) {} } return t.toUpperCase(); } };"));
    // The limit is in seconds. 'loop' never returns by itself, so only this limit can end it,
    // while the upper-casing of other texts is far quicker than 0.2 s.
    formatter.context()->setExecutionTimeLimit(0.2);
    ToolFormatSQLManager manager(&formatter);
    // A successful run comes first so that there is an output to keep when the next one is
    // stopped.
    manager.setInput(QStringLiteral("select 1"));
    ASSERT_TRUE(finish(manager.format()));
    EXPECT_EQ(manager.output(), QStringLiteral("SELECT 1"));
    EXPECT_EQ(shownBanner(), nullptr);

    manager.setInput(QStringLiteral("loop"));
    // The future finishes for a stopped run too; the stop shows in the unchanged output and in the
    // banner, not in the future.
    ASSERT_TRUE(finish(manager.format()));
    EXPECT_EQ(manager.output(), QStringLiteral("SELECT 1"));
    const plimsworth::Toaster::Banner* banner = shownBanner();
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(*banner, FormatService::stoppedBanner());

    // The formatter works again afterwards.
    manager.setInput(QStringLiteral("select 2"));
    ASSERT_TRUE(finish(manager.format()));
    EXPECT_EQ(manager.output(), QStringLiteral("SELECT 2"));
}

TEST(ToolFormatSQLTest, AFormatStoppedByTheMemoryLimitOrATextOverTheLimitChangesNothingAndSaysSo)
{
    if (!JSContext::supportsExecutionTimeLimit()) {
        GTEST_SKIP() << "the engine has no watchdog to watch memory with";
    }
    QTemporaryDir folder;
    // On 'grow' the script keeps each new array of 1000 elements reachable through `kept`, so
    // garbage collection cannot free them and memory rises until the limit stops it.
    const SQLFormatter formatter(fixture(folder,
        "var sqlFormatter = { format: function (t) { if (t === 'grow') { const kept = []; "
        "for (;;) kept.push(new Array(1000).fill(t)); } return t.toUpperCase(); } };"));
    formatter.context()->setMemoryLimit(64 * 1024 * 1024);
    ToolFormatSQLManager manager(&formatter);
    manager.setInput(QStringLiteral("select 1"));
    ASSERT_TRUE(finish(manager.format()));
    manager.setInput(QStringLiteral("grow"));
    ASSERT_TRUE(finish(manager.format()));
    EXPECT_EQ(manager.output(), QStringLiteral("SELECT 1"));
    const plimsworth::Toaster::Banner* banner = shownBanner();
    ASSERT_NE(banner, nullptr);
    // The argument `true` picks the wording for memory; the time limit test calls the same
    // function without it.
    EXPECT_EQ(*banner, FormatService::stoppedBanner(true));
    EXPECT_EQ(banner->subtitle, QStringLiteral("Formatting needed too much memory. The text is unchanged."));

    // Past the tool's size: refused before the script sees it.
    manager.setInput(QStringLiteral("grow") + QString(ToolFormatSQLManager::maximumSqlSize, QLatin1Char(' ')));
    // The text is four characters over the limit: "grow" plus a full limit of spaces. Here the
    // message takes the place of the output, whereas a run stopped partway leaves the earlier
    // output and shows a banner.
    ASSERT_TRUE(finish(manager.format()));
    EXPECT_EQ(manager.output(), ToolIOManager::tooLongMessage(ToolFormatSQLManager::maximumSqlSize));
}

// Takes just the text of each row, in order. The row ids are left out because they change with
// every evaluation and would make equal answers compare as different.
QStringList rowStrings(const ToolCalculatorManager& manager)
{
    QStringList strings;
    for (const MathService::Result& row : manager.results()) {
        strings.append(row.string);
    }
    return strings;
}

TEST(ToolCalculatorTest, ResultsFollowTwoTenthsOfASecondAfterTheLastChange)
{
    // Delays now pass only when the test advances them, so the 200 ms wait can be checked to the
    // step without sleeping.
    plimsworth::ScopedVirtualScheduler scheduler;
    const JsBundleService bundle(resource(JsBundleService::resourceName));
    const MathService math(bundle);
    ToolCalculatorManager manager(&math);
    manager.setInput(QStringLiteral("1+1\n2*3"));
    manager.scheduleEvaluate();
    scheduler->advance(150ms);
    manager.setInput(QStringLiteral("1+1\n2*3\n2 inch to cm"));
    manager.scheduleEvaluate(); // restarts the wait
    // The clock now stands at 300 ms. The first request would have been due at 200 ms, so empty
    // results here show that the second one, made at 150 ms, moved the due time to 350 ms.
    scheduler->advance(150ms);
    EXPECT_TRUE(manager.results().isEmpty());
    scheduler->advance(50ms);
    // Virtual time only starts the evaluation. The calculation runs on a real worker thread, so
    // its end has to be waited for in real time.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !manager.isEvaluating(); }));
    // One row for each input line, in order; 2 inches times 2.54 gives 5.08 cm.
    EXPECT_EQ(
        rowStrings(manager), (QStringList { QStringLiteral("2"), QStringLiteral("6"), QStringLiteral("5.08 cm") }));

    // Copied before evaluating again, since that replaces the rows.
    const QUuid firstId = manager.results().first().id;
    ASSERT_TRUE(finish(manager.evaluate()));
    EXPECT_NE(manager.results().first().id, firstId) << "every evaluation makes new rows";
}

TEST(ToolCalculatorTest, ARunawayOrBrokenScriptGivesNoRowsAndTheToolGoesOn)
{
    QTemporaryDir folder;
    // Keeps what is printed about the script's exceptions out of the test output. GoogleTest
    // allows one stdout capture at a time, so it has to be ended by the matching call at the end
    // of the test.
    testing::internal::CaptureStdout();
    // The script wraps its input in brackets, so "1, 2" becomes the list "[1, 2]" and gives two
    // rows.
    const JsBundleService bundle(fixture(folder, R"(var bundle = { mathEvaluate: function (t) {
        if (t === 'loop') { for (;;) {} }
        if (t === 'throw') { throw new Error('no'); }
        return '[' + t + ']'; } };)"));
    // Without a time limit only the endless loop is left out; the throwing script and the missing
    // script are still tested.
    if (JSContext::supportsExecutionTimeLimit()) {
        bundle.context()->setExecutionTimeLimit(0.2);
    }
    const MathService math(bundle);
    ToolCalculatorManager manager(&math);
    manager.setInput(QStringLiteral("1, 2"));
    ASSERT_TRUE(finish(manager.evaluate()));
    EXPECT_EQ(rowStrings(manager), (QStringList { QStringLiteral("1"), QStringLiteral("2") }));
    // The rows for "1, 2" are still there at this point, so the empty result shows that a failed
    // evaluation clears them.
    manager.setInput(QStringLiteral("throw"));
    ASSERT_TRUE(finish(manager.evaluate()));
    EXPECT_TRUE(manager.results().isEmpty());
    if (JSContext::supportsExecutionTimeLimit()) {
        manager.setInput(QStringLiteral("loop"));
        ASSERT_TRUE(finish(manager.evaluate()));
        EXPECT_TRUE(manager.results().isEmpty());
    }
    manager.setInput(QStringLiteral("3"));
    ASSERT_TRUE(finish(manager.evaluate()));
    EXPECT_EQ(rowStrings(manager), QStringList { QStringLiteral("3") });

    // Without any script: no rows, no crash.
    const JsBundleService missing(folder.filePath(QStringLiteral("missing.js")));
    const MathService none(missing);
    ToolCalculatorManager empty(&none);
    empty.setInput(QStringLiteral("1+1"));
    ASSERT_TRUE(finish(empty.evaluate()));
    EXPECT_TRUE(empty.results().isEmpty());
    testing::internal::GetCapturedStdout();
}

TEST(ToolCalculatorTest, HostileExpressionsEndWithAMessageAndTheToolGoesOn)
{
    if (!JSContext::supportsExecutionTimeLimit()) {
        GTEST_SKIP() << "this JavaScriptCore exports no execution time limit";
    }
    // Lower limits than the program's, so that the test takes seconds. Which limit stops an input
    // first (time, memory, the engine's stack) depends on the machine's speed; that one of them
    // says so does not.
    const JsBundleService bundle(resource(JsBundleService::resourceName));
    const MathService math(bundle);
    // The math library is built under the program's limit: the time limit counts the clock, and
    // on a loaded machine building it can take longer than the test's second.
    math.answer(QStringLiteral("1"));
    bundle.context()->setExecutionTimeLimit(1);
    bundle.context()->setMemoryLimit(64 * 1024 * 1024);
    ToolCalculatorManager manager(&math);
    // Anchored at both ends, so the whole message has to match. The "1 s" and "64 MB" in it come
    // from the two limits set above and have to change together with them.
    const QRegularExpression stopped(
        QStringLiteral("^(The calculation (ran longer than 1 s|needed more than 64 MB of memory) and was stopped\\.|"
                       "The expression nests too deeply to be calculated\\.)$"));
    // Reserving the full length first matters here: the longest input is "1" followed by 999,999
    // times "+1", nearly two million characters.
    const auto repeated = [](const QString& part, int times) {
        QString text;
        text.reserve(part.size() * times);
        for (int i = 0; i < times; ++i) {
            text += part;
        }
        return text;
    };
    // Each input strains something different: a matrix of 400 million cells, a list of a billion
    // numbers, a small answer with a huge list behind it, a very long flat sum, and brackets
    // nested 100,000 deep.
    for (const QString& input : { QStringLiteral("zeros(20000, 20000)"), QStringLiteral("range(1, 1e9)"),
             QStringLiteral("sum(range(1, 1e8))"), QStringLiteral("1") + repeated(QStringLiteral("+1"), 999'999),
             repeated(QStringLiteral("("), 100'000) + QLatin1Char('1') + repeated(QStringLiteral(")"), 100'000) }) {
        manager.setInput(input);
        testing::internal::CaptureStdout(); // the engine's line about the exception
        // The outcome is held until the capture has ended, so that a failed assertion, which
        // leaves the test at once, does not leave stdout captured.
        const bool finished = finish(manager.evaluate());
        testing::internal::GetCapturedStdout();
        // Only the first 40 characters are printed, as some inputs are far too long for a failure
        // message.
        ASSERT_TRUE(finished) << input.left(40).toStdString();
        EXPECT_TRUE(manager.results().isEmpty()) << input.left(40).toStdString();
        EXPECT_TRUE(stopped.match(manager.message()).hasMatch())
            << input.left(40).toStdString() << ": " << manager.message().toStdString();
    }
    // The next expression is evaluated as ever.
    manager.setInput(QStringLiteral("2*3"));
    ASSERT_TRUE(finish(manager.evaluate()));
    EXPECT_EQ(rowStrings(manager), QStringList { QStringLiteral("6") });
    // A good answer also clears the message left by the last stopped input.
    EXPECT_TRUE(manager.message().isEmpty());
}

// A bundle whose `mathEvaluate(t)` answers where it ran, and holds on "slow" until released.
struct GatedBundle {
    // Has to stay ahead of `bundle`: members are built in order of declaration, and the
    // initializer of `bundle` writes its script into this folder.
    QTemporaryDir folder;
    JsBundleService bundle { fixture(folder, R"(var bundle = { mathEvaluate: function (t) {
        ran(t);
        if (t === 'slow') { waitForRelease(); }
        return '[' + t + ', ' + (isMainThread() ? 'main' : 'worker') + ']'; } };)") };
    // Starts with no permits, so "slow" blocks until the test releases one.
    QSemaphore release;
    // Guards `ran`, which the script appends to on the worker while the test reads it.
    QMutex mutex;
    QStringList ran; // every input the script was called with, in order

    // Installs the three functions the script calls, so it has to finish before the first
    // evaluation. Two of them hold `this`, so the object has to stay in place and outlive every
    // evaluation.
    GatedBundle()
    {
        JSContext* context = bundle.context();
        QThread* const mainThread = QThread::currentThread();
        // Captures by value, because `context` and `mainThread` are locals that end with the
        // constructor while the function is called later.
        context->setGlobal(QStringLiteral("isMainThread"),
            context->newFunction(QStringLiteral("isMainThread"),
                [=](const QList<JSValue>&) { return context->value(QThread::currentThread() == mainThread); }));
        context->setGlobal(QStringLiteral("waitForRelease"),
            context->newFunction(QStringLiteral("waitForRelease"), [this](const QList<JSValue>&) {
                // Waits at most 20 seconds, so a test that fails before releasing does not leave
                // the worker blocked for good.
                release.tryAcquire(1, 20000);
                return JSValue();
            }));
        context->setGlobal(
            QStringLiteral("ran"), context->newFunction(QStringLiteral("ran"), [this](const QList<JSValue>& arguments) {
                const QMutexLocker lock(&mutex);
                ran.append(arguments.value(0).toString().value_or(QString()));
                return JSValue();
            }));
    }
    // Returns a copy taken under the lock, so the caller can search or compare it while the worker
    // goes on appending.
    QStringList calls()
    {
        const QMutexLocker lock(&mutex);
        return ran;
    }
};

TEST(ToolCalculatorTest, EvaluatesOffTheMainThreadAndKeepsOnlyTheNewestResults)
{
    GatedBundle gated;
    const MathService math(gated.bundle);
    ToolCalculatorManager manager(&math);
    QList<bool> evaluating;
    QObject::connect(&manager, &ToolCalculatorManager::evaluatingChanged, [&](bool on) { evaluating.append(on); });

    manager.setInput(QStringLiteral("1"));
    ASSERT_TRUE(finish(manager.evaluate()));
    // The first row is the input and the second names the thread that ran the script.
    EXPECT_EQ(rowStrings(manager), (QStringList { QStringLiteral("1"), QStringLiteral("worker") }));
    EXPECT_EQ(evaluating, (QList<bool> { true, false }));
    evaluating.clear();

    // A slow evaluation holds the worker, not the window: two more are asked for meanwhile.
    manager.setInput(QStringLiteral("slow"));
    const QFuture<void> slow = manager.evaluate();
    // Waits until the script has really begun on "slow". Asked any sooner, the next two
    // evaluations could overtake it before its turn, and it would never run.
    ASSERT_TRUE(testsupport::waitUntil([&] { return gated.calls().contains(QStringLiteral("slow")); }));
    manager.setInput(QStringLiteral("2"));
    const QFuture<void> overtaken = manager.evaluate();
    manager.setInput(QStringLiteral("3"));
    const QFuture<void> newest = manager.evaluate();
    EXPECT_TRUE(manager.isEvaluating());
    // The rows of the last finished evaluation stay visible while newer ones are pending.
    EXPECT_EQ(rowStrings(manager), (QStringList { QStringLiteral("1"), QStringLiteral("worker") }));

    // Every set of rows shown from here on, so the check does not depend on how soon the newest answer
    // follows the slow one.
    QList<QStringList> shown;
    QObject::connect(&manager, &ToolCalculatorManager::resultsChanged, [&] { shown.append(rowStrings(manager)); });
    gated.release.release();
    ASSERT_TRUE(finish(slow));
    ASSERT_TRUE(finish(overtaken));
    ASSERT_TRUE(finish(newest));
    // The slow answer came after newer questions: it never replaced the rows.
    EXPECT_EQ(shown, (QList<QStringList> { { QStringLiteral("3"), QStringLiteral("worker") } }));
    EXPECT_EQ(rowStrings(manager), (QStringList { QStringLiteral("3"), QStringLiteral("worker") }));
    EXPECT_FALSE(manager.isEvaluating());
    // Three overlapping evaluations make one busy period: it turns on with the first and off after
    // the newest, with no flicker between them.
    EXPECT_EQ(evaluating, (QList<bool> { true, false }));
    // The one overtaken before its turn never ran.
    EXPECT_EQ(gated.calls(), (QStringList { QStringLiteral("1"), QStringLiteral("slow"), QStringLiteral("3") }));
}

} // namespace
