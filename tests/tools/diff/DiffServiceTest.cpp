// The diff service: colouring from a fixture script's answers, failures of the script, and the
// bundled comparisons in every style.
#include "tools/diff/DiffService.h"
#include "foundation/Resources.h"
#include "tools/text/JsBundleService.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace brindlet;

namespace {

// A bundle whose every diff function answers the JavaScript expression `answer`.
class FakeBundle {
public:
    // Writes the script to a file of its own and loads it by path, the way the real bundle is
    // loaded. Whether the script is any good is not checked here, so tests can pass in broken
    // ones.
    explicit FakeBundle(const QByteArray& script)
    {
        QFile file(m_folder.filePath(QStringLiteral("bundle.js")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(script);
        // Closing flushes the script to disk before the service opens the file by name.
        file.close();
        m_bundle = std::make_unique<JsBundleService>(file.fileName());
    }
    // The expression becomes the body of a function (a, b), so it may use both texts: `[{ value: a
    // }]` answers with the first one. All six names share that function, so the answer does not
    // depend on the style.
    static FakeBundle answering(const QByteArray& answer)
    {
        return FakeBundle("var answer = function (a, b) { return " + answer
            + "; };\n"
              "var bundle = { diffChars: answer, diffWords: answer, diffLines: answer,\n"
              "  diffSentences: answer, diffJson: answer, diffCss: answer };");
    }
    DiffService service() const { return DiffService(*m_bundle); }
    // The context that the service's scripts run in; a time limit set here applies to the
    // comparisons made through service().
    JSContext& context() const { return *m_bundle->context(); }

private:
    QTemporaryDir m_folder;
    // Declared after the folder and so destroyed before it.
    std::unique_ptr<JsBundleService> m_bundle;
};

// One coloured run in a form that compares by value. Start and length count UTF-16 units, as
// QString does, so an emoji outside the basic plane takes 2.
struct Span {
    int start;
    int length;
    QColor color;
    bool operator==(const Span&) const = default;
};

// Takes just the position and background of each range; other formatting would go unnoticed here.
QList<Span> spans(const AttributedText& text)
{
    QList<Span> result;
    for (const QTextLayout::FormatRange& range : text.ranges) {
        result.append(Span { range.start, range.length, range.format.background().color() });
    }
    return result;
}

// GoogleTest prints spans with this when a comparison fails. The colour is written with its alpha,
// since the clear background differs from others by that too.
std::ostream& operator<<(std::ostream& out, const Span& span)
{
    return out << "[" << span.start << "+" << span.length << " " << span.color.name(QColor::HexArgb).toStdString()
               << "]";
}

// Taken from the service so that the expected spans follow its colours; the values themselves are
// checked once, in the test of the styles.
const QColor red = DiffService::removedColor();
const QColor green = DiffService::addedColor();
const QColor clear = DiffService::commonColor();

} // namespace

TEST(DiffServiceTest, CompareStylesInPickerOrderWithTheirFunctions)
{
    QStringList titles;
    QStringList functions;
    for (Diff::CompareStyle style : Diff::allCompareStyles()) {
        titles << Diff::rawValue(style);
        functions << Diff::scriptFunction(style);
        // The title must lead back to its style.
        EXPECT_EQ(Diff::compareStyle(Diff::rawValue(style)), style);
    }
    EXPECT_EQ(titles.join(','), QStringLiteral("Character,Word,Line,Sentence,JSON,CSS"));
    EXPECT_EQ(functions.join(','), QStringLiteral("diffChars,diffWords,diffLines,diffSentences,diffJson,diffCss"));
    // Titles are matched with their case: "Word" is a style, "word" is none.
    EXPECT_EQ(Diff::compareStyle(QStringLiteral("word")), std::nullopt);
    EXPECT_EQ(DiffService::removedColor(), QColor::fromRgbF(1, 0, 0, 0.5));
    EXPECT_EQ(DiffService::addedColor(), QColor::fromRgbF(0, 1, 0, 0.5));
    EXPECT_EQ(DiffService::commonColor().alpha(), 0);
}

TEST(DiffServiceTest, ColoursTheRunsOfTheAnswer)
{
    // One answer of the script and the spans it must give on each side; `what` names the case when
    // a check fails.
    struct Case {
        const char* what;
        QString text1;
        QString text2;
        QByteArray answer;
        QList<Span> first;
        QList<Span> second;
    };
    const QString emoji = QStringLiteral("a\U0001F600e\u0301b"); // a, 😀 (2 units), e + combining acute, b
    // A removed run takes up room in the first text, an added one in the second, a common one in
    // both. So "cat" removed, "dog" added and " sat" common give 0+3 and 3+4 on each side. A flag
    // counts if it is true or 1, not if it is "yes", null or 0, and a run with both flags is a
    // removed one. A run without a string value adds no span, and neighbouring common runs are not
    // merged. One element that is not an object throws away the whole answer, including the good
    // runs before it.
    const QList<Case> cases {
        { "identical texts: clear only", QStringLiteral("same"), QStringLiteral("same"), R"([{ value: "same" }])",
            { { 0, 4, clear } }, { { 0, 4, clear } } },
        { "two empty texts", QString(), QString(), "[]", {}, {} },
        { "emoji and combining marks in UTF-16 units", emoji, QStringLiteral("a\U0001F600b"),
            R"([{ value: "a\u{1F600}" }, { value: "e\u0301", removed: true }, { value: "b" }])",
            { { 0, 3, clear }, { 3, 2, red }, { 5, 1, clear } }, { { 0, 3, clear }, { 3, 1, clear } } },
        { "removed, added and common", QStringLiteral("cat sat"), QStringLiteral("dog sat"),
            R"([{ value: "cat", removed: true }, { value: "dog", added: true }, { value: " sat" }])",
            { { 0, 3, red }, { 3, 4, clear } }, { { 0, 3, green }, { 3, 4, clear } } },
        { "both flags count as removed", QStringLiteral("ab"), QStringLiteral("b"),
            R"([{ value: "a", removed: true, added: true }, { value: "b" }])", { { 0, 1, red }, { 1, 1, clear } },
            { { 0, 1, clear } } },
        { "flags that are not true, values that are not strings, empty objects", QStringLiteral("xyz"),
            QStringLiteral("xyz"),
            R"([{}, { value: 7, removed: true }, { value: "x", removed: "yes" }, { value: "y", added: null },
                { value: "z", removed: 0, added: false }])",
            { { 0, 1, clear }, { 1, 1, clear }, { 2, 1, clear } },
            { { 0, 1, clear }, { 1, 1, clear }, { 2, 1, clear } } },
        { "the number 1 is true", QStringLiteral("a"), QString(), R"([{ value: "a", removed: 1 }])", { { 0, 1, red } },
            {} },
        { "runs past the end are clipped", QStringLiteral("ab"), QStringLiteral("abc"),
            R"([{ value: "abcdef" }, { value: "zz", removed: true }, { value: "q", added: true }])",
            { { 0, 2, clear } }, { { 0, 3, clear } } },
        { "an element that is not an object drops the answer", QStringLiteral("ab"), QStringLiteral("b"),
            R"([{ value: "a", removed: true }, 5])", {}, {} },
        { "an array element drops the answer", QStringLiteral("ab"), QStringLiteral("b"),
            R"([{ value: "a", removed: true }, ["b"]])", {}, {} },
        { "an answer that is not a list", QStringLiteral("ab"), QStringLiteral("b"), R"("ab")", {}, {} },
        { "null", QStringLiteral("ab"), QStringLiteral("b"), "null", {}, {} },
    };
    for (const Case& c : cases) {
        const FakeBundle bundle = FakeBundle::answering(c.answer);
        // The fake answers alike for each style, so the spans must not depend on the style either.
        for (Diff::CompareStyle style : Diff::allCompareStyles()) {
            // The binding has to name all three members of the comparison, though the stop message
            // is not looked at here.
            const auto [first, second, stop] = bundle.service().scriptComparison(c.text1, c.text2, style);
            // The texts come back whole even when the answer is dropped or its runs are too long;
            // only the colours are lost or clipped.
            EXPECT_EQ(first.string, c.text1) << c.what;
            EXPECT_EQ(second.string, c.text2) << c.what;
            EXPECT_EQ(spans(first), c.first) << c.what;
            EXPECT_EQ(spans(second), c.second) << c.what;
        }
    }
}

