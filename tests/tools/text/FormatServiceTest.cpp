#include "tools/text/FormatService.h"
#include "foundation/Resources.h"
#include "support/TestSupport.h"
#include "tools/text/IndentService.h"
#include "tools/text/SwiftFormatter.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <thread>

using namespace brindlet;

namespace {

QString await(QFuture<QString> future)
{
    EXPECT_TRUE(testsupport::waitUntil([&] { return future.isFinished(); }));
    return future.isFinished() && future.resultCount() > 0 ? future.result() : QStringLiteral("<no result>");
}

// An indenter whose script marks what it was given, to tell it ran.
class MarkingIndenter {
public:
    MarkingIndenter()
    {
        QFile file(m_folder.filePath(QStringLiteral("indent.js")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("var indent = { js: function (text, options) { return '[' + options.tabString + text + ']'; } };");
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
    EXPECT_EQ(await(service.format(swiftSource, Language::swift)), swiftFormatted);

    const QString unbalanced = QStringLiteral("func f() {\nreturn\n");
    EXPECT_EQ(await(service.format(unbalanced, Language::swift)), unbalanced);
    const QString unterminated = QStringLiteral("let s = \"abc\n");
    EXPECT_EQ(await(service.format(unterminated, Language::swift)), unterminated);
}

TEST(FormatServiceTest, EachSwiftRequestGetsItsOwnResult)
{
    FormatService service;
    QList<QFuture<QString>> futures;
    QStringList expected;
    for (int i = 0; i < 20; ++i) {
        const QString source = QStringLiteral("func f%1() {\nlet x = %1\n}\n").arg(i);
        expected.append(*SwiftFormatter::format(source));
        futures.append(service.format(source, Language::swift));
    }
    for (int i = 0; i < futures.size(); ++i) {
        EXPECT_EQ(await(futures[i]), expected[i]);
    }
}

TEST(FormatServiceTest, OtherLanguagesGoThroughTheIndenterOnTheMainThread)
{
    MarkingIndenter indenter;
    FormatService service(indenter.service.get());
    for (const Language language :
        { Language::json, Language::javascript, Language::c_cpp, Language::css, Language::sql, Language::xml }) {
        QFuture<QString> future = service.format(QStringLiteral("x"), language);
        ASSERT_TRUE(future.isFinished()) << "ready at once on the main thread: " << language.rawValue().toStdString();
        EXPECT_EQ(future.result(), QStringLiteral("[    x]")) << language.rawValue().toStdString();
    }

    // From another thread the indenter still runs on the main thread, on a later turn of its loop.
    QFuture<QString> fromWorker;
    std::thread worker([&] { fromWorker = service.format(QStringLiteral("y"), Language::json); });
    worker.join();
    EXPECT_FALSE(fromWorker.isFinished());
    EXPECT_EQ(await(fromWorker), QStringLiteral("[    y]"));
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
        EXPECT_EQ(await(service.format(text, *language)), text) << raw;
    }
    EXPECT_FALSE(FormatService::keepsIndentation(Language::swift));
    EXPECT_FALSE(FormatService::keepsIndentation(Language::json));
}

TEST(FormatServiceTest, RealIndenterAndMissingScript)
{
    const IndentService real(plimsworth::Resources::path(QString::fromLatin1(IndentService::resourceName)));
    FormatService service(&real);
    EXPECT_EQ(await(service.format(QStringLiteral("{\n\"a\": [\n1\n]\n}"), Language::json)),
        QStringLiteral("{\n    \"a\": [\n        1\n    ]\n}"));

    QTemporaryDir empty;
    IndentService missing(empty.filePath(QStringLiteral("indent.js")));
    FormatService withoutScript(&missing);
    const QString text = QStringLiteral("{\nx\n}");
    for (const Language language : { Language::json, Language::javascript, Language::php }) {
        EXPECT_EQ(await(withoutScript.format(text, language)), text) << language.rawValue().toStdString();
    }
}
