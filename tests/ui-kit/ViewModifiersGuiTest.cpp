/*
 * Runs the widget modifiers on small real widgets and checks what a user would notice: geometry,
 * calls made, masks and painted pixels. The modifiers change the widget they are given, so a test
 * builds a widget, applies one, then sends clicks, resizes or posted events. Modifiers that act
 * later are driven by virtual time, by draining the main queue or by finishing animations before
 * the result is read.
 */
#include "ui-kit/TransformEffect.h"
#include "ui-kit/ViewModifiers.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QTest>

using namespace std::chrono_literals;
using namespace plimsworth;

namespace {

// Records pushes instead of navigating. The rows under test are its children, which puts it on
// their parent chain.
class Stack final : public QWidget, public NavigationHost {
public:
    void push(const QVariant& value) override { values.append(value); }
    void push(QWidget* destination) override
    {
        // The page arrives without a parent; taking it as a child lets the stack free it.
        destination->setParent(this);
        pages.append(destination);
    }
    QVariantList values;
    QList<QWidget*> pages;
};

} // namespace

TEST(ViewModifiers, HiddenKeepsItsSpaceInTheLayout)
{
    QWidget row;
    auto* layout = new QHBoxLayout(&row);
    auto* first = new QWidget;
    first->setFixedSize(50, 20);
    auto* second = new QWidget;
    second->setFixedSize(50, 20);
    layout->addWidget(first);
    layout->addWidget(second);
    // The stretch takes the surplus of the 300 px row, so the two fixed widgets stay packed at the
    // left.
    layout->addStretch();
    row.resize(300, 40);
    row.show();
    // Read after show(), once the layout has placed the children.
    const int before = second->geometry().x();
    EXPECT_EQ(hidden(first, true), first);
    // Runs the relayout now; had the hidden widget given up its 50 px, the second one would move
    // left here.
    layout->activate();
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(second->geometry().x(), before);
    hidden(second, false);
    EXPECT_TRUE(second->isVisible());
    // apply() hands back the function's result, and the hidden widget still measures 50.
    EXPECT_EQ(apply(first, [](QWidget* w) { return w->width(); }), 50);
    EXPECT_EQ(frame(second, 30)->size(), QSize(30, 30));
}

