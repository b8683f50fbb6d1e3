// The Generate Model tool's manager against a small stand-in for the quicktype library.
#include "tools/generators/ToolGenerateModel.h"
#include "foundation/Resources.h"
#include "script/JSContext.h"
#include "tools/framework/ToolIOManager.h"
#include "tools/generators/QuickTypeJsService.h"
#include "tools/generators/QuickTypeService.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMutex>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

using namespace brindlet;

namespace {

// Answers a JSON object with "type <name>" and the sample's keys; refuses anything else. The
// fixture's natives tell which samples it was given and hold a sample named "slow" until released.
const char fakeLibrary[] = R"JS(
window.jsonInputForTargetLanguage = function (lang) {
    return { addSourceSync: function (source) { this.name = source.name; this.value = JSON.parse(source.samples[0]); } };
};
window.InputData = function () { this.addInput = function (input) { this.input = input; }; };
window.quicktype = function (options) {
    const input = options.inputData.input;
    if (typeof ran === 'function') { ran(input.name); }
    if (input.name === 'slow' && typeof waitForRelease === 'function') { waitForRelease(); }
    if (input.name === 'endless') { for (;;) {} }
    if (input.name === 'unsettled') { return new Promise(function () {}); }
    if (input.name === 'commentsOnly') { return Promise.resolve({ lines: ['// header', '', '// footer'] }); }
    return Promise.resolve({ lines: ['// header', options.lang + ' type ' + input.name + ' ' + Object.keys(input.value).join(',')] });
};
)JS";

// Handles events while it waits, since answers are delivered on the main thread. Gives false after
// 30 seconds, which callers assert on, so a lost answer ends the test instead of hanging it.
bool finish(const QFuture<void>& future)
{
    return testsupport::waitUntil([&] { return future.isFinished(); }, 30000);
}

