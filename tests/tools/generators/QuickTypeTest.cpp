// The model generation options, the script service against a small stand-in for the library,
// and the bundled quicktype script for every target language.
#include "tools/generators/QuickType.h"
#include "foundation/Resources.h"
#include "foundation/json/Json.h"
#include "tools/generators/QuickTypeJsService.h"
#include "tools/generators/QuickTypeService.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace brindlet;

namespace {

using Protocol = QuickType::SwiftOptions::ImplementProtocol;

TEST(QuickTypeOptionsTest, RendererOptionsTextHoldsEveryRendererAndSwiftOptionInSingleQuotes)
{
    // "just-types" comes from the renderer options and the other two keys from the Swift options,
    // joined in one flat object in this order. The cases change one or two of the values at a
    // time, so a key that took another's value would show.
    const struct {
        bool justTypes;
        bool mutableProperties;
        Protocol protocol;
        const char* text;
    } cases[] = {
        { true, true, Protocol::none, "{'just-types':true,'mutable-properties':true,'protocol':'none'}" },
        { false, true, Protocol::hashable, "{'just-types':false,'mutable-properties':true,'protocol':'hashable'}" },
        { true, false, Protocol::equatable, "{'just-types':true,'mutable-properties':false,'protocol':'equatable'}" },
    };
    for (const auto& c : cases) {
        QuickType::Options options;
        options.rendererOptions.justTypes = c.justTypes;
        options.swift.mutableProperties = c.mutableProperties;
        options.swift.implementProtocol = c.protocol;
        const QString text = options.rendererOptionsText();
        EXPECT_EQ(text, QString::fromLatin1(c.text));
        // Double quotes are ruled out everywhere, not just around the keys, so the whole text can
        // stand between double quotes.
        EXPECT_FALSE(text.contains(QLatin1Char('"')));
        // The language, the type name and optional properties play no part: the Swift keys stay.
        for (const QuickType::Language lang : QuickType::Language::allCases()) {
            QuickType::Options other = options;
            other.lang = lang;
            // Holds both kinds of quote, so a type name that leaked into the text would break the
            // comparison at once.
            other.typeName = QStringLiteral("It's \"odd\"");
            other.allPropertiesOptional = true;
            EXPECT_EQ(other.rendererOptionsText(), text) << qPrintable(lang.rawValue());
        }
    }
}

TEST(QuickTypeOptionsTest, EnumerationsKeepTheirOrderRawValuesTitlesAndEditorLanguages)
{
    const struct {
        QuickType::Language lang;
        const char* raw;
        const char* title;
        Language editor;
    } languages[] = {
        { QuickType::Language::swift, "swift", "Swift", Language::swift },
        { QuickType::Language::java, "java", "Java", Language::java },
        { QuickType::Language::cpp, "cpp", "C++", Language::c_cpp },
        { QuickType::Language::objc, "objc", "Objective C", Language::objectivec },
        { QuickType::Language::ts, "ts", "Typescript", Language::tsx },
        { QuickType::Language::kotlin, "kotlin", "Kotlin", Language::kotlin },
    };
    ASSERT_EQ(QuickType::Language::allCases().size(), 6);
    int index = 0;
    for (const auto& c : languages) {
        // The table is in the order of allCases(), so a language moved or added there has to be
        // moved or added here too.
        EXPECT_EQ(QuickType::Language::allCases().at(index++), c.lang);
        EXPECT_EQ(c.lang.rawValue(), QString::fromLatin1(c.raw));
        EXPECT_EQ(c.lang.title(), QString::fromUtf8(c.title));
        EXPECT_EQ(c.lang.editorLanguage(), c.editor) << c.raw;
        EXPECT_EQ(QuickType::Language::fromRawValue(QString::fromLatin1(c.raw)), c.lang);
    }
    // Raw values match exactly: a capital letter, the longer name, the title in lower case, an
    // empty text and a leading space are all refused.
    for (const char* refused : { "Swift", "typescript", "c++", "", " swift" }) {
        EXPECT_FALSE(QuickType::Language::fromRawValue(QString::fromLatin1(refused)).has_value()) << refused;
    }
    EXPECT_EQ(Protocol::allCases(), (QList<Protocol> { Protocol::none, Protocol::hashable, Protocol::equatable }));
    EXPECT_EQ(Protocol::fromRawValue(u"hashable"), Protocol::hashable);
    EXPECT_FALSE(Protocol::fromRawValue(u"Hashable").has_value());
    // The enumerator alone has no methods, so it is wrapped in a Protocol first. The Source checks
    // below do the same.
    EXPECT_EQ(Protocol(Protocol::equatable).title(), QStringLiteral("Equatable"));
    EXPECT_EQ(QuickType::Source(QuickType::Source::json).rawValue(), QStringLiteral("JSON"));
    EXPECT_EQ(QuickType::Source(QuickType::Source::json).editorLanguage(), Language::json);
}

TEST(QuickTypeOptionsTest, OptionsEncodeWithTheirFieldNamesAndRawValues)
{
    QuickType::Options options;
    options.lang = QuickType::Language::ts;
    options.typeName = QStringLiteral("Root");
    const QJsonObject json = plimsworth::Json::toJson(options).toObject();
    EXPECT_EQ(json.value(QStringLiteral("source")).toString(), QStringLiteral("JSON"));
    EXPECT_EQ(json.value(QStringLiteral("lang")).toString(), QStringLiteral("ts"));
    EXPECT_EQ(json.value(QStringLiteral("typeName")).toString(), QStringLiteral("Root"));
    // A missing key gives an undefined value, which equals neither true nor false, so these
    // comparisons also prove that the key is there.
    EXPECT_EQ(json.value(QStringLiteral("rendererOptions")).toObject().value(QStringLiteral("just-types")), true);
    EXPECT_EQ(json.value(QStringLiteral("allPropertiesOptional")), false);
    EXPECT_EQ(json.value(QStringLiteral("swift")).toObject().value(QStringLiteral("protocol")).toString(),
        QStringLiteral("none"));
}

TEST(QuickTypeOptionsTest, JsonFormKeepsTheFieldOrder)
{
    QuickType::Options options;
    options.lang = QuickType::Language::kotlin;
    options.typeName = QStringLiteral("Root \"quoted\"");
    options.allPropertiesOptional = true;
    options.swift.implementProtocol = QuickType::SwiftOptions::ImplementProtocol::hashable;
    // Compared as raw bytes because QJsonObject sorts its keys and would hide a changed order.
    // Only the language, name, optional flag and protocol were set, so the two true values inside
    // "rendererOptions" and "swift" are the defaults. The quotes in the name must come out
    // escaped.
    EXPECT_EQ(options.jsonText(),
        QByteArray(R"({"source":"JSON","lang":"kotlin","typeName":"Root \"quoted\"",)"
                   R"("rendererOptions":{"just-types":true},"allPropertiesOptional":true,)"
                   R"("swift":{"mutable-properties":true,"protocol":"hashable"}})"));
    // The same members as the encoder writes.
    EXPECT_EQ(plimsworth::Json::parse(options.jsonText()), plimsworth::Json::toJson(options));
}

