/*
 * Checks the counting rules on fixed texts, then how the manager starts counts and which results
 * it keeps. The rules are tested with countNow(), which answers directly. The manager tests mostly
 * swap in ManualCounter, which holds every count open until the test answers it, so that results
 * can arrive in a chosen order. Results reach the manager through the event loop, so a test must
 * let events run before it looks at result().
 */
#include "tools/text/WordCounter.h"
#include "foundation/Scheduler.h"
#include "tools/text/ToolWordCount.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPromise>

#include <memory>
#include <vector>

using namespace brindlet;

namespace {

using Result = WordCounter::Result;

// Follows the field order of Result. All five share one type, so swapped arguments would still
// compile.
Result counts(
    std::int64_t lines, std::int64_t sentences, std::int64_t paragraphs, std::int64_t characters, std::int64_t words)
{
    return Result { lines, sentences, paragraphs, characters, words };
}

// Runs the event loop while waiting, because a plain block would hold up the very events that
// bring the manager its result. There is no time limit: the future must be one that will finish.
template <class T> void waitFor(const QFuture<T>& future)
{
    while (!future.isFinished()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // One more pass handles events posted just as the future finished.
    QCoreApplication::processEvents();
}

} // namespace

namespace brindlet {
// gtest finds this by argument-dependent lookup, so it has to stand in Result's own namespace and
// not in the unnamed one above.
void PrintTo(const WordCounter::Result& r, std::ostream* os)
{
    *os << "{lines " << r.lineCount << ", sentences " << r.sentenceCount << ", paragraphs " << r.paragraphCount
        << ", characters " << r.characterCount << ", words " << r.wordCount << "}";
}
} // namespace brindlet

TEST(WordCounter, CountsTable)
{
    struct Case {
        const char* name;
        QString text;
        Result expected; // lines, sentences, paragraphs, characters, words
    };
    // Characters are what a reader sees as one, not code units: the flag is 4 UTF-16 units but 1
    // character, and CRLF counts once. A final line break ends its line without opening another,
    // so "one\n" has 1 line. A line break also ends a sentence: "one two\nthree\n\nfour" has 3.
    // Punctuation alone makes a sentence, spaces alone do not.
    const std::vector<Case> cases = {
        { "empty", QString(), counts(0, 0, 0, 0, 0) },
        { "one sentence", QStringLiteral("Hello, world."), counts(1, 1, 1, 13, 2) },
        { "combining mark", QStringLiteral("e\u0301"), counts(1, 1, 1, 1, 1) },
        { "flag", QStringLiteral("\U0001F1EB\U0001F1F7"), counts(1, 1, 1, 1, 0) },
        { "skin tone", QStringLiteral("\U0001F44D\U0001F3FD ok"), counts(1, 1, 1, 4, 1) },
        { "two sentences", QStringLiteral("It works. Does it? Yes!"), counts(1, 3, 1, 23, 5) },
        // A blank line is a line and a paragraph, never a sentence.
        { "lines and paragraphs", QStringLiteral("one two\nthree\n\nfour"), counts(4, 3, 4, 19, 4) },
        { "blank line between", QStringLiteral("a\n\nb"), counts(3, 2, 3, 4, 2) },
        { "spaces only", QStringLiteral("   "), counts(1, 0, 1, 3, 0) },
        { "line breaks only", QStringLiteral("\n\r\n\u2029"), counts(3, 0, 3, 3, 0) },
        { "trailing blank lines", QStringLiteral("Done.\n\n\n  \n"), counts(4, 1, 4, 11, 1) },
        { "trailing newline", QStringLiteral("one\n"), counts(1, 1, 1, 4, 1) },
        { "spaces and punctuation only", QStringLiteral("  , ; "), counts(1, 1, 1, 6, 0) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WordCounter::countNow(c.text), c.expected);
    }
}

TEST(WordCounter, CountsOffTheCallingThread)
{
    const QString text = QStringLiteral("Hello, world.");
    // The WordCounter is a temporary, gone by the next line, so the running count must not depend
    // on it.
    QFuture<Result> future = WordCounter().count(text);
    future.waitForFinished();
    EXPECT_EQ(future.result(), WordCounter::countNow(text));
}

TEST(ToolWordCountManager, StartsEmptyAndCountsTheInput)
{
    ToolWordCountManager manager;
    EXPECT_TRUE(manager.input().isEmpty());
    EXPECT_EQ(manager.result(), Result {});

    manager.setInput(QStringLiteral("Hello, world."));
    waitFor(manager.count());
    EXPECT_EQ(manager.result(), counts(1, 1, 1, 13, 2));
}

// Counts whose results the test hands back by hand, in any order.
struct ManualCounter {
    // One promise for each count started, in the order of the requests, so index 0 answers the
    // first.
    std::vector<std::shared_ptr<QPromise<Result>>> promises;