TEST(ViewModifiers, TapRunsTheSingleActionEvenForTheFirstClickOfADoubleClick)
{
    QWidget target;
    target.resize(40, 40);
    target.show();
    std::vector<std::string> calls;
    onTap(
        &target, [&] { calls.push_back("single"); }, [&] { calls.push_back("double"); });
    QTest::mouseClick(&target, Qt::LeftButton, {}, QPoint(10, 10));
    // The single action has run at once, without waiting to see whether a second click follows.
    EXPECT_EQ(calls, (std::vector<std::string> { "single" }));
    calls.clear();
    QTest::mouseClick(&target, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseDClick(&target, Qt::LeftButton, {}, QPoint(10, 10));
    // Just the order is fixed: single first, double last. The number of single calls between them
    // is left open.
    EXPECT_EQ(calls.front(), "single");
    EXPECT_EQ(calls.back(), "double");
}

TEST(ViewModifiers, NavigationLinksPushOnTheNearestHost)
{
    Stack stack;
    auto* row = new QWidget(&stack);
    // Without a layout the rows overlap at (0, 0), which does no harm: QTest sends each click
    // straight to the widget named.
    row->resize(50, 20);
    auto* emptyRow = new QWidget(&stack);
    emptyRow->resize(50, 20);
    auto* pageRow = new QWidget(&stack);
    pageRow->resize(50, 20);
    stack.show();
    navigationLink(row, QVariant(QStringLiteral("folder-1")));
    navigationLink(emptyRow, std::nullopt);
    int built = 0;
    navigationLink(pageRow, std::function<QWidget*()>([&] {
        ++built;
        return new QWidget;
    }));
    EXPECT_EQ(built, 1); // built with the link, not when followed
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(emptyRow, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(pageRow, Qt::LeftButton, {}, QPoint(5, 5));
    // The exact list also shows that the link without a value pushed nothing.
    EXPECT_EQ(stack.values, (QVariantList { QStringLiteral("folder-1") }));
    EXPECT_EQ(stack.pages.size(), 1);
    EXPECT_EQ(built, 1);
}

TEST(ViewModifiers, DebouncedReceiveCallsOnceWithTheLastValueAfterTheQuietTime)
{
    ScopedVirtualScheduler scheduler;
    auto* widget = new QWidget;
    QLineEdit field;
    std::vector<QString> received;
    onDebouncedReceive(
        widget, &field, &QLineEdit::textChanged, 0.5, [&](const QString& text) { received.push_back(text); });
    // Each 200 ms gap is shorter than the 500 ms quiet time, so every new text restarts the wait.
    // "abc" is set at 400 ms and the loop ends at 600, 200 ms into its wait; 299 more make 499,
    // and the last one completes 500.
    for (const char* typed : { "a", "ab", "abc" }) {
        field.setText(QString::fromLatin1(typed));
        scheduler->advance(200ms);
    }
    EXPECT_TRUE(received.empty());
    scheduler->advance(299ms);
    EXPECT_TRUE(received.empty());
    scheduler->advance(1ms); // 0.5 s after the last value
    EXPECT_EQ(received, (std::vector<QString> { QStringLiteral("abc") }));

    field.setText(QStringLiteral("pending"));
    delete widget; // leaving drops the pending value
    scheduler->advance(1s);
    EXPECT_EQ(received.size(), 1u);
}

TEST(ViewModifiers, ReadSizeWritesOneTurnLaterEvenWhenUnchanged)
{
    QWidget widget;
    int writes = 0;
    QSizeF stored;
    readSize(&widget,
        Binding<QSizeF>([&] { return stored; },
            [&](const QSizeF& size) {
                ++writes;
                stored = size;
            }));
    widget.resize(120, 80);
    widget.show();
    EXPECT_EQ(writes, 0); // not during the layout pass
    testsupport::drainMainQueue();
    EXPECT_EQ(stored, QSizeF(120, 80));
    const int before = writes;
    // A layout request without a new size; postEvent() takes ownership of the event.
    QCoreApplication::postEvent(&widget, new QEvent(QEvent::LayoutRequest));
    testsupport::drainMainQueue();
    EXPECT_GT(writes, before);
    EXPECT_EQ(stored, QSizeF(120, 80));
}

TEST(ViewModifiers, RoundedShapesClipAndPressScalesDown)
{
    QWidget card;
    card.resize(100, 60);
    roundedBorder(&card, Color::separator(), 12);
    EXPECT_FALSE(card.mask().contains(QPoint(0, 0))); // corner cut away
    EXPECT_TRUE(card.mask().contains(QPoint(50, 30))); // middle kept
    EXPECT_TRUE(card.mask().contains(QPoint(50, 1))); // edges kept
    card.show();
    card.resize(200, 60);
    // x = 150 lay outside the 100 px card, so a mask left from before the resize would fail here.
    EXPECT_TRUE(card.mask().contains(QPoint(150, 30))); // follows resizes

    const QPainterPath path = continuousRoundedRect(QRectF(0, 0, 100, 60), 12);
    EXPECT_EQ(path.boundingRect(), QRectF(0, 0, 100, 60));
    // Were the corner a circle of radius 12 about (12, 12), (1, 1) would be 15.6 away and outside,
    // (6, 6) 8.5 away and inside.
    EXPECT_FALSE(path.contains(QPointF(1, 1)));
    EXPECT_TRUE(path.contains(QPointF(6, 6)));

    QWidget button;
    pressedEffect(&button, true);
    auto* effect = dynamic_cast<TransformEffect*>(button.graphicsEffect());
    ASSERT_NE(effect, nullptr);
    testsupport::finishAnimations(&button);
    EXPECT_EQ(effect->scale(), 0.95);
    EXPECT_EQ(effect->saturation(), 0.8);
    // Release must reuse the installed effect: setting another would delete this one and leave the
    // pointer dangling.
    pressedEffect(&button, false);
    testsupport::finishAnimations(&button);
    EXPECT_EQ(effect->scale(), 1.0);
    EXPECT_EQ(effect->saturation(), 1.0);

    // Without saturation red turns into a weighted grey, 54 being about 0.21 × 255; a plain
    // average would give 85.
    EXPECT_EQ(TransformEffect::saturated(qRgba(255, 0, 0, 255), 0), qRgba(54, 54, 54, 255));
    EXPECT_EQ(TransformEffect::saturated(qRgba(10, 20, 30, 255), 1), qRgba(10, 20, 30, 255));
}

TEST(ViewModifiers, ReverseMaskHidesWhereTheMaskIsOpaque)
{
    QWidget parent;
    parent.resize(40, 40);
    auto* filled = new QWidget(&parent);
    filled->setAutoFillBackground(true);
    QPalette palette = filled->palette();
    palette.setColor(QPalette::Window, Qt::red);
    filled->setPalette(palette);
    filled->resize(40, 40);
    reverseMask(filled, [](QPainter& painter, const QRectF& rect) {
        // Opaque over the left half, x 0 to 20; the samples at 5 and 35 stay well clear of the
        // boundary.
        painter.fillRect(QRectF(rect.topLeft(), QSizeF(rect.width() / 2, rect.height())), Qt::black);
    });
    parent.show();
    const QImage shot = parent.grab().toImage();
    // Whatever lies behind shows through, and its colour depends on the palette, so the check is
    // just "not red".
    EXPECT_NE(QColor(shot.pixel(5, 20)), QColor(Qt::red));
    EXPECT_EQ(QColor(shot.pixel(35, 20)), QColor(Qt::red));
}