// A stand-in for the library: records what it is given and answers with lines that echo it.
// A sample "throw" makes addSourceSync throw, a sample "reject" makes the promise reject.
const char fakeLibrary[] = R"JS(
window.jsonInputForTargetLanguage = function (lang) {
    return {
        lang: lang,
        addSourceSync: function (source) {
            if (source.samples[0] === 'throw') { throw new Error('bad sample'); }
            this.source = source;
        }
    };
};
window.InputData = function () {
    this.addInput = function (input) { this.input = input; };
};
window.quicktype = function (options) {
    const source = options.inputData.input.source;
    if (source.samples[0] === 'reject') { return Promise.reject(new Error('refused')); }
    return Promise.resolve({ lines: [
        '// generated', '//', '', '',
        'lang=' + options.lang + ' input=' + options.inputData.input.lang,
        'options=' + JSON.stringify(options.rendererOptions) + ' optional=' + options.allPropertiesOptional,
        '  // indented comment stays',
        '',
        'name=' + source.name,
        'sample=' + source.samples[0] + ' count=' + source.samples.length,
        '', '  ', '' ] });
};
)JS";

// Runs the services against a script that the test writes itself, so the answers are known exactly
// and the real library need not be loaded.
class FakeLibrary : public ::testing::Test {
protected:
    // Uses the same file name each time, so a second call in one test replaces the first script.
    // The file is closed when the function returns, which puts the script on disk before a service
    // reads it.
    QString write(const QByteArray& script)
    {
        QFile file(m_folder.filePath(QStringLiteral("quicktype.js")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(script);
        return file.fileName();
    }
    QString missing() const { return m_folder.filePath(QStringLiteral("missing.js")); }

    // Lists rather than single texts, so that a callback that runs twice, or both callbacks
    // running, can be seen.
    struct Outcome {
        QStringList successes;
        QStringList failures;
        std::string printed;
    };
    // The callbacks write into a local object, so this relies on generate() answering before it
    // returns. An answer that came later would be missing from the result and would write through
    // a dangling reference.
    static Outcome run(const QuickTypeService& service, const QString& input, const QuickType::Options& options)
    {
        Outcome outcome;
        // GoogleTest allows one capture of stdout at a time, so a caller has to end its own before
        // calling this.
        testing::internal::CaptureStdout();
        service.generate(
            input, options, [&](const QString& code) { outcome.successes << code; },
            [&](const QString& error) { outcome.failures << error; });
        outcome.printed = testing::internal::GetCapturedStdout();
        return outcome;
    }

private:
    QTemporaryDir m_folder;
};

TEST_F(FakeLibrary, SuccessDropsCommentLinesTrimsTheEndsAndPassesTheOptions)
{
    QuickTypeJsService scripts(write(fakeLibrary));
    const QuickTypeService service(scripts);
    QuickType::Options options;
    options.lang = QuickType::Language::kotlin;
    options.typeName = QStringLiteral("Person");
    options.allPropertiesOptional = true;
    options.swift.implementProtocol = Protocol::hashable;

    // The language is set to Kotlin, yet the Swift keys are expected in the echo, as they are
    // passed on for every language.
    const Outcome outcome = run(service, QStringLiteral("{\"a\":1}"), options);
    EXPECT_EQ(outcome.printed, "");
    EXPECT_TRUE(outcome.failures.isEmpty());
    ASSERT_EQ(outcome.successes.size(), 1);
    // Of the thirteen lines the library gives, the two that begin with "//" go, and so do the
    // blank ones at both ends. The indented comment stays because its line begins with spaces, and
    // the blank line in the middle stays too. "lang" echoes the options and "input" the argument
    // for the input, so each of the two has to receive the language.
    EXPECT_EQ(outcome.successes.constFirst(),
        QStringLiteral("lang=kotlin input=kotlin\n"
                       "options={\"just-types\":true,\"mutable-properties\":true,\"protocol\":\"hashable\"} "
                       "optional=true\n"
                       "  // indented comment stays\n"
                       "\n"
                       "name=Person\n"
                       "sample={\"a\":1} count=1"));
}

TEST_F(FakeLibrary, TextsReachTheLibraryVerbatimAsArguments)
{
    QuickTypeJsService scripts(write(fakeLibrary));
    const QuickTypeService service(scripts);
    // Quotes of both kinds, a backslash, a closing bracket, line breaks including U+2028 and an
    // end tag: pasted into script source, these could end a literal early or run as code. They
    // have to come back unchanged as both sample and type name.
    const QString tricky = QStringLiteral("It's \"x\" \\ '); throw 1; ('\nline two </script>\u2028end");
    QuickType::Options options;
    options.typeName = tricky;
    const Outcome outcome = run(service, tricky, options);
    EXPECT_EQ(outcome.printed, "");
    ASSERT_EQ(outcome.successes.size(), 1);
    EXPECT_TRUE(outcome.successes.constFirst().contains(QStringLiteral("name=") + tricky));
    EXPECT_TRUE(
        outcome.successes.constFirst().contains(QStringLiteral("sample=") + tricky + QStringLiteral(" count=1")));
    // Neither text is part of the script that is evaluated.
    EXPECT_FALSE(QuickTypeService::generateJsonScript(options).contains(QStringLiteral("It's")));
}

TEST_F(FakeLibrary, RefusedSamplesReachOnlyTheFailureCallback)
{
    QuickTypeJsService scripts(write(fakeLibrary));
    const QuickTypeService service(scripts);
    // The two samples fail in different ways: "reject" through the promise that the library
    // returns, "throw" through an exception raised while the source is added, before there is a
    // promise. Both must arrive as the error's text.
    const struct {
        const char* sample;
        const char* error;
    } cases[] = {
        { "reject", "Error: refused" },
        { "throw", "Error: bad sample" },
    };
    for (const auto& c : cases) {
        const Outcome outcome = run(service, QString::fromLatin1(c.sample), QuickType::Options());
        EXPECT_TRUE(outcome.successes.isEmpty()) << c.sample;
        // Comparing the whole list also proves that the failure callback ran just once.
        EXPECT_EQ(outcome.failures, QStringList { QString::fromLatin1(c.error) }) << c.sample;
        EXPECT_EQ(outcome.printed, "") << c.sample;
    }
}

TEST_F(FakeLibrary, EachCallAnswersOnlyItsOwnCallbacks)
{
    QuickTypeJsService scripts(write(fakeLibrary));
    const QuickTypeService service(scripts);
    QStringList first;
    QStringList second;
    // Both calls go through one script context, and the lists are checked only after the second.
    // An answer sent to the wrong call, or sent again to the first, would change the size of a
    // list.
    service.generate(
        QStringLiteral("one"), QuickType::Options(), [&](const QString& code) { first << code; },
        [&](const QString& error) { first << error; });
    service.generate(
        QStringLiteral("two"), QuickType::Options(), [&](const QString& code) { second << code; },
        [&](const QString& error) { second << error; });
    ASSERT_EQ(first.size(), 1);
    EXPECT_TRUE(first.constFirst().endsWith(QStringLiteral("sample=one count=1")));
    ASSERT_EQ(second.size(), 1);
    EXPECT_TRUE(second.constFirst().endsWith(QStringLiteral("sample=two count=1")));
}

TEST_F(FakeLibrary, WithoutTheLibraryEveryGenerationPrintsOneExceptionLineAndAnswersNothing)
{
    // Two ways to be without the library: no file at all, and a file that throws before it defines
    // anything.
    for (const QString& path : { missing(), write("throw new Error('broken at load');") }) {
        // The capture surrounds the constructor because the script is loaded there. It ends before
        // run() starts a capture of its own.
        testing::internal::CaptureStdout();
        QuickTypeJsService scripts(path);
        const std::string atLoad = testing::internal::GetCapturedStdout();
        const QuickTypeService service(scripts);
        // Twice, so that the first failure neither silences the second nor adds to its output.
        for (int generation = 0; generation < 2; ++generation) {
            const Outcome outcome = run(service, QStringLiteral("{}"), QuickType::Options());
            EXPECT_TRUE(outcome.successes.isEmpty());
            EXPECT_TRUE(outcome.failures.isEmpty());
            EXPECT_EQ(std::count(outcome.printed.begin(), outcome.printed.end(), '\n'), 1) << outcome.printed;
            // Searching backwards from position 0 can match only at the start, so this asks
            // whether the output begins with that text. The error is a TypeError because the
            // function being called was never defined. Such an exception is printed and reaches
            // neither callback, unlike a refused sample.
            EXPECT_EQ(outcome.printed.rfind("JS Exception: TypeError", 0), 0u) << outcome.printed;
        }
        // A script that throws while it loads reports that once, when the context is made.
        EXPECT_EQ(atLoad.empty(), path == missing()) << atLoad;
    }
}

TEST_F(FakeLibrary, ARunStoppedByTheTimeLimitIsAFailure)
{
    // Loading only defines the function. The endless loop starts when a generation calls it, so
    // the limit can still be set after the constructor.
    QuickTypeJsService scripts(write("window.jsonInputForTargetLanguage = function () { for (;;) {} };"));
    // Without a time limit the loop would never return, so the test stops here rather than hang.
    ASSERT_TRUE(JSContext::supportsExecutionTimeLimit());
    scripts.context()->setExecutionTimeLimit(0.05);
    const QuickTypeService service(scripts);
    const Outcome outcome = run(service, QStringLiteral("{}"), QuickType::Options());
    EXPECT_TRUE(outcome.successes.isEmpty());
    // A run that is cut off has to answer the failure callback, or the caller would wait for a
    // result that never comes.
    EXPECT_EQ(outcome.failures.size(), 1);
}

TEST_F(FakeLibrary, ARunStoppedByTheMemoryLimitIsAFailureThatSaysSo)
{
    // The arrays stay reachable through "kept", so garbage collection cannot free them and memory
    // grows until the limit is met.
    QuickTypeJsService scripts(write("window.jsonInputForTargetLanguage = function () { const kept = []; "
                                     "for (;;) kept.push(new Array(1000).fill(1)); };"));
    ASSERT_TRUE(JSContext::supportsExecutionTimeLimit());
    // 64 * 1024 * 1024 is 67,108,864 bytes, the 64 MB that the message below names. A different
    // limit here needs a different number there.
    scripts.context()->setMemoryLimit(64 * 1024 * 1024);
    const QuickTypeService service(scripts);
    const Outcome outcome = run(service, QStringLiteral("{}"), QuickType::Options());
    EXPECT_TRUE(outcome.successes.isEmpty());
    ASSERT_EQ(outcome.failures.size(), 1);
    EXPECT_EQ(outcome.failures.constFirst(),
        QStringLiteral("The generation needed more than 64 MB of memory and was stopped."));
}

// The bundled library: one shared context for all the languages (loading it is the slow part).
TEST(QuickTypeLibraryTest, GeneratesEachLanguageAndRefusesWhatIsNotJson)
{
    const QString path = plimsworth::Resources::path(QString::fromLatin1(QuickTypeJsService::resourceName));
    // Without the resource there is nothing to load, and every check below would fail for that one
    // reason.
    ASSERT_FALSE(path.isEmpty());
    QuickTypeJsService scripts(path);
    const QuickTypeService service(scripts);
    // The nested "owner" object makes the library generate a second type, which is why "Owner" is
    // looked for in every language below.
    const QString sample = QStringLiteral(R"({"id": 7, "title": "Fox", "tags": ["a", "b"], "owner": {"name": "x"}})");
    for (const QuickType::Language lang : QuickType::Language::allCases()) {
        QuickType::Options options;
        options.lang = lang;
        options.typeName = QStringLiteral("Snippet");
        QStringList successes;
        QStringList failures;
        testing::internal::CaptureStdout();
        service.generate(
            sample, options, [&](const QString& code) { successes << code; },
            [&](const QString& error) { failures << error; });
        // An exception in the script would be printed and not answered, so empty output is checked
        // apart from the failures.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << qPrintable(lang.rawValue());
        EXPECT_TRUE(failures.isEmpty()) << qPrintable(lang.rawValue()) << qPrintable(failures.join('\n'));
        // Stops here if there is no answer, as constFirst() needs a list that is not empty.
        ASSERT_EQ(successes.size(), 1) << qPrintable(lang.rawValue());
        const QString code = successes.constFirst();
        EXPECT_TRUE(code.contains(QStringLiteral("Snippet"))) << qPrintable(code);
        EXPECT_TRUE(code.contains(QStringLiteral("Owner"))) << qPrintable(code);
        EXPECT_EQ(code, code.trimmed());
        for (const QString& line : code.split(QLatin1Char('\n'))) {
            EXPECT_FALSE(line.startsWith(QLatin1String("//"))) << qPrintable(lang.rawValue());
        }
    }

    // The language is not set, so this also shows that Swift is the default. Properties that are
    // not mutable come out as "let", and the protocol follows the type name.
    QuickType::Options swift;
    swift.typeName = QStringLiteral("Snippet");
    swift.swift.mutableProperties = false;
    swift.swift.implementProtocol = Protocol::hashable;
    QString code;
    service.generate(
        sample, swift, [&](const QString& text) { code = text; }, nullptr);
    EXPECT_TRUE(code.contains(QStringLiteral("struct Snippet: Hashable"))) << qPrintable(code);
    EXPECT_TRUE(code.contains(QStringLiteral("let title: String"))) << qPrintable(code);

    QStringList successes;
    QStringList failures;
    // Runs in the context that has already served all the generations above, so a refusal has to
    // work after successes too.
    service.generate(
        QStringLiteral("not json"), QuickType::Options(), [&](const QString& text) { successes << text; },
        [&](const QString& error) { failures << error; });
    EXPECT_TRUE(successes.isEmpty());
    ASSERT_EQ(failures.size(), 1);
    // Only the word is looked for, since the rest of the message is the library's own wording.
    EXPECT_TRUE(failures.constFirst().contains(QStringLiteral("JSON"))) << qPrintable(failures.constFirst());
}

} // namespace
