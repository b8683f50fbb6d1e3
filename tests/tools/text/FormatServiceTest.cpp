/*
 * Checks how text is routed to a formatter by language: Swift to the Swift formatter, languages
 * whose indentation has meaning straight back, the others to a script-driven indenter. Results
 * arrive through futures, so the helpers wait for them while the main queue turns. MarkingIndenter
 * puts brackets around what it is given, which makes it visible whether the indenter ran. Text
 * that cannot be formatted comes back unchanged, and a flag tells when the time limit was the
 * cause.
 */
#include "tools/text/FormatService.h"
#include "foundation/Resources.h"
#include "foundation/Scheduler.h"
#include "support/TestSupport.h"
#include "tools/text/IndentService.h"
#include "tools/text/SwiftFormatter.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <thread>

using namespace brindlet;

namespace {

// result() would block on a future that never finishes, so it is called only on a finished one
// that holds a result. Otherwise a marker text makes the comparison fail instead of hanging the
// test.
FormatResult awaitResult(QFuture<FormatResult> future)
{
    EXPECT_TRUE(testsupport::waitUntil([&] { return future.isFinished(); }));
    return future.isFinished() && future.resultCount() > 0 ? future.result()
                                                           : FormatResult { QStringLiteral("<no result>"), false };
}

// For requests that must not run out of time; a test that expects a timeout uses awaitResult().
QString await(QFuture<FormatResult> future)
{
    const FormatResult result = awaitResult(std::move(future));
    EXPECT_FALSE(result.timedOut);
    return result.text;
}

// An indenter whose script marks what it was given, to tell it ran.
class MarkingIndenter {
public:
    // The default script turns "x" into "[    x]": a bracket, the tab string of four spaces, the
    // text, a bracket. Another script can be passed in to act differently.
    explicit MarkingIndenter(const QByteArray& script
        = "var indent = { js: function (text, options) { return '[' + options.tabString + text + ']'; } };")
    {
        QFile file(m_folder.filePath(QStringLiteral("indent.js")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(script);
        // Closed before the path is handed on, so the whole script is on disk when the service
        // reads it.
        file.close();
        service = std::make_unique<IndentService>(file.fileName());
    }
    QTemporaryDir m_folder;
    std::unique_ptr<IndentService> service;
};

const QString swiftSource = QStringLiteral("struct A {\nfunc f() {\nreturn\n}\n}\n");
const QString swiftFormatted = QStringLiteral("struct A {\n    func f() {\n        return\n    }\n}\n");

} // namespace

TEST(FormatServiceTest, SwiftGoesThroughTheSwiftFormatter)
{
    MarkingIndenter indenter;
    FormatService service(indenter.service.get());
    // The indenter is present but would have added brackets, so this result shows that it was
    // passed over.
    EXPECT_EQ(await(service.format(swiftSource, Language::swift)), swiftFormatted);

    // A missing brace or an unclosed string gives the source back as it was, rather than a
    // half-formatted text.
    const QString unbalanced = QStringLiteral("func f() {\nreturn\n");
    EXPECT_EQ(await(service.format(unbalanced, Language::swift)), unbalanced);
    const QString unterminated = QStringLiteral("let s = \"abc\n");
    EXPECT_EQ(await(service.format(unterminated, Language::swift)), unterminated);
}

TEST(FormatServiceTest, EachSwiftRequestGetsItsOwnResult)
{
    FormatService service;
    QList<QFuture<FormatResult>> futures;
    QStringList expected;
    // The requests are all made before the first is awaited. Each source carries its own number,
    // so results that were swapped would show.
    for (int i = 0; i < 20; ++i) {
        const QString source = QStringLiteral("func f%1() {\nlet x = %1\n}\n").arg(i);
        expected.append(*SwiftFormatter::format(source));
        futures.append(service.format(source, Language::swift));
    }
    for (int i = 0; i < futures.size(); ++i) {
        EXPECT_EQ(await(futures[i]), expected[i]);
    }
}

TEST(FormatServiceTest, OtherLanguagesGoThroughTheIndenterOffTheCallersThread)
{
    MarkingIndenter indenter;
    FormatService service(indenter.service.get());
    for (const Language language :
        { Language::json, Language::javascript, Language::c_cpp, Language::css, Language::sql, Language::xml }) {
        // The script defines nothing but a js function, so a marked result shows that these
        // languages all go through it.
        EXPECT_EQ(await(service.format(QStringLiteral("x"), language)), QStringLiteral("[    x]"))
            << language.rawValue().toStdString();
    }
    // A request may also come from another thread than the main one. The join keeps the captured
    // service alive until it is done.
    std::thread worker([&] { EXPECT_EQ(await(service.format(QStringLiteral("y"), Language::json)), "[    y]"); });
    worker.join();
}

TEST(FormatServiceTest, AnIndenterThatRunsOutOfTimeGivesTheTextBackAndSaysSo)
{
    // A script that never ends: the main thread keeps turning while it runs, and once its time
    // limit stops it, the text comes back unchanged.
    MarkingIndenter spinning("var indent = { js: function (text) { for (;;) {} } };");
    ASSERT_EQ(spinning.service->context()->executionTimeLimit(), JSContext::defaultExecutionTimeLimit);
    // A fifth of a second instead of the default, so that the endless script is stopped soon.
    spinning.service->context()->setExecutionTimeLimit(0.2);
    FormatService service(spinning.service.get());
    const QString text = QStringLiteral("{\n\"a\": 1\n}");
    QFuture<FormatResult> future = service.format(text, Language::json);
    // The script never ends by itself: run on this thread, format() would have returned only after
    // the limit, with a finished future.
    EXPECT_FALSE(future.isFinished()) << "the indenter ran on the calling thread";
    bool turned = false;
    // Queued while the script may still be spinning; that it runs shows the main queue is not held
    // up.
    plimsworth::runOnMainQueue([&] { turned = true; });
    EXPECT_TRUE(testsupport::waitUntil([&] { return turned; }));
    EXPECT_EQ(awaitResult(future), (FormatResult { text, true }));

    // The service goes on with the next request.
    MarkingIndenter marking;
    FormatService other(marking.service.get());
    EXPECT_EQ(awaitResult(other.format(QStringLiteral("z"), Language::json)), (FormatResult { "[    z]", false }));
}

TEST(FormatServiceTest, IndentationThatCarriesMeaningIsKept)
{
    MarkingIndenter indenter;
    FormatService service(indenter.service.get());
    const QString text = QStringLiteral("def f():\n    if x:\n        return 1\n");
    for (const char* raw : { "python", "yaml", "markdown", "text", "makefile", "haml", "jade", "slim", "coffee", "sass",
             "stylus", "nim", "haskell", "elm", "fsharp", "ocaml", "plain_text", "diff" }) {
        const std::optional<Language> language = Language::fromRawValue(QString::fromLatin1(raw));
        ASSERT_TRUE(language.has_value()) << raw;
        EXPECT_TRUE(FormatService::keepsIndentation(*language)) << raw;
        // No brackets around the text means the indenter was not called, even though one is there.
        EXPECT_EQ(await(service.format(text, *language)), text) << raw;
    }
    EXPECT_FALSE(FormatService::keepsIndentation(Language::swift));
    EXPECT_FALSE(FormatService::keepsIndentation(Language::json));
}

TEST(FormatServiceTest, RealIndenterAndMissingScript)
{
    // The script that comes with the application, to check real output and not just the routing.
    const IndentService real(plimsworth::Resources::path(QString::fromLatin1(IndentService::resourceName)));
    FormatService service(&real);
    EXPECT_EQ(await(service.format(QStringLiteral("{\n\"a\": [\n1\n]\n}"), Language::json)),
        QStringLiteral("{\n    \"a\": [\n        1\n    ]\n}"));

    QTemporaryDir empty;
    // The folder is empty, so there is no script to load. The text then comes back unchanged, and
    // await() also checks that this is not reported as a timeout.
    IndentService missing(empty.filePath(QStringLiteral("indent.js")));
    FormatService withoutScript(&missing);
    const QString text = QStringLiteral("{\nx\n}");
    for (const Language language : { Language::json, Language::javascript, Language::php }) {
        EXPECT_EQ(await(withoutScript.format(text, language)), text) << language.rawValue().toStdString();
    }
}