TEST(DiffServiceTest, TextsGoInAsArgumentsInOrder)
{
    // Each text is sent back whole, the first as removed and the second as added, so texts passed
    // in the wrong order would give spans of the wrong length.
    const FakeBundle bundle = FakeBundle::answering(R"([{ value: a, removed: true }, { value: b, added: true }])");
    // Quotes, a backtick, `${`, a comment start and a final backslash would break or change the
    // script if the text were pasted into its source. As an argument it arrives unchanged.
    const QString tricky = QStringLiteral("\"); throw 1; //`${x}</script>\\");
    const auto [first, second, stop]
        = bundle.service().scriptComparison(tricky, QStringLiteral("two"), Diff::CompareStyle::word);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(spans(first), (QList<Span> { { 0, int(tricky.size()), red } }));
    EXPECT_EQ(spans(second), (QList<Span> { { 0, 3, green } }));
}

TEST(DiffServiceTest, ScriptFailuresLeaveBothTextsPlain)
{
    // One script for each stage that can fail: loading, finding the bundle, finding the function,
    // a value that is not a function, a call that throws, and a call that returns undefined.
    const QList<QByteArray> scripts {
        "throw new Error('at load');",
        "var other = 1;",
        "var bundle = {};",
        "var bundle = { diffWords: 42 };",
        "var bundle = { diffWords: function () { throw new Error('call'); } };",
        "var bundle = { diffWords: function () {} };",
    };
    for (const QByteArray& script : scripts) {
        const FakeBundle bundle(script);
        // Keeps whatever the failing script logs to stdout out of the test's own output.
        // GoogleTest allows one capture at a time, so each must be ended before the next round
        // starts.
        testing::internal::CaptureStdout();
        const auto [first, second, stop]
            = bundle.service().scriptComparison(QStringLiteral("one"), QStringLiteral("two"), Diff::CompareStyle::word);
        testing::internal::GetCapturedStdout();
        // Equal to plain text, so there are no colour ranges at all, not even clear ones.
        EXPECT_EQ(first, AttributedText::plain(QStringLiteral("one"))) << script.constData();
        EXPECT_EQ(second, AttributedText::plain(QStringLiteral("two"))) << script.constData();
    }
}

