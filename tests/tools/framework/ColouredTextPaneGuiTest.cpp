// The read-only coloured pane of the Diff tool: what it shows, copies, paints and lays out.

#include "tools/framework/ColouredTextPane.h"

#include "foundation/LongLineFolding.h"
#include "tools/framework/ToolTextEditorStyle.h"
#include "ui-kit/Appearance.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QSemaphore>
#include <QTest>
#include <QThreadPool>
#include <QWheelEvent>

#include <functional>
#include <memory>

using namespace brindlet;
using plimsworth::Binding;

namespace {

// A comparison's colours: half transparent over the pane.
const QColor removedColor = QColor::fromRgbF(1, 0, 0, 0.5);
const QColor addedColor = QColor::fromRgbF(0, 1, 0, 0.5);

QTextCharFormat background(const QColor& color)
{
    QTextCharFormat format;
    format.setBackground(color);
    return format;
}

// A shown pane over a value the test changes, on a window of its own.
struct Pane {
    explicit Pane(AttributedText text, QSize size = QSize(700, 400))
        : value(std::move(text))
        , pane(Binding<AttributedText>::to(value), &window)
    {
        window.setAutoFillBackground(true);
        window.resize(size);
        View::toolTextPaneBackground(pane);
        pane.resize(size);
        window.show();
        pane.setFocus();
    }
    bool showsValue()
    {
        return testsupport::waitUntil([this] { return pane.isComplete(); }, 60000);
    }
    void show(AttributedText text)
    {
        value = std::move(text);
        pane.reload();
    }
    QString copied()
    {
        QApplication::clipboard()->clear();
        QTest::keyClick(&pane, Qt::Key_C, Qt::ControlModifier);
        return QApplication::clipboard()->text();
    }
    // The point inside row `row` (of the first shown) at character column `column` (monospaced).
    QPoint at(int row, double column) const
    {
        const QFontMetricsF metrics(pane.font());
        return QPoint(int(ColouredTextPane::inset + column * metrics.horizontalAdvance(QLatin1Char('x'))),
            int(ColouredTextPane::inset + (row + 0.5) * metrics.height()));
    }

    QWidget window;
    AttributedText value;
    ColouredTextPane pane;
};

// A minified line of `length` characters, as a JSON array of objects with no space in it.
QString minified(qsizetype length)
{
    QString text = QStringLiteral("[");
    for (int item = 0; text.size() < length; ++item) {
        text += QStringLiteral("{\"id\":%1,\"name\":\"item%1\",\"tags\":[\"a\",\"b\"]},").arg(item);
    }
    text.truncate(length - 1);
    return text + QLatin1Char(']');
}

QString lines(int count)
{
    QString text;
    for (int line = 0; line < count; ++line) {
        text += QStringLiteral("line %1 of the text\n").arg(line);
    }
    return text;
}

} // namespace

TEST(ColouredTextPaneGuiTest, SelectAllAndCopyGiveExactlyTheBoundText)
{
    AttributedText runsAtPartEdges = AttributedText::plain(QString(10000, QLatin1Char('a')) + QStringLiteral("\nb"));
    for (int at = 2000; at < 10000; at += 2047) {
        runsAtPartEdges.ranges.append({ at, 5, background(addedColor) });
    }
    const struct {
        const char* what;
        AttributedText text;
    } cases[] = {
        { "empty", AttributedText::plain(QString()) },
        { "one line", AttributedText::plain(QStringLiteral("one line")) },
        { "\\r\\n line breaks", AttributedText::plain(QStringLiteral("first\r\nsecond\r\n\r\nlast\r\n")) },
        { "a line of 10,000 characters", AttributedText::plain(QString(10000, QLatin1Char('q'))) },
        { "runs at the parts' edges", runsAtPartEdges },
        { "long enough to be counted off the main thread", AttributedText::plain(lines(20000)) },
    };
    for (const auto& each : cases) {
        Pane shown(each.text);
        ASSERT_TRUE(shown.showsValue()) << each.what;
        EXPECT_EQ(shown.pane.shownText(), each.text) << each.what;
        QTest::keyClick(&shown.pane, Qt::Key_A, Qt::ControlModifier);
        if (!each.text.string.isEmpty()) {
            EXPECT_EQ(shown.copied(), each.text.string) << each.what;
        }
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&shown.pane);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->text(QAccessible::Value), each.text.string) << each.what;
    }
}

