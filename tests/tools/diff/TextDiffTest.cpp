// The comparisons computed here against the bundle script's diff functions: the same runs in
// the same order for every style, on texts made to catch the choices between equal edit scripts
// (repeated tokens, line breaks of both kinds, characters beyond the BMP, spaces of every kind),
// short and long enough to be aligned by lines first; and a deadline that stops a comparison.
#include "tools/diff/TextDiff.h"
#include "foundation/Resources.h"
#include "tools/text/JsBundleService.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <ctime>

using namespace brindlet;
using DiffRun = Diff::Run;

namespace {

const JsBundleService& bundle()
{
    static JsBundleService service(plimsworth::Resources::path(QString::fromLatin1(JsBundleService::resourceName)));
    service.context()->setExecutionTimeLimit(120);
    return service;
}

// The script's runs in the shape of ours.
std::vector<DiffRun> scriptRuns(const QString& text1, const QString& text2, Diff::CompareStyle style)
{
    std::vector<DiffRun> runs;
    for (const Diff::JsResult& result : DiffService::runs(DiffService(bundle()).diff(text1, text2, style))) {
        const DiffRun::Kind kind
            = result.removed ? DiffRun::Kind::removed : (result.added ? DiffRun::Kind::added : DiffRun::Kind::common);
        runs.push_back(DiffRun { kind, result.value.size() });
    }
    return runs;
}

// The processor time the calling thread has used, in milliseconds.
double threadProcessorMilliseconds()
{
    timespec used {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
    return double(used.tv_sec) * 1000.0 + double(used.tv_nsec) / 1e6;
}

std::string shown(const std::vector<DiffRun>& runs)
{
    std::string text;
    for (const DiffRun& run : runs) {
        text += "-+="[int(run.kind == DiffRun::Kind::common ? 2 : run.kind == DiffRun::Kind::added ? 1 : 0)];
        text += std::to_string(run.length) + ' ';
    }
    return text;
}

// Pieces that make ties between edit scripts likely: few distinct words, every kind of space
// and line break, punctuation that ends sentences and CSS tokens, surrogate pairs, lone halves.
const QStringList pieces {
    QStringLiteral("a"),
    QStringLiteral("b"),
    QStringLiteral("ab"),
    QStringLiteral("caf\u00e9"),
    QStringLiteral("\u1e9e\u00d7"),
    QStringLiteral("x_1"),
    QStringLiteral(" "),
    QStringLiteral("  "),
    QStringLiteral("\t"),
    QStringLiteral("\u00a0"),
    QStringLiteral("\u3000"),
    QStringLiteral("\n"),
    QStringLiteral("\r\n"),
    QStringLiteral("\r"),
    QStringLiteral(". "),
    QStringLiteral("! "),
    QStringLiteral("?"),
    QStringLiteral("{"),
    QStringLiteral("}"),
    QStringLiteral(": "),
    QStringLiteral(";"),
    QStringLiteral(","),
    QStringLiteral("\U0001F600"),
    QStringLiteral("\U0001F601"),
    QString(QChar(0xD83D)),
    QStringLiteral("\u00ad"),
};

QString randomText(QRandomGenerator& random, int count, int alphabet)
{
    QString text;
    for (int i = 0; i < count; ++i) {
        text += pieces[int(random.bounded(alphabet))];
    }
    return text;
}

// `text` with a few pieces replaced, inserted or taken out.
QString edited(QRandomGenerator& random, QString text, int edits)
{
    for (int i = 0; i < edits && !text.isEmpty(); ++i) {
        const auto at = qsizetype(random.bounded(int(text.size())));
        switch (random.bounded(3)) {
        case 0:
            text.remove(at, 1 + random.bounded(4));
            break;
        case 1:
            text.insert(at, pieces[int(random.bounded(int(pieces.size())))]);
            break;
        default:
            text.replace(at, 1, pieces[int(random.bounded(int(pieces.size())))]);
            break;
        }
    }
    return text;
}

const Diff::CompareStyle computedStyles[] = { Diff::CompareStyle::character, Diff::CompareStyle::word,
    Diff::CompareStyle::line, Diff::CompareStyle::sentence, Diff::CompareStyle::css };

void expectSameRuns(const QString& text1, const QString& text2, const std::string& what)
{
    for (Diff::CompareStyle style : computedStyles) {
        const std::optional<std::vector<DiffRun>> ours = Diff::TextDiff::runs(text1, text2, style);
        ASSERT_TRUE(ours.has_value());
        EXPECT_EQ(shown(*ours), shown(scriptRuns(text1, text2, style)))
            << what << " by " << Diff::rawValue(style).toStdString();
    }
}

} // namespace

TEST(TextDiffTest, ComparesEveryStyleButJson)
{
    for (Diff::CompareStyle style : Diff::allCompareStyles()) {
        EXPECT_EQ(Diff::TextDiff::compares(style), style != Diff::CompareStyle::json);
    }
}

TEST(TextDiffTest, ShortTextsGiveTheScriptsRuns)
{
    const std::pair<QString, QString> fixed[] = {
        { QString(), QString() },
        { QString(), QStringLiteral("new\n") },
        { QStringLiteral("old"), QString() },
        { QStringLiteral("same"), QStringLiteral("same") },
        { QStringLiteral("abcabba"), QStringLiteral("cbabac") },
        { QStringLiteral("The cat sat.  Caf\u00e9 \U0001F600 {\"a\": 1}\nline two\nh1 { color: red; }\n"),
            QStringLiteral("The dog sat. Caf\u00e9 \U0001F601 {\"a\": 2}\nline 2\nh1 { color: blue; }\n") },
        { QStringLiteral("one\r\ntwo\nthree"), QStringLiteral("one\ntwo\r\nthree\n") },
        { QStringLiteral("a. b! c? d.\te.\u00a0f."), QStringLiteral("a. b!c? d.\n e. f.") },
    };
    for (const auto& [text1, text2] : fixed) {
        expectSameRuns(text1, text2, (text1 + QStringLiteral(" -> ") + text2).toStdString());
    }
    QRandomGenerator random(61);
    for (int round = 0; round < 300; ++round) {
        const int alphabet = 2 + int(random.bounded(int(pieces.size()) - 1));
        const QString text1 = randomText(random, int(random.bounded(60)), alphabet);
        const QString text2 = random.bounded(2) == 0 ? randomText(random, int(random.bounded(60)), alphabet)
                                                     : edited(random, text1, 1 + int(random.bounded(6)));
        expectSameRuns(text1, text2, "round " + std::to_string(round));
        if (HasFailure()) {
            return;
        }
    }
}

// From TextDiff::largeTexts units together, both sides align the texts by lines first.
TEST(TextDiffTest, LongTextsGiveTheScriptsRuns)
{
    QRandomGenerator random(4);
    QString text1;
    while (text1.size() < Diff::TextDiff::largeTexts / 2 + 5000) {
        text1 += randomText(random, 3 + int(random.bounded(30)), 12) + QStringLiteral("\n");
        if (random.bounded(20) == 0) {
            text1 += QStringLiteral("repeated line\n");
        }
    }
    QString text2 = text1;
    for (int i = 0; i < 60; ++i) {
        const auto at = qsizetype(random.bounded(int(text2.size())));
        text2.replace(at, 1 + random.bounded(40), edited(random, text2.mid(at, 30), 3));
    }
    text2.insert(100, QStringLiteral("a new first line\nand another\n"));
    text2.remove(text2.size() / 2, 2000);
    expectSameRuns(text1, text2, "long texts");
    expectSameRuns(text1, text1 + QStringLiteral("tail without a line break"), "a longer copy");
    // One line of thousands of different words, a few of them changed: the table of tokens grows
    // many times over while the words go in, and keeps every id.
    QString words1;
    for (int i = 0; words1.size() < Diff::TextDiff::largeTexts / 2 + 5000; ++i) {
        words1 += QStringLiteral("w%1 ").arg(i * 7919 % 10007);
    }
    QString words2 = words1;
    words2.insert(words2.indexOf(QLatin1Char(' '), 30000) + 1, QStringLiteral("inserted "));
    words2.replace(words2.indexOf(QLatin1Char(' '), 40000) + 1, 3, QStringLiteral("xyz"));
    words2.remove(words2.indexOf(QLatin1Char(' '), 45000) + 1, 12);
    expectSameRuns(words1, words2, "thousands of different words");
}

TEST(TextDiffTest, ADeadlineStopsALongComparison)
{
    // Nothing in common: every step of the search is a new diagonal, a few billion of them, minutes
    // of work. The deadline of 200 ms stops it: the processor time this thread spent on it (which
    // a busy machine does not lengthen, unlike the clock) stays far below what the whole search takes.
    const QString text1(60000, QLatin1Char('a'));
    const QString text2(60000, QLatin1Char('b'));
    const double before = threadProcessorMilliseconds();
    EXPECT_FALSE(Diff::TextDiff::runs(text1, text2, Diff::CompareStyle::character, QDeadlineTimer(200)).has_value());
    EXPECT_LT(threadProcessorMilliseconds() - before, 5000);
    // Within the time it has, the same comparison ends.
    const std::optional<std::vector<DiffRun>> small
        = Diff::TextDiff::runs(text1.left(500), text2.left(500), Diff::CompareStyle::character, QDeadlineTimer(60000));
    ASSERT_TRUE(small.has_value());
    EXPECT_EQ(shown(*small), shown(scriptRuns(text1.left(500), text2.left(500), Diff::CompareStyle::character)));
}
