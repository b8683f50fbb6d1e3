// The script services against the bundled scripts and against small fixture scripts.
#include "foundation/Resources.h"
#include "tools/text/IndentService.h"
#include "tools/text/JsBundleService.h"
#include "tools/text/MathService.h"
#include "tools/text/SQLFormatter.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

using namespace brindlet;

namespace {

// Writes fixture scripts into a temporary folder.
class Scripts {
public:
    // The file is closed, and so flushed, when it goes out of scope, before a service can read the
    // path. Writing the same name again replaces the file.
    QString write(const QString& name, const QByteArray& bytes)
    {
        QFile file(m_folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    QString missing() const { return m_folder.filePath(QStringLiteral("missing.js")); }

private:
    // The folder is deleted together with this object, so tests declare their Scripts before the
    // services that read from it.
    QTemporaryDir m_folder;
};

QString resource(const char* name)
{
    const QString path = plimsworth::Resources::path(QString::fromLatin1(name));
    // A non-fatal check, because GoogleTest's ASSERT macros cannot be used in a function that
    // returns a value. The empty path is then returned and the test goes on.
    EXPECT_FALSE(path.isEmpty()) << "resource " << name << " was not built";
    return path;
}

// The ways a script can fail a service, each as a script file (an empty text = no file).
struct BrokenScript {
    const char* what;
    QByteArray script;
};

// The entries follow the life of a script: reading it, running it, finding the global and the
// member, calling it and taking its result. For "indent" and "js" the fifth script reads "var
// indent = { js: 42 };".
QList<BrokenScript> brokenScripts(const QByteArray& global, const QByteArray& member)
{
    return {
        { "missing file", QByteArray() },
        { "not UTF-8", "var " + global + " = { " + member + ": function (t) { return 'caf\xe9'; } };" },
        { "throws at load", "throw new Error('load');" },
        { "no such global", "var other = 1;" },
        { "member is not a function", "var " + global + " = { " + member + ": 42 };" },
        { "member throws", "var " + global + " = { " + member + ": function () { throw new Error('call'); } };" },
        { "member gives undefined", "var " + global + " = { " + member + ": function () {} };" },
    };
}

QString scriptPath(Scripts& scripts, const BrokenScript& broken, int index)
{
    return broken.script.isEmpty() ? scripts.missing()
                                   : scripts.write(QStringLiteral("broken-%1.js").arg(index), broken.script);
}

// Drops the ids, which are new for each evaluation and so could not be written into an expected
// list.
QStringList rowStrings(const QList<MathService::Result>& rows)
{
    QStringList strings;
    for (const MathService::Result& row : rows) {
        strings.append(row.string);
    }
    return strings;
}

} // namespace

TEST(SQLFormatterTest, FormatsLikeTheLibraryDefaults)
{
    const SQLFormatter formatter(resource(SQLFormatter::resourceName));
    // Keywords keep the case they were written in, a nested query is indented further than the
    // clause around it, and a blank line separates two statements.
    const struct {
        const char* sql;
        const char* formatted;
    } cases[] = {
        { "SELECT * FROM tbl", "SELECT\n  *\nFROM\n  tbl" },
        { "select a, b from t where x = 1 and y = 'z' order by a desc",
            "select\n  a,\n  b\nfrom\n  t\nwhere\n  x = 1\n  and y = 'z'\norder by\n  a desc" },
        { "insert into t (a,b) values (1,2); update t set a=3 where b in (select b from u)",
            "insert into\n  t (a, b)\nvalues\n  (1, 2);\n\nupdate t\nset\n  a = 3\nwhere\n  b in (\n    select\n      "
            "b\n    from\n"
            "      u\n  )" },
        { "", "" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatter.format(QString::fromUtf8(c.sql)), QString::fromUtf8(c.formatted)) << c.sql;
    }
}

TEST(SQLFormatterTest, SharedInstanceRunsTheBundledScript)
{
    EXPECT_EQ(
        SQLFormatter::shared().format(QStringLiteral("SELECT * FROM tbl")), QStringLiteral("SELECT\n  *\nFROM\n  tbl"));
    EXPECT_EQ(&SQLFormatter::shared(), &SQLFormatter::shared());
    ASSERT_NE(SQLFormatter::shared().context(), nullptr);
}

TEST(SQLFormatterTest, FailuresGiveTheInputBackSilently)
{
    Scripts scripts;
    // A working formatter would break this text over two lines, so getting it back unchanged shows
    // that the failure path was taken.
    const QString sql = QStringLiteral("select 1");
    int index = 0;
    for (const BrokenScript& broken : brokenScripts("sqlFormatter", "format")) {
        const SQLFormatter formatter(scriptPath(scripts, broken, index++));
        testing::internal::CaptureStdout();
        const QString result = formatter.format(sql);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << broken.what;
        EXPECT_EQ(result, sql) << broken.what;
    }
    // A script whose error during a call is an SQL error of the library itself.
    const SQLFormatter real(resource(SQLFormatter::resourceName));
    EXPECT_EQ(real.format(QStringLiteral("select 'unterminated")), QStringLiteral("select 'unterminated"));
}

TEST(IndentServiceTest, IndentsWithFourSpacesKeepingLineBreaks)
{
    const IndentService service(resource(IndentService::resourceName));
    // Old indentation is thrown away and worked out again from the brackets: "\t\tint main() {"
    // moves to the left edge and "\treturn 0;" gets four spaces. Line ends stay as they were,
    // "\r\n" included, and a missing last newline is not added.
    const struct {
        const char* text;
        const char* indented;
    } cases[] = {
        { "function f(a) {\nif (a) {\nreturn [\n1,\n2\n];\n}\n}\n",
            "function f(a) {\n    if (a) {\n        return [\n            1,\n            2\n        ];\n    }\n}\n" },
        { "\t\tint main() {\n\treturn 0;\n  }", "int main() {\n    return 0;\n}" },
        { "a {\r\nb\r\n}", "a {\r\n    b\r\n}" },
        { "", "" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(service.indent(QString::fromUtf8(c.text)), QString::fromUtf8(c.indented)) << c.text;
    }
    EXPECT_EQ(IndentService::shared().indent(QStringLiteral("{\nx\n}")), QStringLiteral("{\n    x\n}"));
}

TEST(IndentServiceTest, PassesExactlyFourSpacesAsTabString)
{
    Scripts scripts;
    // The fixture answers with the number of its arguments and with its options as JSON, so the
    // expected text proves that the function gets the text and an options object holding tabString
    // and nothing else.
    const IndentService service(scripts.write(QStringLiteral("echo.js"),
        "var indent = { js: function (text, options) { "
        "return arguments.length + ' ' + JSON.stringify(options); } };"));
    EXPECT_EQ(service.indent(QStringLiteral("x")), QStringLiteral(R"(2 {"tabString":"    "})"));
}

TEST(IndentServiceTest, FailuresGiveTheInputBackSilently)
{
    Scripts scripts;
    // A working service would put four spaces before "b();", so an unchanged text can only come
    // from the failure path.
    const QString text = QStringLiteral("if (a) {\nb();\n}");
    int index = 0;
    for (const BrokenScript& broken : brokenScripts("indent", "js")) {
        const IndentService service(scriptPath(scripts, broken, index++));
        testing::internal::CaptureStdout();
        const QString result = service.indent(text);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << broken.what;
        EXPECT_EQ(result, text) << broken.what;
    }
}

TEST(JsBundleServiceTest, MathEvaluateTakesSeveralLines)
{
    const JsBundleService bundle(resource(JsBundleService::resourceName));
    MathService math(bundle);
    // Rows follow the results, not the lines: the blank line of the first case adds none, and the
    // 2 by 2 matrix gives four, row by row. A function definition gives one row, "f(x)". The sum
    // 0.1 + 0.2 must not show the rounding error of plain doubles, 0.30000000000000004.
    const struct {
        const char* input;
        QStringList rows;
    } cases[] = {
        { "x = 4\nx * 2\n\nsqrt(16)\n2^10", { "4", "8", "4", "1024" } },
        { "0.1 + 0.2", { "0.3" } },
        { "[1, 2; 3, 4] * 2", { "2", "4", "6", "8" } },
        { "2 inch to cm", { "5.08 cm" } },
        { "f(x) = x^2\nf(3)", { "f(x)", "9" } },
        { "", {} },
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(rowStrings(math.evaluate(QString::fromUtf8(c.input))), c.rows) << c.input;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.input;
    }
    EXPECT_EQ(rowStrings(MathService::shared().evaluate(QStringLiteral("1 + 2\n3 * 4"))),
        (QStringList { QStringLiteral("3"), QStringLiteral("12") }));
}

TEST(JsBundleServiceTest, DiffFunctionsGivePlainPartsWithBooleans)
{
    const JsBundleService bundle(resource(JsBundleService::resourceName));
    JSContext& context = *bundle.context();
    const JSValue global = context.global(QStringLiteral("bundle"));
    // The two texts mix prose, JSON-like and CSS-like pieces and differ in each line, so all six
    // functions have something to mark.
    const QString before = QStringLiteral("The cat sat. {\"a\": 1}\nline two\nh1 { color: red; }\n");
    const QString after = QStringLiteral("The dog sat. {\"a\": 2}\nline 2\nh1 { color: blue; }\n");
    for (const char* name : { "diffChars", "diffWords", "diffLines", "diffSentences", "diffJson", "diffCss" }) {
        testing::internal::CaptureStdout();
        const JSValue parts
            = global.property(QString::fromLatin1(name)).call({ context.value(before), context.value(after) });
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << name;
        ASSERT_TRUE(parts.isArray()) << name;
        QString oldText;
        QString newText;
        bool changed = false;
        // Rebuilds both texts from the parts: one not marked as added belongs to the old text, one
        // not marked as removed to the new, and an unmarked one to both. For "cat" changed to
        // "dog", a removed part "cat" goes only into oldText and an added part "dog" only into
        // newText. Nothing may be lost or repeated.
        for (const JSValue& part : parts.toList()) {
            const JSValue value = part.property(QStringLiteral("value"));
            const JSValue added = part.property(QStringLiteral("added"));
            const JSValue removed = part.property(QStringLiteral("removed"));
            ASSERT_TRUE(value.isString()) << name;
            ASSERT_TRUE(added.isBoolean()) << name;
            ASSERT_TRUE(removed.isBoolean()) << name;
            // Joining the keys checks their names, their number and their order at once, so a
            // further key on a part would fail here.
            EXPECT_EQ(context.evaluateScript(QStringLiteral("(function (p) { return Object.keys(p).join(); })"))
                          .call({ part })
                          .toString(),
                QStringLiteral("value,added,removed"))
                << name;
            EXPECT_FALSE(added.toBool() && removed.toBool()) << name;
            changed = changed || added.toBool() || removed.toBool();
            if (!added.toBool()) {
                oldText += *value.toString();
            }
            if (!removed.toBool()) {
                newText += *value.toString();
            }
        }
        EXPECT_TRUE(changed) << name;
        EXPECT_EQ(oldText, before) << name;
        EXPECT_EQ(newText, after) << name;
    }
}

TEST(JsBundleServiceTest, EachExceptionWritesOneLine)
{
    const JsBundleService real(resource(JsBundleService::resourceName));
    MathService math(real);
    testing::internal::CaptureStdout();
    // The first expression fails while it is parsed, the second while it is evaluated. Each must
    // give no rows and one line on stdout.
    EXPECT_TRUE(math.evaluate(QStringLiteral("1 +")).isEmpty());
    EXPECT_TRUE(math.evaluate(QStringLiteral("unknownSymbol * 2")).isEmpty());
    const QString output = QString::fromStdString(testing::internal::GetCapturedStdout());
    // The output ends with a newline, which would leave an empty last piece. With that skipped,
    // the number of pieces is the number of exception lines.
    const QStringList lines = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << output.toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("JS Exception: SyntaxError"))) << output.toStdString();
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("JS Exception: Error: Undefined symbol unknownSymbol")))
        << output.toStdString();

    Scripts scripts;
    // The fixture puts its input in the message, so the exact output shows that both calls were
    // reported, in order, and that the first exception did not keep the second call from running.
    const JsBundleService throwing(scripts.write(QStringLiteral("throwing.js"),
        "var bundle = { mathEvaluate: function (t) { throw new Error('bad ' + t); } };"));
    MathService broken(throwing);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(broken.evaluate(QStringLiteral("one")).isEmpty());
    EXPECT_TRUE(broken.evaluate(QStringLiteral("two")).isEmpty());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "JS Exception: Error: bad one\nJS Exception: Error: bad two\n");

    testing::internal::CaptureStdout();
    // The capture starts before the constructor, as the script runs there and its exception is
    // written at that time.
    const JsBundleService loadFails(scripts.write(QStringLiteral("load.js"), "throw new TypeError('at load');"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "JS Exception: TypeError: at load\n");
}

