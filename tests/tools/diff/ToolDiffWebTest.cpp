// The Diff tool's page and model: what recomputes the coloured texts, which options each mode
// shows, texts that reach the comparison exactly through the panes, long texts compared off the
// main thread, and comparisons a limit stopped.
#include "settings/SectionView.h"
#include "support/LongestTurn.h"
#include "support/TestSupport.h"
#include "support/WebTestSupport.h"
#include "tools/ToolPageSupport.h"
#include "tools/diff/ToolDiff.h"
#include "tools/diff/ToolDiffView.h"
#include "tools/framework/BusyIndicatorOverlay.h"
#include "tools/framework/ColouredTextPane.h"
#include "tools/framework/IncrementalTextFill.h"
#include "tools/framework/LargeTextEdit.h"
#include "tools/framework/SegmentedPicker.h"
#include "tools/text/JsBundleService.h"
#include "ui-kit/FoldedTextDocument.h"
#include "ui-kit/TextLabel.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <ctime>
#include <utility>

using namespace brindlet;

namespace {

using Mode = ToolDiffManager::Mode;

void chooseMode(ToolDiffView& page, Mode mode)
{
    page.modePicker()->segment(int(ToolDiffManager::allModes().indexOf(mode)))->click();
}

void chooseCompare(ToolDiffView& page, Diff::CompareStyle style)
{
    const int index = int(Diff::allCompareStyles().indexOf(style));
    page.comparePicker()->setCurrentIndex(index);
    emit page.comparePicker()->activated(index);
}

// The characters of a coloured pane that have the removed or added background.
QString marked(const AttributedText& text)
{
    QString result;
    for (const QTextLayout::FormatRange& range : text.ranges) {
        const QColor color = range.format.background().color();
        if (color == DiffService::removedColor() || color == DiffService::addedColor()) {
            result += text.string.mid(range.start, range.length);
        }
    }
    return result;
}

// The header above `pane` (its Paste and Copy buttons).
SectionView* sectionOf(const ToolDiffView& page, const QWidget* pane)
{
    for (SectionView* section : page.findChildren<SectionView*>()) {
        if (section->isAncestorOf(pane)) {
            return section;
        }
    }
    return nullptr;
}

void pasteThroughHeader(const ToolDiffView& page, const QWidget* pane, const QString& text)
{
    QApplication::clipboard()->setText(text);
    sectionOf(page, pane)->actionButtons()->pasteButton()->click();
}

// Both coloured panes hold the newest comparison whole, its line breaks as the texts have them.
bool diffIsShown(const ToolDiffView& page, const ToolDiffManager& manager)
{
    const auto holds = [](const ColouredTextPane& pane, const AttributedText& text) {
        return pane.isComplete() && pane.shownText().string == text.string;
    };
    return !manager.isComparing() && holds(*page.diffView1(), manager.attr1())
        && holds(*page.diffView2(), manager.attr2());
}

// What a Text pane's fill does at each step, seen from its document: the most characters one
// step put in, how many steps there were, and how often the pane's copies of its text (the text
// and the text as shown in parts) grew into larger memory once the first step was in.
class FillSteps {
public:
    explicit FillSteps(LargeTextEdit& pane)
        : m_pane(pane)
    {
        // Made after the pane: its folding has taken each change in when this hears of it.
        QObject::connect(pane.document(), &QTextDocument::contentsChange, &m_context, [this] { step(); });
    }
    qsizetype largestChunk() const { return m_largest; }
    int count() const { return m_count; }
    int growths() const { return m_growths; }

private:
    void step()
    {
        const qsizetype length = m_pane.document()->characterCount();
        const qsizetype added = length - std::exchange(m_length, length);
        if (added <= 0) {
            return;
        }
        const plimsworth::LongLineFolding& folding = m_pane.folded().folding();
        const std::pair<qsizetype, qsizetype> room { folding.text().capacity(), folding.shown().capacity() };
        if (m_count > 0 && room != m_room) {
            ++m_growths;
        }
        m_room = room;
        m_largest = std::max<qsizetype>(m_largest, added);
        ++m_count;
    }