TEST(ColouredTextPaneGuiTest, AKeyboardSelectionCopiesExactlyItsRange)
{
    const QString text = QStringLiteral("alpha beta\r\ngamma delta\r\nepsilon");
    Pane shown(AttributedText::plain(text));
    ASSERT_TRUE(shown.showsValue());
    QTest::keyClick(&shown.pane, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(&shown.pane, Qt::Key_Right);
    }
    QTest::keyClick(&shown.pane, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(&shown.pane, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(shown.copied(), QStringLiteral("ha beta\r\ngamma delta"));
    // Right ends the selection at its end; over the line break it is one step either way.
    QTest::keyClick(&shown.pane, Qt::Key_Right);
    QTest::keyClick(&shown.pane, Qt::Key_Right);
    QTest::keyClick(&shown.pane, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(shown.copied(), QStringLiteral("\r\n"));
    QTest::keyClick(&shown.pane, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(shown.copied(), QStringLiteral("epsilon"));

    // Across the edge of two parts of a long line nothing is added.
    const QString line = QString(3000, QLatin1Char('x'));
    shown.show(AttributedText::plain(line));
    ASSERT_TRUE(shown.showsValue());
    QTest::keyClick(&shown.pane, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(&shown.pane, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    for (int i = 0; i < 20; ++i) {
        QTest::keyClick(&shown.pane, Qt::Key_Up, Qt::ShiftModifier);
    }
    const QString copied = shown.copied();
    EXPECT_EQ(copied, line.right(copied.size()));
    EXPECT_GT(copied.size(), 3000 - 2048);
}

TEST(ColouredTextPaneGuiTest, AMouseSelectionCopiesExactlyItsRange)
{
    Pane shown(AttributedText::plain(QStringLiteral("alpha beta\r\ngamma delta\r\nepsilon")));
    ASSERT_TRUE(shown.showsValue());
    QWidget* surface = shown.pane.viewport();
    QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, shown.at(0, 0.2));
    QTest::mouseClick(surface, Qt::LeftButton, Qt::ShiftModifier, shown.at(1, 3.2));
    EXPECT_EQ(shown.copied(), QStringLiteral("alpha beta\r\ngam"));

    QTest::mousePress(surface, Qt::LeftButton, Qt::NoModifier, shown.at(2, 7.8));
    QTest::mouseMove(surface, shown.at(1, 1.2));
    QTest::mouseRelease(surface, Qt::LeftButton, Qt::NoModifier, shown.at(1, 1.2));
    EXPECT_EQ(shown.copied(), QStringLiteral("amma delta\r\nepsilon"));

    QTest::mouseDClick(surface, Qt::LeftButton, Qt::NoModifier, shown.at(1, 8.2));
    EXPECT_EQ(shown.copied(), QStringLiteral("delta"));
}

TEST(ColouredTextPaneGuiTest, ANewerValueOvertakesAnOlderStillBeingCounted)
{
    const QString older = lines(40000);
    const struct {
        const char* what;
        QString newer;
    } cases[] = {
        { "a long newer value", QStringLiteral("newer\n") + lines(30000) },
        { "a short newer value", QStringLiteral("short and newer") },
    };
    QThreadPool& pool = *QThreadPool::globalInstance();
    for (const auto& each : cases) {
        Pane shown(AttributedText::plain(QString()));
        ASSERT_TRUE(shown.showsValue());
        // Every background thread held, so the older value's rows come only after the newer is taken
        // (the window hidden meanwhile: painting uses those threads too).
        shown.window.hide();
        QSemaphore gate;
        for (int thread = 0; thread < pool.maxThreadCount(); ++thread) {
            pool.start([&gate] { gate.acquire(); });
        }
        shown.show(AttributedText::plain(older));
        testsupport::drainMainQueue(1);
        shown.show(AttributedText::plain(each.newer));
        testsupport::drainMainQueue(1);
        gate.release(pool.maxThreadCount());
        shown.window.show();
        ASSERT_TRUE(shown.showsValue()) << each.what;
        pool.waitForDone();
        testsupport::drainMainQueue();
        EXPECT_EQ(shown.pane.shownText().string, each.newer) << each.what;
        QTest::keyClick(&shown.pane, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(shown.copied(), each.newer) << each.what;
    }
}

TEST(ColouredTextPaneGuiTest, RunsArePaintedInTheirColoursInLightAndDark)
{
    // Spaces under the run: the glyphs take no pixel of it.
    AttributedText text = AttributedText::plain(QStringLiteral("a      b\nMMMM"));
    text.ranges = { { 1, 6, background(removedColor) } };
    for (const auto scheme : { plimsworth::Appearance::Scheme::light, plimsworth::Appearance::Scheme::dark }) {
        plimsworth::Appearance::shared().setForced(scheme);
        Pane shown(text, QSize(400, 200));
        shown.window.setPalette(plimsworth::Appearance::palette(scheme)); // the window under the pane
        ASSERT_TRUE(shown.showsValue());
        shown.pane.clearFocus(); // no cursor in the picture
        // The pane's look is painted on it, the rows over it on its surface: the window shows both.
        const QImage picture = shown.window.grab().toImage();
        const QColor paper = picture.pixelColor(350, 150);
        const QColor run = picture.pixelColor(shown.at(0, 4));
        const QColor removed = removedColor;
        const auto over = [&](int under, int top) {
            return int(std::lround(top * removed.alphaF() + under * (1 - removed.alphaF())));
        };
        EXPECT_NEAR(run.red(), over(paper.red(), removed.red()), 3);
        EXPECT_NEAR(run.green(), over(paper.green(), removed.green()), 3);
        EXPECT_NEAR(run.blue(), over(paper.blue(), removed.blue()), 3);
        // The text's colour: as far from the paper as the appearance's text colour is.
        int farthest = 0;
        for (int x = shown.at(1, 0).x(); x < shown.at(1, 4).x(); ++x) {
            const QColor ink = picture.pixelColor(x, shown.at(1, 0).y());
            farthest = std::max(farthest, std::abs(ink.lightness() - paper.lightness()));
        }
        EXPECT_GT(farthest, 100) << (scheme == plimsworth::Appearance::Scheme::dark ? "dark" : "light");
    }
    plimsworth::Appearance::shared().setForced(std::nullopt);
}

TEST(ColouredTextPaneGuiTest, OnlyTheRowsShownAreLaidOutAndTheKeyboardReachesTheLast)
{
    const QString text = lines(100000);
    Pane shown(AttributedText::plain(text));
    ASSERT_TRUE(shown.showsValue());
    shown.pane.repaint();
    EXPECT_GE(shown.pane.rowCount(), 100000);
    EXPECT_LT(shown.pane.rowsLaidOut(), 200);

    QTest::keyClick(&shown.pane, Qt::Key_End, Qt::ControlModifier);
    shown.pane.repaint();
    EXPECT_EQ(shown.pane.cursorPosition(), text.size());
    EXPECT_EQ(shown.pane.verticalScrollBar()->value(), shown.pane.verticalScrollBar()->maximum());
    EXPECT_GT(shown.pane.firstShownRow(), 99900);
    EXPECT_LT(shown.pane.rowsLaidOut(), 400);

    // The wheel scrolls by rows.
    QTest::keyClick(&shown.pane, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(shown.pane.firstShownRow(), 0);
    QWheelEvent wheel(QPointF(100, 100), shown.pane.viewport()->mapToGlobal(QPointF(100, 100)), QPoint(),
        QPoint(0, -2 * QWheelEvent::DefaultDeltasPerStep), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(shown.pane.viewport(), &wheel);
    EXPECT_EQ(shown.pane.firstShownRow(), 2 * QApplication::wheelScrollLines());

    // Pages down from the start reach the end too, a page at a time.
    QTest::keyClick(&shown.pane, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(shown.pane.firstShownRow(), 0);
    int pages = 0;
    while (shown.pane.cursorPosition() < text.size() && pages < 100000) {
        QTest::keyClick(&shown.pane, Qt::Key_PageDown);
        ++pages;
    }
    EXPECT_EQ(shown.pane.cursorPosition(), text.size());
    EXPECT_GT(pages, 1000);
    EXPECT_LT(pages, 100000 / 10);
}

// Whatever scrolls the pane through a line of 300,000 characters, each view begins where the last
// one ended or before it, up to the line's end, whether a 2,048-unit part of it is taller than the
// pane (as in the Diff tool's panes in the default window, 330 by 600) or not; a key that moves the
// cursor keeps it in view.
TEST(ColouredTextPaneGuiTest, EveryPartOfALongLineComesIntoView)
{
    const QString text = minified(300000);
    const QSize diffPane(330, 600);
    const auto pageDown = [](ColouredTextPane& pane) { QTest::keyClick(&pane, Qt::Key_PageDown); };
    const auto wheel = [](ColouredTextPane& pane) {
        QWheelEvent turn(QPointF(100, 100), pane.viewport()->mapToGlobal(QPointF(100, 100)), QPoint(),
            QPoint(0, -QWheelEvent::DefaultDeltasPerStep), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(pane.viewport(), &turn);
    };
    const auto barAction = [](QAbstractSlider::SliderAction action) {
        return [action](ColouredTextPane& pane) { pane.verticalScrollBar()->triggerAction(action); };
    };
    const struct {
        const char* what;
        QSize size;
        bool movesCursor;
        std::function<void(ColouredTextPane&)> step;
    } cases[] = {
        { "PageDown", diffPane, true, pageDown },
        { "PageDown, narrow", QSize(160, 300), true, pageDown },
        { "PageDown, wide (a part shorter than the pane)", QSize(1400, 600), true, pageDown },
        { "Shift+PageDown", diffPane, true,
            [](ColouredTextPane& pane) { QTest::keyClick(&pane, Qt::Key_PageDown, Qt::ShiftModifier); } },
        { "Down", diffPane, true, [](ColouredTextPane& pane) { QTest::keyClick(&pane, Qt::Key_Down); } },
        { "the wheel", diffPane, false, wheel },
        { "the bar's arrow", diffPane, false, barAction(QAbstractSlider::SliderSingleStepAdd) },
        { "a click in the bar's groove", diffPane, false, barAction(QAbstractSlider::SliderPageStepAdd) },
        { "the bar dragged", diffPane, false,
            [](ColouredTextPane& pane) { pane.verticalScrollBar()->setValue(pane.verticalScrollBar()->value() + 1); } },
    };
    for (const auto& each : cases) {
        Pane shown(AttributedText::plain(text), each.size);
        ASSERT_TRUE(shown.showsValue()) << each.what;
        QTest::keyClick(&shown.pane, Qt::Key_Home, Qt::ControlModifier);
        auto last = shown.pane.shownRange();
        ASSERT_EQ(last.first, 0) << each.what;
        // Its range known from its last page, the pane lays out a few of the line's 147 parts, not all.
        EXPECT_LT(shown.pane.rowsLaidOut(), 30) << each.what;
        if (each.size.width() <= diffPane.width()) {
            ASSERT_LT(last.second, plimsworth::LongLineFolding::partLength) << each.what << ": a part fits";
        }
        int steps = 0;
        for (; last.second < text.size() && steps < 400000; ++steps) {
            each.step(shown.pane);
            const auto now = shown.pane.shownRange();
            ASSERT_LE(now.first, last.second) << each.what << ": a gap after " << last.second;
            ASSERT_GE(now.first, last.first) << each.what;
            if (each.movesCursor) {
                ASSERT_GE(shown.pane.cursorPosition(), now.first) << each.what;
                ASSERT_LE(shown.pane.cursorPosition(), now.second) << each.what;
            }
            last = now;
        }
        EXPECT_EQ(last.second, text.size()) << each.what << " after " << steps;
    }

    // Paging up from the end, each view ends where the one below began or after it.
    Pane shown(AttributedText::plain(text), diffPane);
    ASSERT_TRUE(shown.showsValue());
    QTest::keyClick(&shown.pane, Qt::Key_End, Qt::ControlModifier);
    auto last = shown.pane.shownRange();
    ASSERT_EQ(last.second, text.size());
    for (int pages = 0; last.first > 0 && pages < 10000; ++pages) {
        QTest::keyClick(&shown.pane, Qt::Key_PageUp);
        const auto now = shown.pane.shownRange();
        ASSERT_GE(now.second, last.first) << "a gap before " << last.first;
        ASSERT_LT(now.first, last.first);
        ASSERT_GE(shown.pane.cursorPosition(), now.first);
        ASSERT_LE(shown.pane.cursorPosition(), now.second);
        last = now;
    }
    EXPECT_EQ(last.first, 0);
}

// Wrapped anew at another width, the pane still shows the text it showed at its top.
TEST(ColouredTextPaneGuiTest, ANewWidthKeepsTheTopTextInView)
{
    const QString text = minified(20000);
    Pane shown(AttributedText::plain(text), QSize(330, 600));
    ASSERT_TRUE(shown.showsValue());
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(&shown.pane, Qt::Key_PageDown);
    }
    for (const int width : { 200, 600, 330 }) {
        const qsizetype top = shown.pane.shownRange().first;
        ASSERT_GT(top, 0);
        shown.pane.resize(width, 600);
        const auto now = shown.pane.shownRange();
        EXPECT_LE(now.first, top) << width;
        EXPECT_GT(now.second, top) << width;
    }
}
