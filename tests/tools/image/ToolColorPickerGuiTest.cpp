/*
 * These tests drive the colour picker's widgets with synthetic mouse and key events while a
 * virtual clock stands in for real time. The first two work on the strip picker alone, bound to a
 * local colour; the last two put a whole page over a manager and check that cards, rows, hex field
 * and contrast label agree with it. Writes from a drag or from typing land only after a quiet
 * period, so each check first advances the scheduler by that much. After a drag's move the main
 * queue must be drained before the clock is advanced.
 */
#include "tools/image/HSBPickerView.h"
#include "tools/image/ToolColorPickerManager.h"
#include "tools/image/ToolColorPickerView.h"

#include "foundation/Scheduler.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

#include <chrono>

using namespace brindlet;
using namespace std::chrono_literals;
using plimsworth::Binding;
using plimsworth::Color;
using Layer = ToolColorPickerManager::Layer;
using Strip = HSBPickerView::Strip;

namespace {

// Delivers the event synchronously and straight to the widget, so `at` may lie far outside it.
// `buttons` is the state after the event, which is why a release passes NoButton.
void send(QWidget* widget, QEvent::Type type, const QPointF& at, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Members are initialised in order: `time` has to come first, since the cast below relies on the
// virtual scheduler being the main one by then.
struct Fixture {
    plimsworth::ScopedVirtualScheduler time;
    plimsworth::VirtualScheduler& scheduler = static_cast<plimsworth::VirtualScheduler&>(plimsworth::Scheduler::main());

    // Drags a strip's handle from where it is to `to` (strip widget coordinates), lets the
    // write through and releases.
    void drag(HSBPickerView& picker, Strip strip, const QPointF& to)
    {
        QWidget* widget = picker.strip(strip);
        // The press must land on the handle, as a press elsewhere starts no drag.
        const QPointF from = picker.handleCentre(strip);
        send(widget, QEvent::MouseButtonPress, from, Qt::LeftButton);
        send(widget, QEvent::MouseMove, to, Qt::LeftButton);
        testsupport::drainMainQueue();
        // 100 ms is the quiet period a drag waits for, so the colour is written while the button
        // is still down.
        scheduler.advance(100ms);
        send(widget, QEvent::MouseButtonRelease, to, Qt::NoButton);
    }
};

} // namespace

TEST(HSBPickerView, DraggingPastTheEndsWritesExactlyZeroOrOne)
{
    Fixture f;
    Color color(Color::HSB { 0.5, 0.5, 0.5, 0.5 });
    HSBPickerView picker(Binding<Color>::to(color));
    picker.resize(300, 120);
    picker.show();

    // Far outside the strip on both axes: x is clamped to 0 and the height has no effect on a bar.
    f.drag(picker, Strip::hueBar, { -400, 300 });
    EXPECT_EQ(color.hsb().hue, 0.0);
    f.drag(picker, Strip::alphaBar, { 5000, -300 });
    EXPECT_EQ(color.hsb().alpha, 1.0);
    f.drag(picker, Strip::alphaBar, { -5000, 0 });
    EXPECT_EQ(color.hsb().alpha, 0.0);
    // Brings alpha back to 1, so the colour box is dragged with an opaque colour.
    f.drag(picker, Strip::alphaBar, { 5000, 0 });

    // The colour box: right and top edges give saturation 1 and brightness 1, the bottom edge 0.
    f.drag(picker, Strip::colorBox, { 5000, -5000 });
    EXPECT_EQ(color.hsb().saturation, 1.0);
    EXPECT_EQ(color.hsb().brightness, 1.0);
    f.drag(picker, Strip::colorBox, { 5000, 5000 });
    // Only brightness is checked here, because black does not keep its hue or saturation.
    EXPECT_EQ(color.hsb().brightness, 0.0);

    // A bar's handle stays centred vertically, whatever the pointer's height.
    picker.reload();
    const QPointF centre = picker.handleCentre(Strip::hueBar);
    EXPECT_NEAR(centre.y(), picker.strip(Strip::hueBar)->height() / 2.0, 0.5);
}

TEST(HSBPickerView, OnlyADragOfTenPointsFromTheHandleChangesTheColour)
{
    Fixture f;
    const Color start(Color::HSB { 0.5, 0.5, 0.5, 1 });
    Color color = start;
    HSBPickerView picker(Binding<Color>::to(color));
    picker.resize(300, 120);
    picker.show();
    QWidget* hue = picker.strip(Strip::hueBar);

    // A press on the handle that moves less than 10 points is no drag.
    const QPointF handle = picker.handleCentre(Strip::hueBar);
    send(hue, QEvent::MouseButtonPress, handle, Qt::LeftButton);
    send(hue, QEvent::MouseMove, handle + QPointF(9, 0), Qt::LeftButton);
    testsupport::drainMainQueue();
    // Ten times the quiet period, so a write wrongly queued by the move would have shown by now.
    f.scheduler.advance(1s);
    send(hue, QEvent::MouseButtonRelease, handle + QPointF(9, 0), Qt::NoButton);
    EXPECT_EQ(color, start);
    EXPECT_FALSE(picker.handle(Strip::hueBar).isDragging());

    // A press away from the handle does nothing, however far it moves.
    send(hue, QEvent::MouseButtonPress, handle + QPointF(60, 0), Qt::LeftButton);
    send(hue, QEvent::MouseMove, handle + QPointF(120, 0), Qt::LeftButton);
    testsupport::drainMainQueue();
    f.scheduler.advance(1s);
    send(hue, QEvent::MouseButtonRelease, handle + QPointF(120, 0), Qt::NoButton);
    EXPECT_EQ(color, start);

    // During a drag the handle follows at once, but the colour waits for 0.1 s of stillness.
    send(hue, QEvent::MouseButtonPress, handle, Qt::LeftButton);
    send(hue, QEvent::MouseMove, handle + QPointF(40, 0), Qt::LeftButton);
    testsupport::drainMainQueue();
    EXPECT_NEAR(picker.handleCentre(Strip::hueBar).x(), handle.x() + 40, 0.01);
    // 99 ms and then 1 ms pin the wait at exactly 100 ms after the move.
    f.scheduler.advance(99ms);
    EXPECT_EQ(color, start);
    f.scheduler.advance(1ms);
    // The start hue is 0.5 and the handle went right, so hue must grow; by how much depends on the
    // strip's width.
    EXPECT_GT(color.hsb().hue, 0.5);
    send(hue, QEvent::MouseButtonRelease, handle + QPointF(40, 0), Qt::NoButton);
}

TEST(ToolColorPickerView, RowsCardsAndContrast)
{
    Fixture f;
    // This sampler drops its handler, so no screen colour ever arrives. The manager is declared
    // before the page and so outlives it.
    ToolColorPickerManager manager([](ToolColorPickerManager::SampleHandler) {});
    ToolColorPickerView page(manager);
    page.resize(600, 900);
    page.show();

    // Fresh: the foreground card is outlined and the hex field shows its digits.
    EXPECT_TRUE(page.card(Layer::foreground)->isOutlined());
    EXPECT_FALSE(page.card(Layer::background)->isOutlined());
    EXPECT_EQ(page.hexField()->text(), manager.foreground().hexString(false));

    // Expected row texts: RGB channels run to 255, saturation and brightness to 100, and alpha has
    // one decimal.
    struct Case {
        Color color;
        QStringList rgb;
        QStringList hsb;
    };
    const Case cases[] = {
        { Color::fromRgb(1, 0, 0), { "255", "0", "0", "1.0" }, { "0", "100", "100", "1.0" } },
        { Color::fromRgb(1, 1, 1, 0.5), { "255", "255", "255", "0.5" }, { "0", "0", "100", "0.5" } },
    };
    for (const Case& c : cases) {
        manager.setForeground(c.color);
        // Read without advancing the clock: the rows follow a colour change at once, unlike the
        // hex field.
        const QStringList rgb { page.value("RGB", "Red"), page.value("RGB", "Green"), page.value("RGB", "Blue"),
            page.value("RGB", "Alpha") };
        const QStringList hsb { page.value("HSB", "Hue"), page.value("HSB", "Saturation"),
            page.value("HSB", "Brightness"), page.value("HSB", "Alpha") };
        EXPECT_EQ(rgb, c.rgb);
        EXPECT_EQ(hsb, c.hsb);
        f.scheduler.advance(500ms);
        // The field shows six digits without alpha, so half-transparent white reads FFFFFF.
        EXPECT_EQ(page.hexField()->text(), c.color.hexString(false));
    }

    // The label on a white card is black, and white on a black one.
    EXPECT_EQ(ColorLayerCard::labelColor(Color::fromRgb(1, 1, 1)), Color::fromRgb(0, 0, 0));
    // The label takes over the card's alpha: black at 0.5 gives white at 0.5.
    EXPECT_EQ(ColorLayerCard::labelColor(Color::fromRgb(0, 0, 0, 0.5)), Color::fromRgb(1, 1, 1, 0.5));

    // Contrast: black on white is "AAA", equal colours "Low".
    manager.setForeground(Color::fromRgb(0, 0, 0));
    manager.setBackground(Color::fromRgb(1, 1, 1));
    EXPECT_EQ(page.contrastLabel()->text(), QStringLiteral("AAA"));
    manager.setBackground(Color::fromRgb(0, 0, 0));
    // Equal colours have ratio 1, below the 4.5 needed for "AA"; with no level reached the label
    // reads "Low".
    EXPECT_EQ(page.contrastLabel()->text(), QStringLiteral("Low"));

    // A click on the background card moves the outline and the picker edits the background.
    ColorLayerCard* background = page.card(Layer::background);
    const QPointF inside(6, background->height() - 6);
    send(background, QEvent::MouseButtonPress, inside, Qt::LeftButton);
    send(background, QEvent::MouseButtonRelease, inside, Qt::NoButton);
    EXPECT_EQ(manager.layer(), Layer::background);
    EXPECT_TRUE(background->isOutlined());
    EXPECT_FALSE(page.card(Layer::foreground)->isOutlined());
    // Set while the background is the selected layer, so a drag that reached the wrong layer would
    // change this blue.
    manager.setForeground(Color::fromRgb(0, 0, 1));
    f.drag(*page.picker(), Strip::alphaBar, { -5000, 0 });
    EXPECT_EQ(manager.background().rgb().alpha, 0.0);
    EXPECT_EQ(manager.foreground(), Color::fromRgb(0, 0, 1));
}

TEST(ToolColorPickerView, TypedTextIsNotOverwrittenWhileTheFieldHasFocus)
{
    Fixture f;
    ToolColorPickerManager manager([](ToolColorPickerManager::SampleHandler) {});
    ToolColorPickerView page(manager);
    page.resize(600, 900);
    page.show();
    // A widget reports focus only inside the active window, so the page is activated first.
    QApplication::setActiveWindow(&page);
    page.hexField()->setFocus();
    ASSERT_TRUE(page.hexField()->hasFocus());

    page.hexField()->setText(QString());
    QTest::keyClicks(page.hexField(), QStringLiteral("#00ff0"));
    manager.setForeground(Color::fromRgb(0.5, 0.5, 0.5));
    f.scheduler.advance(1s);
    // Five digits are no complete colour, so the pause neither applies the text nor replaces it
    // with the new grey.
    EXPECT_EQ(page.hexField()->text(), QStringLiteral("#00ff0"));
    EXPECT_EQ(manager.foreground(), Color::fromRgb(0.5, 0.5, 0.5));

    // The sixth digit completes 00ff00, which is applied after 500 ms as opaque green; the last FF
    // is alpha.
    QTest::keyClicks(page.hexField(), QStringLiteral("0"));
    f.scheduler.advance(500ms);
    EXPECT_EQ(manager.foreground().hexString(true), QStringLiteral("00FF00FF"));

    // A click elsewhere on the page takes the focus; the next colour change rewrites the text.
    QLabel* caption = nullptr;
    // The caption is found by its text, and the assertion below stops the test before a null
    // widget is clicked.
    for (QLabel* label : page.findChildren<QLabel*>()) {
        caption = label->text() == QStringLiteral("Contrast Ratio WCAG") ? label : caption;
    }
    ASSERT_NE(caption, nullptr);
    QTest::mouseClick(caption, Qt::LeftButton);
    EXPECT_FALSE(page.hexField()->hasFocus());
    manager.setForeground(Color::fromRgb(1, 0, 0));
    f.scheduler.advance(500ms);
    EXPECT_EQ(page.hexField()->text(), QStringLiteral("FF0000"));
}