    LargeTextEdit& m_pane;
    QObject m_context;
    qsizetype m_length = 1;
    std::pair<qsizetype, qsizetype> m_room;
    qsizetype m_largest = 0;
    int m_count = 0;
    int m_growths = 0;
};

// Lines of `lines` words, and one line of `longLine` units with no place to break.
QString sample(int lines, qsizetype longLine)
{
    QString text;
    for (int line = 0; line < lines; ++line) {
        text += QStringLiteral("line %1: the quick brown fox\n").arg(line);
        if (line == lines / 2) {
            text += QString(longLine, QLatin1Char('x')) + QStringLiteral(" caf\u00e9 \U0001F600\n");
        }
    }
    return text;
}

} // namespace

TEST(ToolDiffGuiTest, StartsInEditWithEmptyTextsWordAndSideBySide)
{
    const ToolDiff tool;
    EXPECT_EQ(tool.name(), QStringLiteral("Diff"));
    EXPECT_EQ(tool.description(), QStringLiteral("Show difference between texts"));
    ToolDiffManager manager;
    EXPECT_EQ(manager.mode(), Mode::edit);
    EXPECT_EQ(manager.compareStyle(), Diff::CompareStyle::word);
    EXPECT_EQ(manager.visualDiffStyle(), Monaco::DiffStyle::sideBySide);
    ToolDiffView page(manager);
    EXPECT_EQ(testsupport::sectionTitles(page).mid(0, 2),
        (QStringList { QStringLiteral("Text 1"), QStringLiteral("Text 2") }));
    EXPECT_TRUE(page.editor1()->toPlainText().isEmpty());
    EXPECT_EQ(page.modePicker()->segment(0)->text(), QStringLiteral("Edit"));
    EXPECT_EQ(page.modePicker()->segment(2)->text(), QStringLiteral("Visual"));
    EXPECT_EQ(page.comparePicker()->currentText(), QStringLiteral("Word"));
    EXPECT_EQ(page.stylePicker()->currentText(), QStringLiteral("Side By Side"));
    EXPECT_EQ(page.stylePicker()->itemText(0), QStringLiteral("Inline"));
    EXPECT_EQ(manager.comparisons(), 0);
}

TEST(ToolDiffGuiTest, ComparesOnlyOnEnteringDiffOrChangingCompareThere)
{
    ToolDiffManager manager;
    auto page = std::make_unique<ToolDiffView>(manager);
    page->editor1()->setPlainText(QStringLiteral("the cat sat"));
    page->editor2()->setPlainText(QStringLiteral("the dog sat"));
    EXPECT_EQ(manager.text1(), QStringLiteral("the cat sat"));
    EXPECT_EQ(manager.comparisons(), 0); // typing never compares

    chooseMode(*page, Mode::diff);
    EXPECT_EQ(manager.comparisons(), 1);
    EXPECT_EQ(marked(manager.attr1()), QStringLiteral("cat"));
    EXPECT_EQ(marked(manager.attr2()), QStringLiteral("dog"));

    // A paste through the header changes the text, not the coloured panes.
    manager.text1Binding().set(QStringLiteral("a cow sat"));
    EXPECT_EQ(manager.comparisons(), 1);
    EXPECT_EQ(manager.attr1().string, QStringLiteral("the cat sat"));

    chooseCompare(*page, Diff::CompareStyle::character);
    EXPECT_EQ(manager.comparisons(), 2);
    EXPECT_EQ(manager.attr1().string, QStringLiteral("a cow sat"));

    chooseMode(*page, Mode::visual);
    chooseMode(*page, Mode::diff); // from Visual too
    EXPECT_EQ(manager.comparisons(), 3);
    chooseMode(*page, Mode::edit);
    chooseCompare(*page, Diff::CompareStyle::line); // outside Diff: nothing
    page->editor2()->setPlainText(QStringLiteral("a cow stood"));
    EXPECT_EQ(manager.comparisons(), 3);
    chooseMode(*page, Mode::diff);
    EXPECT_EQ(manager.comparisons(), 4);
    EXPECT_EQ(manager.attr2().string, QStringLiteral("a cow stood"));

    // Leaving the page and opening it again shows the last comparison without a new one.
    page.reset();
    ToolDiffView again(manager);
    testsupport::drainMainQueue(); // a turn for each pane
    EXPECT_EQ(manager.comparisons(), 4);
    EXPECT_EQ(again.diffView2()->shownText().string, QStringLiteral("a cow stood"));
    EXPECT_EQ(again.editor1()->toPlainText(), QStringLiteral("a cow sat"));
}