// A comparison that a limit of the script context stops says which limit, and leaves the texts
// plain; the next one that runs to its end says nothing. Failures of the script's own are no stop.
TEST(DiffServiceTest, AComparisonALimitStoppedSaysWhichLimit)
{
    // Three outcomes from one bundle: a loop without end, a proper answer, and an error thrown by
    // the script.
    const FakeBundle bundle(
        "var bundle = {\n"
        "  diffWords: function (a, b) { for (;;) {} },\n"
        "  diffChars: function (a, b) { return [{ value: a, removed: true }, { value: b, added: true }]; },\n"
        "  diffJson: function (a, b) { throw new Error('not JSON'); } };");
    // Must succeed before going on: without the limit the word comparison below would never
    // return.
    ASSERT_TRUE(bundle.context().setExecutionTimeLimit(0.2));
    // The order matters. All cases run in one context, so the JSON case right after the stop shows
    // that an earlier stop message does not stick to a comparison that failed for another reason,
    // and the last case shows that the context still works.
    const struct {
        Diff::CompareStyle style;
        QString stopMessage;
        bool coloured;
    } cases[] = {
        { Diff::CompareStyle::word, QStringLiteral("The comparison ran longer than 0.2 s and was stopped."), false },
        { Diff::CompareStyle::json, QString(), false }, // right after a stop
        { Diff::CompareStyle::character, QString(), true },
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        const DiffService::Comparison compared
            = bundle.service().scriptComparison(QStringLiteral("one"), QStringLiteral("two"), c.style);
        testing::internal::GetCapturedStdout();
        const std::string style = Diff::rawValue(c.style).toStdString();
        EXPECT_EQ(compared.stopMessage, c.stopMessage) << style;
        EXPECT_EQ(compared.first.string, QStringLiteral("one")) << style;
        // A coloured result has ranges on both sides; a stopped or failed one has none.
        EXPECT_EQ(compared.first.ranges.isEmpty(), !c.coloured) << style;
        EXPECT_EQ(compared.second.ranges.isEmpty(), !c.coloured) << style;
    }
}

