#include "tools/text/ToolFormatText.h"
#include "foundation/Persistor.h"
#include "foundation/Scheduler.h"
#include "foundation/json/Json.h"
#include "script/JSContext.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <chrono>
#include <memory>

using namespace brindlet;
using namespace std::chrono_literals;
using Transform = ToolFormatTextTransform;

namespace {

// The folder belongs to the fixture and not to a launch, so a file written by one launch or by
// store() is there for the next.
class ToolFormatTextTest : public ::testing::Test {
protected:
    durrowcache::Options options() const
    {
        durrowcache::Options result;
        result.directoryUrl = m_dir.path();
        // The folder name has to agree with the "Default" in the paths that stored() and store()
        // build by hand.
        result.folder = QStringLiteral("Default");
        return result;
    }
    // A launch: a store on the test's folder and a manager that loads from it.
    struct Launch {
        explicit Launch(const durrowcache::Options& options)
            : persistor(options)
            , manager(persistor)
        {
        }
        // Declared before the manager because the manager is built from it, and therefore also
        // destroyed after it.
        plimsworth::Persistor persistor;
        ToolFormatTextManager manager;
    };
    // The launch lives on the heap so that a test can end it with reset() and start another on the
    // same folder.
    std::unique_ptr<Launch> launch() const { return std::make_unique<Launch>(options()); }