TEST(ToolDiffGuiTest, CompareShowsOnlyInDiffAndStyleOnlyInVisual)
{
    ToolDiffManager manager;
    ToolDiffView page(manager);
    const struct {
        Mode mode;
        bool compare;
        bool style;
        bool visual;
    } expected[] = {
        { Mode::diff, true, false, false },
        { Mode::visual, false, true, true },
        { Mode::edit, false, false, false },
        { Mode::visual, false, true, true },
        { Mode::diff, true, false, false },
    };
    for (const auto& step : expected) {
        chooseMode(page, step.mode);
        EXPECT_EQ(page.isCompareShown(), step.compare) << ToolDiffManager::rawValue(step.mode).toStdString();
        EXPECT_EQ(page.isStyleShown(), step.style) << ToolDiffManager::rawValue(step.mode).toStdString();
        EXPECT_EQ(page.visualView() != nullptr, step.visual) << ToolDiffManager::rawValue(step.mode).toStdString();
    }
}

// A click aimed at a mode lands on it from every mode: the picker keeps its place on the page
// while the option rows below it change.
TEST(ToolDiffGuiTest, TheModePickerKeepsItsPlaceInEveryMode)
{
    ToolDiffManager manager;
    ToolDiffView page(manager);
    testsupport::showAt(page, testsupport::defaultToolPageSize);
    const auto placeIn = [&](Mode mode) {
        chooseMode(page, mode);
        testsupport::drainMainQueue(); // the layouts settle
        return testsupport::rectIn(page, *page.modePicker());
    };
    const QRect edit = placeIn(Mode::edit);
    EXPECT_TRUE(testsupport::isInView(page, *page.modePicker()));
    for (Mode mode : { Mode::diff, Mode::visual, Mode::edit, Mode::visual, Mode::diff }) {
        EXPECT_EQ(placeIn(mode), edit) << ToolDiffManager::rawValue(mode).toStdString();
    }
    // A click where "Visual" was seen in Diff chooses it from Edit.
    QAbstractButton* visual = page.modePicker()->segment(2);
    const QPoint seen = visual->mapTo(&page, visual->rect().center());
    placeIn(Mode::edit);
    QWidget* hit = page.childAt(seen);
    ASSERT_NE(hit, nullptr);
    QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(&page, seen));
    EXPECT_EQ(manager.mode(), Mode::visual);
}

TEST(ToolDiffGuiTest, LongTextsAreComparedOnTheWorkerAndOnlyTheLatestResultIsKept)
{
    ToolDiffManager manager;
    QString first;
    for (int line = 0; first.size() < ToolDiffManager::backgroundThreshold; ++line) {
        first += QStringLiteral("line %1 of the text\n").arg(line);
    }
    QString second = first;
    second.replace(QStringLiteral("line 7 "), QStringLiteral("row 7 "));
    manager.setText1(first);
    manager.setText2(second);
    QSignalSpy compared(&manager, &ToolDiffManager::comparedChanged);
    manager.setMode(Mode::diff); // on the worker: nothing yet
    EXPECT_TRUE(manager.isComparing());
    EXPECT_TRUE(manager.attr1().string.isEmpty());
    manager.setCompareStyle(Diff::CompareStyle::line); // a newer comparison: the first is dropped
    ASSERT_TRUE(compared.wait(30000));
    EXPECT_FALSE(manager.isComparing());
    EXPECT_EQ(compared.count(), 1);
    EXPECT_EQ(manager.attr1().string, first);
    EXPECT_EQ(marked(manager.attr1()), QStringLiteral("line 7 of the text\n"));
    EXPECT_EQ(marked(manager.attr2()), QStringLiteral("row 7 of the text\n"));
}