TEST(MathServiceTest, AnswersBecomeRows)
{
    // The fixture's mathEvaluate answers with its input, so each case is an answer text.
    Scripts scripts;
    const JsBundleService echo(scripts.write(QStringLiteral("echo.js"), R"(var bundle = { mathEvaluate: function (t) {
        if (t === 'function') return function e(x) { return x; };
        if (t === 'undefined') return undefined;
        if (t === 'null') return null;
        if (t === 'array') return [1, [2, 3]];
        return t; } };)"));
    MathService math(echo);
    // Brackets are dropped and the rest is cut at commas. An empty piece gives no row but one of
    // spaces gives a blank row, so "1,,2" gives two rows and "1, ,2" three. Trimming takes spaces,
    // tabs and the no-break space but leaves a newline, as in "a\n". Null becomes the text "null",
    // while undefined and a function give nothing.
    const struct {
        const char* answer;
        QStringList rows;
    } cases[] = {
        { "[1, 2, 3]", { "1", "2", "3" } },
        { "[[1, 2], [3, [4]]]", { "1", "2", "3", "4" } },
        { "1,,2", { "1", "2" } },
        { ",1,2,", { "1", "2" } },
        { "1, ,2", { "1", "", "2" } },
        { "\t 5 cm \t", { "5 cm" } },
        { "a\n, b\u00a0", { "a\n", "b" } },
        { "function", {} },
        { "undefined", {} },
        { "null", { "null" } },
        { "array", { "1", "2", "3" } },
        { "", {} },
    };
    testing::internal::CaptureStdout();
    for (const auto& c : cases) {
        EXPECT_EQ(rowStrings(math.evaluate(QString::fromUtf8(c.answer))), c.rows) << c.answer;
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    const QList<MathService::Result> first = math.evaluate(QStringLiteral("1, 2"));
    const QList<MathService::Result> second = math.evaluate(QStringLiteral("1, 2"));
    ASSERT_EQ(first.size(), 2);
    ASSERT_EQ(second.size(), 2);
    // The same input is evaluated twice, so four distinct ids show that they depend neither on the
    // content nor on the position in the list.
    const QSet<QUuid> ids { first[0].id, first[1].id, second[0].id, second[1].id };
    EXPECT_EQ(ids.size(), 4) << "every row gets a new id";
    EXPECT_FALSE(first[0].id.isNull());
}