// Builds the whole chain from the script up to the manager, so a generation takes its normal way
// through both services and only the library is replaced. The type name set by a test chooses how
// the script behaves. The script runs on a worker, so whatever it shares with the test is guarded
// by a mutex or a semaphore.
class GenerateModelManager : public ::testing::Test {
protected:
    GenerateModelManager()
    {
        QFile file(m_folder.filePath(QStringLiteral("quicktype.js")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(fakeLibrary);
        // Flushes the script to disk before the service is given its path.
        file.close();
        m_scripts = std::make_unique<QuickTypeJsService>(file.fileName());
        // In place before the first generation. The script looks for both functions on each run
        // and would go on without them, leaving nothing recorded and nothing held.
        addNatives(*m_scripts->context());
        m_service = std::make_unique<QuickTypeService>(*m_scripts);
        manager = std::make_unique<ToolGenerateModelManager>(m_service.get());
    }

    // "ran" notes each type name generated for and whether that ran on the main thread;
    // "waitForRelease" holds the script until the test releases it.
    void addNatives(JSContext& context)
    {
        // Taken here, on the thread that builds the fixture; inside the function below,
        // currentThread() is whichever thread runs the script.
        QThread* const mainThread = QThread::currentThread();
        context.setGlobal(QStringLiteral("ran"),
            context.newFunction(QStringLiteral("ran"), [this, mainThread](const QList<JSValue>& arguments) {
                const QMutexLocker lock(&m_mutex);
                // A run on the worker is noted as "slow", one on the main thread as "slow on
                // main", so comparing the plain names also checks the thread.
                m_ran.append(arguments.value(0).toString().value_or(QString())
                    + (QThread::currentThread() == mainThread ? QStringLiteral(" on main") : QString()));
                return JSValue();
            }));
        context.setGlobal(QStringLiteral("waitForRelease"),
            context.newFunction(QStringLiteral("waitForRelease"), [this](const QList<JSValue>&) {
                // Gives up after 20 seconds, sooner than finish() does, so a test that fails
                // before releasing does not leave the worker held for good.
                release.tryAcquire(1, 20000);
                return JSValue();
            }));
    }

    // Returns a copy made under the lock, as the worker may append at any moment.
    QStringList ran()
    {
        const QMutexLocker lock(&m_mutex);
        return m_ran;
    }

    // Only prepares the manager; the caller still has to call generate(). The options are copied,
    // changed and set as a whole, so the language and the other choices stay as they were. The
    // default sample has the single key "k", which ends the expected outputs.
    void generateFor(const QString& typeName, const QString& input = QStringLiteral(R"({"k": 1})"))
    {
        QuickType::Options options = manager->options();
        options.typeName = typeName;
        manager->setOptions(options);
        manager->setInput(input);
    }

    // This and the next two members are used by the script's functions, so they come before the
    // services and are destroyed after them.
    QSemaphore release;
    QMutex m_mutex;
    QStringList m_ran;
    QTemporaryDir m_folder;
    std::unique_ptr<QuickTypeJsService> m_scripts;
    std::unique_ptr<QuickTypeService> m_service;
    // Last, so that it goes before the service it points to.
    std::unique_ptr<ToolGenerateModelManager> manager;
};

TEST_F(GenerateModelManager, StartsWithTheToolsInitialOptions)
{
    // The reference outlives the temporary tool because the manager is the shared one. For the
    // same reason these values hold only while nothing else in the process has changed them.
    const QuickType::Options& options = ToolGenerateModel().manager().options();
    EXPECT_EQ(options.source, QuickType::Source::json);
    EXPECT_EQ(options.lang, QuickType::Language::swift);
    EXPECT_TRUE(options.typeName.isEmpty());
    EXPECT_TRUE(options.rendererOptions.justTypes);
    EXPECT_FALSE(options.allPropertiesOptional);
    EXPECT_TRUE(options.swift.mutableProperties);
    EXPECT_EQ(options.swift.implementProtocol, QuickType::SwiftOptions::ImplementProtocol::none);
    EXPECT_EQ(&ToolGenerateModel().manager(), &ToolGenerateModelManager::shared());
}

TEST_F(GenerateModelManager, OutputIsWrittenOnTheMainQueueOnlyWhenGenerateIsPressed)
{
    QSignalSpy outputs(manager.get(), &ToolGenerateModelManager::outputChanged);
    manager->setInput(QStringLiteral(R"({"id": 1, "name": "x"})"));
    QuickType::Options options = manager->options();
    options.typeName = QStringLiteral("Item");
    options.lang = QuickType::Language::kotlin;
    manager->setOptions(options);
    // Gives a generation started by mistake the chance to deliver its output before the count is
    // read.
    testsupport::drainMainQueue();
    EXPECT_EQ(outputs.count(), 0); // editing never generates

    const QFuture<void> generation = manager->generate();
    // The answer has to be delivered on this thread, which handles no events until finish(), so
    // the check does not depend on how fast the script is.
    EXPECT_TRUE(manager->output().isEmpty()); // not while the script runs
    ASSERT_TRUE(finish(generation));
    // The script returns the line "// header" and then "kotlin type Item id,name"; the comment
    // line is dropped.
    EXPECT_EQ(manager->output(), QStringLiteral("kotlin type Item id,name"));
    EXPECT_EQ(manager->input(), QStringLiteral(R"({"id": 1, "name": "x"})"));
}

TEST_F(GenerateModelManager, ARefusedSampleShowsTheErrorAndTheNextSuccessReplacesIt)
{
    manager->setInput(QStringLiteral(R"({"a": 1})"));
    ASSERT_TRUE(finish(manager->generate()));
    // Two spaces, because the type name between them is empty.
    ASSERT_EQ(manager->output(), QStringLiteral("swift type  a"));

    // The script passes the sample to JSON.parse, which throws a SyntaxError for this text.
    manager->setInput(QStringLiteral("not json"));
    testing::internal::CaptureStdout();
    // The result is kept and asserted later: a failed assertion here would leave the test with the
    // output still captured.
    const bool refused = finish(manager->generate());
    const std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(refused);
    EXPECT_TRUE(manager->output().startsWith(QStringLiteral("SyntaxError"))) << qPrintable(manager->output());
    EXPECT_EQ(printed, manager->output().toStdString() + "\n");
    EXPECT_EQ(manager->input(), QStringLiteral("not json"));

    manager->setInput(QStringLiteral(R"({"b": 2})"));
    ASSERT_TRUE(finish(manager->generate()));
    EXPECT_EQ(manager->output(), QStringLiteral("swift type  b"));
}

TEST_F(GenerateModelManager, GeneratesOffTheMainThreadAndWritesOnlyTheNewestAnswer)
{
    QList<bool> working;
    QObject::connect(manager.get(), &ToolGenerateModelManager::workingChanged, [&](bool on) { working.append(on); });
    generateFor(QStringLiteral("first"));
    ASSERT_TRUE(finish(manager->generate()));
    EXPECT_EQ(manager->output(), QStringLiteral("swift type first k"));
    EXPECT_EQ(working, (QList<bool> { true, false }));
    // Cleared so that the three overlapping requests below are counted on their own.
    working.clear();

    // A slow generation holds the worker, not the window: two more are asked for meanwhile.
    generateFor(QStringLiteral("slow"));
    const QFuture<void> slow = manager->generate();
    // The script must be running before the next requests are made. Otherwise "slow" itself could
    // be overtaken before its turn and never run.
    ASSERT_TRUE(testsupport::waitUntil([&] { return ran().contains(QStringLiteral("slow")); }));
    generateFor(QStringLiteral("overtaken"));
    const QFuture<void> overtaken = manager->generate();
    generateFor(QStringLiteral("newest"));
    const QFuture<void> newest = manager->generate();
    EXPECT_TRUE(manager->isWorking());

    QStringList shown;
    // Connected only now, so the list holds just what is written after the release. The answer for
    // "slow" arrives first but is already out of date, so it must not show up.
    QObject::connect(
        manager.get(), &ToolGenerateModelManager::outputChanged, [&](const QString& text) { shown.append(text); });
    release.release();
    ASSERT_TRUE(finish(slow));
    // An overtaken request still finishes its future, so nobody waiting on it is left hanging.
    ASSERT_TRUE(finish(overtaken));
    ASSERT_TRUE(finish(newest));
    EXPECT_EQ(shown, QStringList { QStringLiteral("swift type newest k") });
    EXPECT_FALSE(manager->isWorking());
    // The flag stays up across all three requests: on with the first, off with the last, with no
    // flicker between.
    EXPECT_EQ(working, (QList<bool> { true, false }));
    // None ran on the main thread, and the one overtaken before its turn never ran.
    EXPECT_EQ(ran(), (QStringList { QStringLiteral("first"), QStringLiteral("slow"), QStringLiteral("newest") }));
}

TEST_F(GenerateModelManager, AnOversizeSampleOrAStoppedRunEndsWithAMessage)
{
    const QString tooLong = ToolIOManager::tooLongMessage(ToolGenerateModelManager::maximumInputSize);
    EXPECT_EQ(tooLong, QStringLiteral("The input is too long: this tool takes at most 10,000,000 characters."));

    // A sample of exactly the limit is generated from.
    const QString atLimit = QStringLiteral(R"({"k": ")")
        + QString(ToolGenerateModelManager::maximumInputSize - 9, QLatin1Char('x')) + QStringLiteral(R"("})");
    // The opening part has 7 characters and the closing one 2, hence the 9: 9,999,991 times x plus
    // 9 makes 10,000,000.
    ASSERT_EQ(atLimit.size(), ToolGenerateModelManager::maximumInputSize);
    generateFor(QStringLiteral("atLimit"), atLimit);
    ASSERT_TRUE(finish(manager->generate()));
    EXPECT_EQ(manager->output(), QStringLiteral("swift type atLimit k"));

    // One more unit is refused at once, without running the script, and overtakes a generation
    // still running.
    generateFor(QStringLiteral("slow"));
    const QFuture<void> slow = manager->generate();
    ASSERT_TRUE(testsupport::waitUntil([&] { return ran().contains(QStringLiteral("slow")); }));
    // A space after the closing brace is still valid JSON, so the length alone, now 10,000,001, is
    // the reason for the refusal.
    generateFor(QStringLiteral("over"), atLimit + QLatin1Char(' '));
    const QFuture<void> refused = manager->generate();
    // Finished on return, with the message already written: a refusal needs neither the worker nor
    // a turn of the event loop.
    EXPECT_TRUE(refused.isFinished());
    EXPECT_EQ(manager->output(), tooLong);
    EXPECT_FALSE(manager->isWorking());
    release.release();
    ASSERT_TRUE(finish(slow));
    // The late answer for "slow" must not replace the message of the newer request.
    EXPECT_EQ(manager->output(), tooLong);
    EXPECT_EQ(ran(), (QStringList { QStringLiteral("atLimit"), QStringLiteral("slow") }));

    // A generation that cannot finish is stopped by the time limit and says so.
    ASSERT_TRUE(JSContext::supportsExecutionTimeLimit());
    // Lowered only after the slow run, which waits for the test and could itself last longer than
    // 0.1 s. The context belongs to this fixture, so other tests keep their limit.
    m_scripts->context()->setExecutionTimeLimit(0.1);
    generateFor(QStringLiteral("endless"));
    testing::internal::CaptureStdout();
    const bool stopped = finish(manager->generate());
    const std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(stopped);
    EXPECT_EQ(manager->output(), QStringLiteral("The generation ran longer than 0.1 s and was stopped."));
    // After the engine's own line about the stopped script.
    EXPECT_TRUE(QString::fromStdString(printed).endsWith(manager->output() + QLatin1Char('\n'))) << printed;
    EXPECT_FALSE(manager->isWorking());
}

TEST_F(GenerateModelManager, NoCodeFromTheLibrarySaysSoInsteadOfLeavingTheLastOutput)
{
    // Puts real code into the output first, so that an answer which writes nothing would leave it
    // there to be noticed.
    generateFor(QStringLiteral("first"));
    ASSERT_TRUE(finish(manager->generate()));
    ASSERT_EQ(manager->output(), QStringLiteral("swift type first k"));
    // A promise that never settles (no answer at all), and code that is nothing but comments.
    for (const char* name : { "unsettled", "commentsOnly" }) {
        // The name picks the branch of the script. For "unsettled" the promise is never resolved,
        // and the generation has to end all the same; for "commentsOnly" the lines are two
        // comments and a blank one, which leave no code.
        generateFor(QString::fromLatin1(name));
        ASSERT_TRUE(finish(manager->generate())) << name;
        EXPECT_EQ(manager->output(), QStringLiteral("The generator gave no code for this sample.")) << name;
        EXPECT_FALSE(manager->isWorking()) << name;
    }
}

// The bundled library with a flat sample of a thousand keys: the output is never left empty.
TEST(GenerateModelLibrary, AWideSampleGivesCodeOrSaysWhyNot)
{
    // Scripts, service and manager each use the one before, so this order also takes them down
    // safely from the last to the first.
    QuickTypeJsService scripts(plimsworth::Resources::path(QString::fromLatin1(QuickTypeJsService::resourceName)));
    const QuickTypeService service(scripts);
    ToolGenerateModelManager manager(&service);
    QStringList members;
    for (int i = 0; i < 1000; ++i) {
        // arg() replaces both places with the same number: 7 gives "key7": 7.
        members.append(QStringLiteral("\"key%1\": %1").arg(i));
    }
    manager.setInput(QLatin1Char('{') + members.join(QStringLiteral(", ")) + QLatin1Char('}'));
    testing::internal::CaptureStdout();
    const bool finished = finish(manager.generate());
    const std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(finished);
    // Code and an error message both pass; only silence fails. What was printed is added to help
    // explain a failure.
    EXPECT_FALSE(manager.output().isEmpty()) << printed;
}

TEST_F(GenerateModelManager, PaneOptionsFollowTheUsersEditorAndTheTargetLanguage)
{
    Option user;
    user.fontSize = 21;
    user.wraps = false;
    // Differs from both panes' expected languages, so it would show if the user's own choice were
    // not replaced.
    user.language = Language::python;
    QuickType::Options options;
    // Goes through the list of target languages itself, so one added later is checked without a
    // change here.
    for (const QuickType::Language lang : QuickType::Language::allCases()) {
        options.lang = lang;
        const Option input = ToolGenerateModel::inputOption(options, user);
        const Option output = ToolGenerateModel::outputOption(options, user);
        EXPECT_EQ(input.language, Language::json);
        // The input is JSON whatever the target language; only the output pane follows it. Font
        // size and wrapping come from the user's settings.
        EXPECT_EQ(output.language, lang.editorLanguage());
        EXPECT_EQ(output.fontSize, 21);
        EXPECT_FALSE(output.wraps);
        EXPECT_EQ(input.fontSize, 21);
    }
}

} // namespace