// What is pasted into a pane reaches the manager unchanged (line breaks, a line far longer than a
// pane shows in one piece, characters beyond the BMP), a key typed inside the long line lands in
// its place, and the comparison and its coloured panes hold exactly those texts.
TEST(ToolDiffGuiTest, TextsReachTheComparisonExactlyThroughThePanes)
{
    ToolDiffManager manager;
    ToolDiffView page(manager);
    page.resize(1300, 800);
    page.show();
    const QString first = QStringLiteral("windows\r\nlines\r\n") + sample(40, 50'000);
    QString second = sample(40, 50'000);
    second.replace(QStringLiteral("line 7:"), QStringLiteral("row 7:"));
    pasteThroughHeader(page, page.editor1(), first);
    pasteThroughHeader(page, page.editor2(), second);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !page.editor1()->isFilling() && !page.editor2()->isFilling(); }));
    EXPECT_EQ(manager.text1(), first);
    EXPECT_EQ(manager.text2(), second);
    EXPECT_FALSE(page.editor2()->toPlainText().contains(QString(3000, QLatin1Char('x'))))
        << "the long line is shown in parts";

    // A key typed in the middle of the long line, through the pane, several parts in.
    QTextCursor cursor = page.editor2()->document()->find(QStringLiteral("xxxx"));
    cursor.setPosition(cursor.position() + 25'000);
    page.editor2()->setTextCursor(cursor);
    page.editor2()->setFocus();
    QTest::keyClicks(page.editor2(), QStringLiteral("Y"));
    const qsizetype typed = manager.text2().indexOf(QLatin1Char('Y'));
    ASSERT_GT(typed, 0);
    EXPECT_EQ(manager.text2().mid(typed - 1, 3), QStringLiteral("xYx"));
    EXPECT_EQ(QString(manager.text2()).remove(QLatin1Char('Y')), second);

    chooseMode(page, Mode::diff);
    ASSERT_TRUE(testsupport::waitUntil([&] { return diffIsShown(page, manager); }, 60000));
    EXPECT_EQ(manager.attr1().string, first);
    EXPECT_EQ(manager.attr2().string, manager.text2());
    EXPECT_EQ(marked(manager.attr2()).count(QLatin1Char('Y')), 1);
}