TEST(MathServiceTest, AStoppedEvaluationSaysWhichLimitStoppedIt)
{
    // Without the time limit nothing would end the "loop" script, so the whole test is skipped.
    if (!JSContext::supportsExecutionTimeLimit()) {
        GTEST_SKIP() << "this JavaScriptCore exports no execution time limit";
    }
    Scripts scripts;
    const JsBundleService bundle(
        scripts.write(QStringLiteral("limits.js"), R"(var bundle = { mathEvaluate: function (t) {
        if (t === 'loop') { for (;;) {} }
        if (t === 'grow') { const kept = []; for (;;) kept.push(new Array(1000).fill(1)); }
        if (t === 'deep') { const f = function (n) { return f(n + 1) + 1; }; return f(0); }
        if (t === 'throw') { throw new Error('not an expression'); }
        return t; } };)"));
    JSContext& context = *bundle.context();
    const MathService math(bundle);
    // The limit under test has to be the first one reached: "loop" gets only 0.2 s, while "grow"
    // gets 5 s so that it meets its memory limit of 64 * 1024 * 1024 bytes before the time is up.
    // The message repeats the limit, here as 64 MB.
    const struct {
        const char* input;
        double seconds;
        qint64 memoryLimit;
        qint64 ceiling;
        QString message;
    } cases[] = {
        { "loop", 0.2, JSContext::defaultMemoryLimit, 0, "The calculation ran longer than 0.2 s and was stopped." },
        { "grow", 5, 64 * 1024 * 1024, 0, "The calculation needed more than 64 MB of memory and was stopped." },
        // A ceiling the process is past already: the run stops once it has grown by the minimum.
        { "grow", 5, 0, 1024 * 1024, "The calculation took the program past 1 MB of memory and was stopped." },
        { "deep", 5, JSContext::defaultMemoryLimit, 0, "The expression nests too deeply to be calculated." },
        // An expression that does not read is no limit: no rows, and nothing to say.
        { "throw", 5, JSContext::defaultMemoryLimit, 0, QString() },
    };
    testing::internal::CaptureStdout();
    for (const auto& c : cases) {
        // The cases share one context, so all three limits are set anew each time and none is
        // inherited from the case before. The context must also go on working after a run in it
        // was stopped.
        context.setExecutionTimeLimit(c.seconds);
        context.setMemoryLimit(c.memoryLimit);
        context.setProcessMemoryCeiling(c.ceiling);
        const MathService::Answer answer = math.answer(QString::fromLatin1(c.input));
        EXPECT_TRUE(answer.results.isEmpty()) << c.input;
        EXPECT_EQ(answer.count, 0) << c.input;
        EXPECT_EQ(answer.message, c.message) << c.input;
    }
    testing::internal::GetCapturedStdout();
}