    ToolWordCountManager::Counter counter()
    {
        // Captures this, so the ManualCounter must stay where it is for as long as the manager may
        // start a count.
        return [this](const QString&) {
            auto promise = std::make_shared<QPromise<Result>>();
            promise->start();
            promises.push_back(promise);
            return promise->future();
        };
    }
    void finish(std::size_t index, Result result)
    {
        // at() throws if that count was never started. The result goes in before finish(), since a
        // finished future takes no more.
        promises.at(index)->addResult(result);
        promises.at(index)->finish();
    }
};

TEST(ToolWordCountManager, OlderResultNeverReplacesNewerRequest)
{
    const Result older = counts(9, 9, 9, 9, 9);
    const Result newer = counts(1, 1, 1, 1, 1);
    struct Order {
        const char* name;
        bool olderFinishesFirst;
    };
    for (const Order order : { Order { "older finishes first", true }, Order { "older finishes last", false } }) {
        SCOPED_TRACE(order.name);
        ToolWordCountManager manager;
        ManualCounter manual;
        manager.setCounter(manual.counter());
        int changes = 0;
        QObject::connect(&manager, &ToolWordCountManager::resultChanged, [&] { ++changes; });

        manager.setInput(QStringLiteral("a long text"));
        QFuture<void> first = manager.count();
        manager.setInput(QStringLiteral("short"));
        QFuture<void> second = manager.count();

        if (order.olderFinishesFirst) {
            manual.finish(0, older);
            waitFor(first);
            // The older answer is dropped although nothing newer has come in yet: being overtaken
            // by a request is enough.
            EXPECT_EQ(manager.result(), Result {});
            manual.finish(1, newer);
            waitFor(second);
        } else {
            manual.finish(1, newer);
            waitFor(second);
            manual.finish(0, older);
            waitFor(first);
        }
        EXPECT_EQ(manager.result(), newer);
        EXPECT_EQ(changes, 1);
    }
}

TEST(ToolWordCountManager, ScheduledCountWaitsForTheLastEdit)
{
    plimsworth::ScopedVirtualScheduler scheduler;
    ToolWordCountManager manager;
    ManualCounter manual;
    manager.setCounter(manual.counter());

    for (const char* text : { "H", "He", "Hel" }) {
        manager.setInput(QString::fromUtf8(text));
        manager.scheduleCount();
        // Each edit comes 400 ms after the one before, so the half second starts over each time.
        // After three edits 1,200 ms have passed but only 400 since the last, and the next 100 set
        // off a single count.
        scheduler->advance(std::chrono::milliseconds(400));
    }
    EXPECT_TRUE(manual.promises.empty());
    scheduler->advance(std::chrono::milliseconds(100));
    ASSERT_EQ(manual.promises.size(), 1u);
}

TEST(ToolWordCount, ToolUsesTheSharedManager)
{
    ToolWordCount tool;
    EXPECT_EQ(tool.name(), QStringLiteral("Word Counter"));
    // Compares addresses: it must be the same object, not an equal one.
    EXPECT_EQ(&tool.manager(), &ToolWordCount::Manager::shared());
}