// The service compares every style but JSON itself, and JSON with the script; a comparison its
// time limit stopped says so and leaves both texts plain.
TEST(DiffServiceTest, ComparesHereAllButJsonWhichTheScriptCompares)
{
    // This answer marks both texts from end to end, which tells the two ways apart: a result from
    // the script spans all 11 characters, a result computed here just the words that differ.
    const FakeBundle bundle = FakeBundle::answering(R"([{ value: a, removed: true }, { value: b, added: true }])");
    const QString one = QStringLiteral("the cat sat");
    const QString two = QStringLiteral("the dog sat");
    // "cat" and "dog" start at 4, after "the ", and are 3 long.
    const DiffService::Comparison words = bundle.service().comparison(one, two, Diff::CompareStyle::word);
    // (Common runs are left plain.)
    EXPECT_EQ(spans(words.first), (QList<Span> { { 4, 3, red } }));
    EXPECT_EQ(spans(words.second), (QList<Span> { { 4, 3, green } }));
    EXPECT_TRUE(words.stopMessage.isEmpty());
    const DiffService::Comparison json = bundle.service().comparison(one, two, Diff::CompareStyle::json);
    EXPECT_EQ(spans(json.first), (QList<Span> { { 0, 11, red } }));
    EXPECT_EQ(spans(json.second), (QList<Span> { { 0, 11, green } }));

    // Nothing in common: billions of steps.
    const QString many(200000, QLatin1Char('a'));
    const QString other(200000, QLatin1Char('b'));
    // Calls the computation directly with a short limit of its own. Two texts of 200,000
    // characters make 40 billion pairs, far more than 0.2 s allows.
    const DiffService::Comparison stopped = DiffService::computed(many, other, Diff::CompareStyle::character, 0.2);
    EXPECT_EQ(stopped.stopMessage, QStringLiteral("The comparison ran longer than 0.2 s and was stopped."));
    // What was found before the stop is thrown away; no half-coloured text is returned.
    EXPECT_EQ(stopped.first, AttributedText::plain(many));
    EXPECT_EQ(stopped.second, AttributedText::plain(other));
}

namespace {

// What a colouring marks in `text`: the characters under `color`, joined.
QString marked(const AttributedText& text, const QColor& color)
{
    QString result;
    for (const QTextLayout::FormatRange& range : text.ranges) {
        // Colours are compared with their alpha, so a solid red would not count as the
        // half-transparent one.
        if (range.format.background().color() == color) {
            result += text.string.mid(range.start, range.length);
        }
    }
    return result;
}

// Whether the ranges cover the text exactly once, in order.
bool coversExactly(const AttributedText& text)
{
    // The end of the range before, where the next one has to start. Ranges 0+3 and 3+4 cover 7
    // characters; 0+3 and 4+3 fail at the second range because of the gap, and an overlap fails
    // the same way. An empty text without ranges passes.
    int position = 0;
    for (const QTextLayout::FormatRange& range : text.ranges) {
        if (range.start != position) {
            return false;
        }
        position += range.length;
    }
    return position == text.string.size();
}

// Builds the same text for the same seed, out of numbered lines that hold characters beyond ASCII.
// The size is counted in UTF-16 units, despite the parameter's name.
QString largeText(int seed, int bytes)
{
    QString text;
    // The size is tested before each line is added, so the text ends with a whole line and may be
    // a little longer than asked.
    for (int line = 0; text.size() < bytes; ++line) {
        text += QStringLiteral("    let value%1 = compute(%2, \"caf\u00e9 \U0001F600\"); // note %3\n")
                    .arg(line)
                    .arg((line * 7 + seed) % 13)
                    .arg(line % 5);
    }
    return text;
}

} // namespace