TEST(MathServiceTest, OnlyTheFirstRowsAreMadeAndAllAreCounted)
{
    Scripts scripts;
    const JsBundleService echo(
        scripts.write(QStringLiteral("echo.js"), "var bundle = { mathEvaluate: function (t) { return t; } };"));
    const MathService math(echo);
    QStringList values;
    for (int i = 1; i <= 2500; ++i) {
        values.append(QString::number(i));
    }
    // The text starts "[1, ,, 2, ,, 3". Between two values the commas cut out a piece with one
    // space, which becomes a blank row, and an empty piece, which is dropped. That makes 2500
    // values and 2499 blank rows, 4999 in all.
    const QString answerText = QLatin1Char('[') + values.join(QStringLiteral(", ,, ")) + QLatin1Char(']');
    const MathService::Answer answer = math.answer(answerText, 1000);
    EXPECT_EQ(answer.count, 2500 * 2 - 1) << "a piece of spaces is a row, an empty one is not";
    ASSERT_EQ(answer.results.size(), 1000);
    EXPECT_EQ(answer.results.first().string, QStringLiteral("1"));
    EXPECT_EQ(answer.results.at(1).string, QString());
    EXPECT_EQ(answer.results.last().string, QString()); // the 1000th row is a blank one
    // Value n sits at position 2 * (n - 1), so 500 is at 998, and the blank row after it, at 999,
    // is the last of the 1000.
    EXPECT_EQ(answer.results.at(998).string, QStringLiteral("500"));
    EXPECT_TRUE(answer.message.isEmpty());
    EXPECT_EQ(rowStrings(math.evaluate(answerText)).size(), 2500 * 2 - 1) << "evaluate() keeps every row";
}

TEST(MathServiceTest, MissingOrBrokenScriptGivesNoRows)
{
    Scripts scripts;
    int index = 0;
    for (const BrokenScript& broken : brokenScripts("bundle", "mathEvaluate")) {
        // The service is built inside the capture, since a script that throws at load writes its
        // line there. The captured text is dropped, because only the empty result counts here.
        testing::internal::CaptureStdout();
        const JsBundleService bundle(scriptPath(scripts, broken, index++));
        MathService math(bundle);
        EXPECT_TRUE(math.evaluate(QStringLiteral("1 + 1")).isEmpty()) << broken.what;
        testing::internal::GetCapturedStdout();
    }
}