// Long texts compare on the worker: a newer comparison asked for while one runs (the text edited
// in between) is the one the panes end with, whatever order the work finishes in.
TEST(ToolDiffGuiTest, AnEditDuringAComparisonLeavesTheNewestResult)
{
    ToolDiffManager manager;
    ToolDiffView page(manager);
    const QString first = sample(20'000, 0);
    QString second = first;
    second.replace(QStringLiteral("line 7:"), QStringLiteral("row 7:"));
    manager.setText1(first);
    manager.setText2(second);
    QSignalSpy compared(&manager, &ToolDiffManager::comparedChanged);
    chooseMode(page, Mode::diff); // on the worker
    ASSERT_TRUE(manager.isComparing());
    chooseMode(page, Mode::edit);
    QString edited = second;
    edited.replace(QStringLiteral("line 19000:"), QStringLiteral("row 19000:"));
    pasteThroughHeader(page, page.editor2(), edited);
    chooseMode(page, Mode::diff); // overtakes the first
    chooseCompare(page, Diff::CompareStyle::line); // and this one overtakes that
    ASSERT_TRUE(testsupport::waitUntil([&] { return diffIsShown(page, manager); }, 60000));
    EXPECT_EQ(compared.count(), 1) << "only the newest comparison is written";
    EXPECT_EQ(manager.attr2().string, edited);
    EXPECT_EQ(marked(manager.attr2()), QStringLiteral("row 7: the quick brown fox\nrow 19000: the quick brown fox\n"));
    EXPECT_EQ(page.diffView2()->shownText().ranges.isEmpty(), false);
}

// A long text pasted over another: the one shown goes out of the pane over several turns, and
// the pane ends with exactly the new text, taking typing again.
TEST(ToolDiffGuiTest, ALongTextPastedOverAnotherIsShownExactly)
{
    ToolDiffManager manager;
    ToolDiffView page(manager);
    page.show();
    pasteThroughHeader(page, page.editor1(), sample(40'000, 3000));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !page.editor1()->isFilling(); }, 30000));
    const QString next = QStringLiteral("first\r\n") + sample(20'000, 0);
    pasteThroughHeader(page, page.editor1(), next);
    EXPECT_TRUE(page.editor1()->isReadOnly()) << "no typing into a pane on its way out";
    ASSERT_TRUE(testsupport::waitUntil([&] { return !page.editor1()->isFilling(); }, 30000));
    EXPECT_EQ(page.editor1()->toPlainText(), QString(next).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    EXPECT_EQ(manager.text1(), next);
    page.editor1()->setFocus();
    page.editor1()->moveCursor(QTextCursor::End);
    QTest::keyClicks(page.editor1(), QStringLiteral("!"));
    EXPECT_EQ(
        manager.text1(), QString(next).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) + QStringLiteral("!"));
}

// A comparison its time limit stops leaves the two texts uncoloured and says so above them,
// whether the script stopped (JSON, on the worker) or the comparison computed here (long texts
// with nothing in common, by Character); the next comparison that ends takes the message away.
TEST(ToolDiffGuiTest, AComparisonItsLimitStoppedSaysSoAboveTheUncolouredTexts)
{
    QTemporaryDir folder;
    const QString script = folder.filePath(QStringLiteral("bundle.js"));
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("var bundle = { diffJson: function (a, b) { for (;;) {} } };");
    file.close();
    const QString message = QStringLiteral("The comparison ran longer than 0.2 s and was stopped.");

    const struct {
        Diff::CompareStyle style;
        qsizetype length;
    } cases[] = { { Diff::CompareStyle::json, 10 }, { Diff::CompareStyle::character, 200'000 } };
    for (const auto& c : cases) {
        const std::string what = Diff::rawValue(c.style).toStdString();
        ToolDiffManager manager(script, 0.2);
        ToolDiffView page(manager);
        page.resize(1300, 800);
        page.show();
        const QString first = QString(c.length, QLatin1Char('a'));
        const QString second = QString(c.length, QLatin1Char('b'));
        manager.setText1(first);
        manager.setText2(second);
        manager.setCompareStyle(c.style);
        EXPECT_TRUE(page.stopMessageLabel()->isHidden());
        testing::internal::CaptureStdout();
        chooseMode(page, Mode::diff);
        ASSERT_TRUE(testsupport::waitUntil([&] { return diffIsShown(page, manager); }, 30000)) << what;
        EXPECT_EQ(manager.stopMessage(), message) << what;
        EXPECT_EQ(page.stopMessageLabel()->text(), message) << what;
        EXPECT_TRUE(page.stopMessageLabel()->isVisible()) << what;
        EXPECT_EQ(page.diffView1()->shownText(), AttributedText::plain(first)) << what;
        EXPECT_EQ(page.diffView2()->shownText(), AttributedText::plain(second)) << what;

        chooseCompare(page, Diff::CompareStyle::line);
        ASSERT_TRUE(testsupport::waitUntil([&] { return diffIsShown(page, manager); }, 30000)) << what;
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(manager.stopMessage().isEmpty()) << what;
        EXPECT_TRUE(page.stopMessageLabel()->isHidden()) << what;
        EXPECT_EQ(marked(manager.attr2()), second) << what;
    }
}

// Texts of a few thousand characters whose comparison costs the square of their length (two
// different base64 texts, two texts with no letter in common, by Character) took seconds on the
// main thread: now no turn of the main loop lasts 100 ms (the panes take the result on turns of
// their own, each pane's runs going in with its text), and the whole comparison is shown, with no
// limit stopping it.
TEST(ToolDiffGuiTest, ComparisonsOfQuadraticCostNeverHoldTheWindow)
{
    QRandomGenerator random(61);
    const auto base64 = [&random] {
        QByteArray bytes(3000, Qt::Uninitialized);
        for (char& byte : bytes) {
            byte = char(random.bounded(256));
        }
        return QString::fromLatin1(bytes.toBase64());
    };
    const auto letters = [&random](char from, int count) {
        QString text;
        for (int i = 0; i < 4090; ++i) {
            text += QLatin1Char(char(from + random.bounded(count)));
        }
        return text;
    };
    const std::pair<QString, QString> cases[] = {
        { base64(), base64() },
        { letters('a', 13), letters('n', 13) },
    };
    for (const auto& [first, second] : cases) {
        ToolDiffManager manager;
        ToolDiffView page(manager);
        page.resize(1300, 800);
        page.show();
        manager.setText1(first);
        manager.setText2(second);
        manager.setCompareStyle(Diff::CompareStyle::character);
        testsupport::drainMainQueue();
        testsupport::LongestTurn watch;
        chooseMode(page, Mode::diff);
        ASSERT_TRUE(testsupport::waitUntil([&] { return diffIsShown(page, manager); }, 60000));
        // The main-thread comparison held it 5 s; what is left on it is taking the result into two
        // panes, milliseconds (the 100 ms goal is the bench's, on a quiet machine).
        EXPECT_LT(watch.milliseconds(), 1000) << first.size();
        EXPECT_TRUE(manager.stopMessage().isEmpty());
        EXPECT_EQ(manager.attr1().string, first);
        EXPECT_FALSE(marked(manager.attr1()).isEmpty());
        if (!first.contains(QLatin1Char('A'))) { // nothing in common: all of both is marked
            EXPECT_EQ(marked(manager.attr1()), first);
            EXPECT_EQ(marked(manager.attr2()), second);
        }
    }
}

// A single line of 10 MB (words and spaces, with no line break) and a copy with a word changed in
// ten places, put in as the headers' Paste puts them and compared at once, by Character and by
// Word, while the Text panes still take the texts in. Each step of a pane's fill does work in
// proportion to its chunk, never to the text in before it: it puts in at most a chunk, and the
// pane's copies of the text never grow into larger memory (the room for all of it is taken before
// the first chunk; the text so far was copied at each growth, and the steps grew with it to a
// third of a second). The steps are as many as the chunks, and no turn holds the window for
// seconds, as the comparison and its hundreds of megabytes of working memory once did (the 100 ms
// goal is the bench's, on a quiet machine).
TEST(ToolDiffGuiTest, ATenMegabyteSingleLineNeverHoldsTheWindow)
{
    QString first;
    first.reserve(10 * 1024 * 1024 + 16);
    QRandomGenerator random(17);
    const QLatin1String words[] = { QLatin1String("let"), QLatin1String("value"), QLatin1String("return"),
        QLatin1String("items"), QLatin1String("count"), QLatin1String("=>") };
    while (first.size() < 10 * 1024 * 1024) {
        first += words[random.bounded(int(std::size(words)))];
        first += QLatin1Char(' ');
    }
    QString second = first;
    for (qsizetype at = 500'000; at < second.size(); at += 1'000'000) {
        second.insert(second.indexOf(QLatin1Char(' '), at) + 1, QStringLiteral("total "));
    }
    for (const Diff::CompareStyle style : { Diff::CompareStyle::character, Diff::CompareStyle::word }) {
        const std::string what = Diff::rawValue(style).toStdString();
        ToolDiffManager manager;
        ToolDiffView page(manager);
        page.resize(1300, 800);
        page.show();
        manager.setCompareStyle(style);
        testsupport::drainMainQueue();
        FillSteps steps(*page.editor2());
        testsupport::LongestTurn watch;
        manager.setText1(first);
        manager.setText2(second);
        chooseMode(page, Mode::diff);
        ASSERT_TRUE(testsupport::waitUntil([&] { return diffIsShown(page, manager); }, 120000)) << what;
        ASSERT_TRUE(
            testsupport::waitUntil([&] { return !page.editor1()->isFilling() && !page.editor2()->isFilling(); }, 60000))
            << what;
        testsupport::drainMainQueue(); // the panes drawn, without a sleep the watch would count
        EXPECT_LT(watch.milliseconds(), 1000) << what;
        EXPECT_LE(steps.largestChunk(), IncrementalTextFill::chunkLength) << what;
        EXPECT_EQ(steps.growths(), 0) << what;
        EXPECT_GE(steps.count(), second.size() / IncrementalTextFill::chunkLength) << what;
        EXPECT_LE(steps.count(), second.size() / IncrementalTextFill::minChunkLength + 2) << what;
        EXPECT_EQ(page.editor2()->text(), second) << what;
        EXPECT_TRUE(manager.stopMessage().isEmpty()) << what;
        EXPECT_EQ(marked(manager.attr1()), QString()) << what;
        EXPECT_EQ(marked(manager.attr2()).size(), 60) << what; // the ten words added, with their spaces
    }
}

// "Visual" on two long texts: the busy indicator shows over the Visual mode until Monaco shows the
// diff, and the page answers meanwhile (no turn of its loop lasts 100 ms, and leaving Visual while
// the diff is on its way takes the indicator away with it).
TEST(ToolDiffGuiTest, VisualShowsTheBusyIndicatorUntilMonacoShowsTheDiff)
{
    QString first;
    QString second;
    for (int line = 0; first.size() < 3 * 1024 * 1024; ++line) {
        const QString text = QStringLiteral("%1: the quick brown fox jumps over the lazy dog\n").arg(line);
        first += text;
        second += line % 50 == 7 ? QStringLiteral("%1: a slow red fox\n").arg(line) : text;
    }
    ToolDiffManager manager;
    ToolDiffView page(manager);
    page.resize(1300, 800);
    page.show();
    manager.setText1(first);
    manager.setText2(second);
    ASSERT_TRUE(
        testsupport::waitUntil([&] { return !page.editor1()->isFilling() && !page.editor2()->isFilling(); }, 60000));
    EXPECT_FALSE(page.visualBusy()->isShown());

    chooseMode(page, Mode::visual);
    ASSERT_TRUE(page.visualView()->isComputing());
    ASSERT_TRUE(testsupport::waitUntil([&] { return page.visualBusy()->isShown(); }, 10000));
    testsupport::LongestTurn watch; // the web engine made its first view above: what follows is the diff's
    ASSERT_TRUE(testsupport::waitUntil([&] { return !page.visualView()->isComputing(); }, 120000));
    EXPECT_FALSE(page.visualBusy()->isShown());
    // The page answers while Monaco computes: a wait for the diff would hold it for as long as
    // Monaco takes, seconds; handing the texts over takes tens of milliseconds.
    EXPECT_LT(watch.milliseconds(), 1000);
    EXPECT_TRUE(
        testsupport::evaluate(page.visualView()->surface(), QStringLiteral("window.brindletDiff.diffShown")).toBool());

    chooseMode(page, Mode::edit);
    chooseMode(page, Mode::visual);
    ASSERT_TRUE(testsupport::waitUntil([&] { return page.visualBusy()->isShown(); }, 10000));
    chooseMode(page, Mode::edit);
    EXPECT_FALSE(page.visualBusy()->isShown());
    EXPECT_EQ(page.visualView(), nullptr);
}