TEST(DiffServiceTest, BundledComparisonsColourEveryStyleInStep)
{
    // The real script from the resources, not a fake one.
    const JsBundleService bundle(plimsworth::Resources::path(QString::fromLatin1(JsBundleService::resourceName)));
    const DiffService service(bundle);
    // Holds something to find for each style: a word, a double space, a JSON number, a line and a
    // CSS value. The two emoji share their first UTF-16 unit and differ in the second, so a
    // comparison by units could split them.
    const QString before
        = QStringLiteral("The cat sat.  Caf\u00e9 \U0001F600 {\"a\": 1}\nline two\nh1 { color: red; }\n");
    const QString after = QStringLiteral("The dog sat. Caf\u00e9 \U0001F601 {\"a\": 2}\nline 2\nh1 { color: blue; }\n");
    // Large texts are aligned by lines before the finer comparison; colours must stay in step.
    QString bigAfter = largeText(0, 150000);
    // Copied before the edits below, which leave this text as it was.
    const QString bigBefore = bigAfter;
    // Changes the lines whose number leaves 3 when divided by 5, so the differences are spread
    // over the whole text.
    bigAfter.replace(QStringLiteral("note 3"), QStringLiteral("remark 3"));
    // Adds exactly one line break, which the count at the end of this test relies on.
    bigAfter.insert(5000, QStringLiteral("inserted line\n"));
    for (const auto& [text1, text2] : { std::pair { before, after }, std::pair { bigBefore, bigAfter } }) {
        for (Diff::CompareStyle style : Diff::allCompareStyles()) {
            const QString what = Diff::rawValue(style) + QStringLiteral(" of %1 units").arg(text1.size());
            // Goes through the steps one by one, comparison, runs, colours, so that the colours
            // can be checked against the runs they came from.
            const QList<Diff::JsResult> runs = DiffService::runs(service.diff(text1, text2, style));
            ASSERT_FALSE(runs.isEmpty()) << what.toStdString();
            const auto [first, second] = DiffService::colored(text1, text2, runs);
            // Each run has to start where the one before it ended, on both sides; a run lost or
            // counted twice would show as a gap or a wrong end.
            EXPECT_TRUE(coversExactly(first)) << what.toStdString();
            EXPECT_TRUE(coversExactly(second)) << what.toStdString();
            EXPECT_FALSE(marked(first, red).isEmpty()) << what.toStdString();
            EXPECT_FALSE(marked(second, green).isEmpty()) << what.toStdString();
            // Joins what the runs say was removed and added, to hold against the characters that
            // really lie under each colour. If the positions drifted by one unit, the two would
            // differ. A run with both flags goes to the removed side, as it does in the colouring.
            QString removed;
            QString added;
            for (const Diff::JsResult& run : runs) {
                removed += run.removed ? run.value : QString();
                added += (run.added && !run.removed) ? run.value : QString();
            }
            EXPECT_EQ(marked(first, red), removed) << what.toStdString();
            EXPECT_EQ(marked(second, green), added) << what.toStdString();
        }
    }
    // The script's common runs are on a clear background; those computed here are left plain.
    const DiffService::Comparison script = service.scriptComparison(before, before, Diff::CompareStyle::line);
    EXPECT_EQ(marked(script.first, clear), before);
    EXPECT_EQ(marked(script.second, clear), before);
    const auto [same1, same2] = service.attributedStrings(before, before, Diff::CompareStyle::line);
    EXPECT_EQ(same1, AttributedText::plain(before));
    EXPECT_EQ(same2, AttributedText::plain(before));
    const auto [lines1, lines2] = service.attributedStrings(bigBefore, bigAfter, Diff::CompareStyle::line);
    // Lines in common have the same breaks on both sides, so the marked parts differ by exactly
    // the one break inserted above.
    EXPECT_EQ(marked(lines1, red).count('\n'), marked(lines2, green).count('\n') - 1);
}