    // Gives an empty array when the file cannot be opened, which then parses to a JSON array of
    // size 0 and fails the size checks.
    QByteArray stored() const
    {
        QFile file(m_dir.filePath(QStringLiteral("Default/ToolFormatText.Manager.transforms")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Call this before launch(), since the manager loads the list when it is built. The file is
    // closed, and so flushed, when the function returns. A failed ASSERT leaves only this helper,
    // not the test that called it.
    void store(const QByteArray& bytes) const
    {
        QDir().mkpath(m_dir.filePath(QStringLiteral("Default")));
        QFile file(m_dir.filePath(QStringLiteral("Default/ToolFormatText.Manager.transforms")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QStringList names(const ToolFormatTextManager& manager) const
    {
        QStringList names;
        for (const Transform& transform : manager.transforms()) {
            names << transform.name;
        }
        return names;
    }
    // Polls the future with a limit, so a run that never ends becomes a failed expectation and not
    // a test that hangs here.
    static void finish(const QFuture<void>& future)
    {
        EXPECT_TRUE(testsupport::waitUntil([&future] { return future.isFinished(); }, 30000));
    }
    // Runs one script on one input and gives back the output. It adds a transform only when none
    // is selected; otherwise the selected one is overwritten, so repeated calls reuse the same
    // entry. The clock is not advanced between the edit and the run, so the run must see the edit
    // before it has reached the list.
    QString run(ToolFormatTextManager& manager, const QString& script, const QString& input) const
    {
        if (!manager.selected()) {
            manager.addTransform();
        }
        Transform edited = *manager.selected();
        edited.script = script;
        manager.editSelected(edited);
        manager.setInput(input);
        finish(manager.run());
        return manager.output();
    }

    plimsworth::ScopedVirtualScheduler m_scheduler;
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(ToolFormatTextTest, CatalogueEntry)
{
    const ToolFormatText tool;
    EXPECT_EQ(tool.name(), QStringLiteral("Format Text"));
    EXPECT_EQ(tool.description(), QStringLiteral("Format text with transformations"));
    EXPECT_EQ(tool.systemName(), QStringLiteral("text.insert"));
    EXPECT_EQ(tool.groups(), (QList<ToolGroup> { ToolGroup::formatter(), ToolGroup::text() }));
}

TEST_F(ToolFormatTextTest, AddNumbersByListLengthAndSelectsOnlyTheFirst)
{
    auto app = launch();
    ToolFormatTextManager& manager = app->manager;
    EXPECT_TRUE(manager.transforms().isEmpty());
    manager.addTransform();
    ASSERT_TRUE(manager.selected());
    EXPECT_EQ(manager.selected()->name, QStringLiteral("Formatter 0"));
    EXPECT_EQ(manager.selected()->script, QStringLiteral("function format(text) {\n    return text.trim();\n}"));
    // The id is a UUID in capital letters and without braces, unlike the text QUuid gives by
    // default, and the same form has to be found again in the stored file.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"))
                    .match(manager.selected()->id)
                    .hasMatch());
    const QString first = manager.selected()->id;

    manager.addTransform();
    // New transforms go to the front of the list, while the selection stays on the one that was
    // chosen before.
    EXPECT_EQ(names(manager), (QStringList { "Formatter 1", "Formatter 0" }));
    EXPECT_EQ(manager.selected()->id, first);

    // The number is the list's length, not a counter: two rows may share a name.
    manager.deleteTransform(*manager.selected());
    EXPECT_EQ(names(manager), QStringList { "Formatter 1" });
    EXPECT_EQ(manager.selected()->name, QStringLiteral("Formatter 1")); // the new first
    // One transform is left, so the next is again called "Formatter 1". Only the id tells the two
    // apart.
    manager.addTransform();
    EXPECT_EQ(names(manager), (QStringList { "Formatter 1", "Formatter 1" }));

    // Deleting the last ones empties the selection.
    manager.deleteTransform(manager.transforms().at(1));
    manager.deleteTransform(manager.transforms().at(0));
    EXPECT_TRUE(manager.transforms().isEmpty());
    EXPECT_FALSE(manager.selected());
}

TEST_F(ToolFormatTextTest, RunsTheSelectedScript)
{
    auto app = launch();
    ToolFormatTextManager& manager = app->manager;
    manager.setInput(QStringLiteral("unchanged"));
    // With nothing to run, the future is already finished on return and the output is left as it
    // was.
    EXPECT_TRUE(manager.run().isFinished()); // nothing selected
    EXPECT_EQ(manager.output(), QString());

    manager.addTransform();
    manager.setInput(QStringLiteral(" \n  word \n\n"));
    finish(manager.run());
    EXPECT_EQ(manager.output(), QStringLiteral("word"));

    struct Case {
        const char* script;
        const char* input;
        const char* output;
    };
    // A returned value becomes text by JavaScript's own rules, so null gives "null" and an array
    // joins its items with commas. Returning nothing is the exception and is reported as an error,
    // as are thrown errors, scripts that do not parse and a format that is not a function.
    const QList<Case> cases {
        { "function format(t) { return t.toUpperCase(); }", "abc é", "ABC É" },
        { "function format(t) { return t.length; }", "abcd", "4" },
        { "function format(t) { return null; }", "x", "null" },
        { "function format(t) { return [t, t]; }", "x", "x,x" },
        { "function format(t) { throw new Error('bad input'); }", "x", "exception: Error: bad input" },
        { "function format(t) { }", "x", "exception: format(text) returned nothing" },
        { "this is not JavaScript", "x", "exception: SyntaxError" },
        { "var format = 3;", "x", "exception: TypeError" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const QString output = run(manager, QString::fromUtf8(c.script), QString::fromUtf8(c.input));
        // Only the beginning is compared, because what follows the error's name is worded by the
        // engine.
        EXPECT_TRUE(output.startsWith(QString::fromUtf8(c.output))) << output.toStdString();
    }
}

TEST_F(ToolFormatTextTest, AScriptWithoutFormatNeverRunsAnEarlierOne)
{
    auto app = launch();
    ToolFormatTextManager& manager = app->manager;
    EXPECT_EQ(run(manager, QStringLiteral("function format(t) { return 'earlier'; }"), QStringLiteral("x")),
        QStringLiteral("earlier"));
    manager.addTransform();
    // Adding does not move the selection while there is one, so the new transform at the front has
    // to be selected explicitly.
    manager.select(manager.transforms().first());
    // The closing brace is missing, so this script defines no function. If the global format of
    // the earlier run were still around, the output would be "earlier" and not a syntax error.
    const QString output = run(manager, QStringLiteral("function format(t) { return 'later' "), QStringLiteral("x"));
    EXPECT_TRUE(output.startsWith(QStringLiteral("exception: SyntaxError"))) << output.toStdString();
}

TEST_F(ToolFormatTextTest, ARunawayScriptIsStopped)
{
    if (!JSContext::supportsExecutionTimeLimit()) {
        GTEST_SKIP() << "this engine has no execution time limit";
    }
    auto app = launch();
    ToolFormatTextManager& manager = app->manager;
    // The default limit, in seconds, is checked before it is shortened to keep the test quick.
    EXPECT_EQ(manager.timeLimit(), 5.0);
    manager.setTimeLimit(0.25); // counted on the clock from the start of the run
    const QString output = run(manager, QStringLiteral("function format(t) { for (;;) {} }"), QStringLiteral("x"));
    EXPECT_EQ(output, QStringLiteral("exception: the script ran longer than 0.25 s and was stopped"));
    // The next run works as before.
    EXPECT_EQ(run(manager, QStringLiteral("function format(t) { return t + '!'; }"), QStringLiteral("x")),
        QStringLiteral("x!"));
}

// Two different ceilings are tested. The first script keeps every array reachable, so garbage
// collection cannot help and memory grows until the run is stopped. The second doubles a
// one-character text 28 times, to 2^28 = 268435456 characters, and is refused for the length of
// its result.
TEST_F(ToolFormatTextTest, AScriptThatAllocatesWithoutEndOrGivesAHugeResultIsRefused)
{
    if (!JSContext::supportsExecutionTimeLimit()) {
        GTEST_SKIP() << "this engine has no watchdog to watch memory with";
    }
    auto app = launch();
    ToolFormatTextManager& manager = app->manager;
    // The memory ceiling is what is watched here: the time limit counts the clock, and on a loaded
    // machine an allocating script can take longer than 5 s to reach 512 MB.
    manager.setTimeLimit(120);
    EXPECT_EQ(
        run(manager,
            QStringLiteral("function format(t) { const kept = []; for (;;) kept.push(new Array(1000).fill(t)); }"),
            QStringLiteral("x")),
        QStringLiteral("exception: the script needed more than 512 MB of memory and was stopped"));
    // Measured in the engine, never copied out: 256 M units (a rope of ropes, little memory).
    EXPECT_EQ(
        run(manager, QStringLiteral("function format(t) { let s = t; for (let i = 0; i < 28; ++i) s += s; return s; }"),
            QStringLiteral("x")),
        QStringLiteral("exception: the result is longer than %1 characters")
            .arg(ToolFormatTextManager::maximumResultLength));
    // An ordinary script on the same manager shows that neither refusal spoils the runs after it.
    EXPECT_EQ(run(manager, QStringLiteral("function format(t) { return t + '!'; }"), QStringLiteral("x")),
        QStringLiteral("x!"));
}

TEST_F(ToolFormatTextTest, EditsReachTheListAndTheFileHalfASecondLater)
{
    auto app = launch();
    ToolFormatTextManager& manager = app->manager;
    manager.addTransform();
    const QString id = manager.selected()->id;
    // This is a copy that keeps the id. Both edits below are made to it, so the second carries the
    // new name as well as the new script.
    Transform edited = *manager.selected();
    edited.name = QStringLiteral("Upper");
    manager.editSelected(edited);
    m_scheduler->advance(400ms);
    EXPECT_EQ(names(manager), QStringList { "Formatter 0" });
    edited.script = QStringLiteral("function format(t) { return t.toUpperCase(); }");
    manager.editSelected(edited);
    m_scheduler->advance(400ms);
    // 800 ms have passed since the first edit but only 400 ms since the second; the next 100 ms
    // complete the 500.
    EXPECT_EQ(names(manager), QStringList { "Formatter 0" }); // every edit restarts the wait
    m_scheduler->advance(100ms);
    EXPECT_EQ(names(manager), QStringList { "Upper" });
    EXPECT_EQ(manager.transforms().first().id, id);

    // On disk already, with no orderly end: a killed process loses nothing.
    const QJsonArray array = QJsonDocument::fromJson(stored()).array();
    ASSERT_EQ(array.size(), 1);
    EXPECT_EQ(array[0].toObject().value(QStringLiteral("name")).toString(), QStringLiteral("Upper"));
    EXPECT_EQ(array[0].toObject().value(QStringLiteral("id")).toString(), id);
    EXPECT_EQ(array[0].toObject().value(QStringLiteral("script")).toString(), edited.script);

    // The next launch shows the same list with the same ids, and nothing selected.
    app.reset();
    // The first launch has been destroyed by now, so this list can only have come from the file.
    auto next = launch();
    ASSERT_EQ(next->manager.transforms().size(), 1);
    EXPECT_EQ(next->manager.transforms().first(), (Transform { id, "Upper", edited.script }));
    EXPECT_FALSE(next->manager.selected());
}

TEST_F(ToolFormatTextTest, TypingWithNothingSelectedMakesARealTransform)
{
    auto app = launch();
    ToolFormatTextManager& manager = app->manager;
    // The placeholder stands for an empty selection and has a fixed id. Editing it has to yield a
    // new transform with an id of its own, so that "dummy" never gets into the list.
    Transform typed = ToolFormatTextManager::placeholder();
    EXPECT_EQ(typed, (Transform { "dummy", "", "" }));
    typed.script = QStringLiteral("function format(t) { return t + t; }");
    manager.editSelected(typed);
    ASSERT_TRUE(manager.selected());
    EXPECT_NE(manager.selected()->id, QStringLiteral("dummy"));
    EXPECT_EQ(names(manager), QStringList { "Formatter 0" });
    // The typed script is in the list at once, before any waiting, and takes the place of the
    // default script.
    EXPECT_EQ(manager.transforms().first().script, typed.script);
    m_scheduler->advance(500ms);
    EXPECT_EQ(QJsonDocument::fromJson(stored()).array().size(), 1);

    // "plus" now leaves the selection where it is.
    manager.addTransform();
    // Compared by script: the newly added transform holds the default one, so a moved selection
    // would show.
    EXPECT_EQ(manager.selected()->script, typed.script);
}

TEST_F(ToolFormatTextTest, StoredListsThatDoNotDecodeLeaveTheListEmpty)
{
    // The second text is valid JSON but its entry has no script; one incomplete entry is enough to
    // leave the list empty.
    for (const QByteArray& bytes : { QByteArray("not json"), QByteArray(R"([{"id":"A","name":"n"}])") }) {
        store(bytes);
        auto app = launch();
        EXPECT_TRUE(app->manager.transforms().isEmpty()) << bytes.constData();
    }
    // Two entries sharing an id (an edited file): delete removes both, the write-back updates
    // the first only.
    store(R"([{"id":"A","name":"one","script":""},{"id":"A","name":"two","script":""},)"
          R"({"id":"B","name":"three","script":""}])");
    auto app = launch();
    ToolFormatTextManager& manager = app->manager;
    ASSERT_EQ(manager.transforms().size(), 3);
    // Selects the first of the two entries with the id "A"; the edit and the deletion below then
    // both have two candidates.
    manager.select(manager.transforms().first());
    Transform edited = *manager.selected();
    edited.name = QStringLiteral("renamed");
    manager.editSelected(edited);
    m_scheduler->advance(500ms);
    EXPECT_EQ(names(manager), (QStringList { "renamed", "two", "three" }));
    manager.deleteTransform(*manager.selected());
    // Deleting goes by id, so "two" disappears together with "renamed" although it was never
    // selected.
    EXPECT_EQ(names(manager), QStringList { "three" });
}
