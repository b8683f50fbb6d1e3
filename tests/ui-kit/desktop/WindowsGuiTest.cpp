#include "ui-kit/desktop/UntouchedWindow.h"
#include "ui-kit/desktop/VisualEffectView.h"
#include "ui-kit/desktop/WindowAccessor.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QTest>

#include <functional>

using namespace plimsworth;

TEST(WindowAccessor, ReportsItsWindowOnceOnTheNextTurn)
{
    QWidget window;
    std::vector<QWidget*> reports;
    auto* accessor = new WindowAccessor([&](QWidget* found) { reports.push_back(found); }, &window);
    EXPECT_TRUE(reports.empty()); // not while the tree is being built
    testsupport::drainMainQueue();
    EXPECT_EQ(reports, (std::vector<QWidget*> { &window }));
    accessor->update();
    accessor->resize(10, 10);
    testsupport::drainMainQueue();
    EXPECT_EQ(reports.size(), 1u); // updates do not report again

    // A new accessor in the same window reports again.
    new WindowAccessor([&](QWidget* found) { reports.push_back(found); }, &window);
    testsupport::drainMainQueue();
    EXPECT_EQ(reports, (std::vector<QWidget*> { &window, &window }));

    // Made and removed before the next turn: no report. In no window: no report.
    delete new WindowAccessor([&](QWidget* found) { reports.push_back(found); }, &window);
    WindowAccessor loose([&](QWidget* found) { reports.push_back(found); });
    testsupport::drainMainQueue();
    EXPECT_EQ(reports.size(), 2u);
}

TEST(VisualEffectView, RoundedMaskHasCapsOfTheRadius)
{
    const CapInsetImage mask = roundedMask(12);
    EXPECT_EQ(mask.image.size(), QSize(24, 24));
    EXPECT_EQ(mask.capInsets, QMarginsF(12, 12, 12, 12));
    EXPECT_EQ(mask.resizingMode, CapInsetImage::ResizingMode::tile);
    EXPECT_EQ(qAlpha(mask.image.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(mask.image.pixel(12, 12)), 255);

    // Spread over a large area it keeps round corners and fills the middle.
    QImage spread(200, 100, QImage::Format_ARGB32_Premultiplied);
    spread.fill(Qt::transparent);
    {
        QPainter painter(&spread);
        mask.draw(painter, QRectF(0, 0, 200, 100));
    }
    EXPECT_EQ(qAlpha(spread.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(spread.pixel(199, 99)), 0);
    EXPECT_EQ(qAlpha(spread.pixel(100, 50)), 255);
    EXPECT_GT(qAlpha(spread.pixel(100, 0)), 235); // the edge rows, antialiased
    EXPECT_GT(qAlpha(spread.pixel(0, 50)), 235);
}

TEST(VisualEffectView, RoundedPanelKeepsTheContentFrameAndGrowsIt)
{
    auto* content = new QWidget;
    content->setGeometry(0, 0, 0, 0);
    VisualEffectView* panel = VisualEffectView::rounded(content, VisualEffectView::Material::popover, 12);
    EXPECT_EQ(content->parentWidget(), panel);
    EXPECT_EQ(content->geometry(), QRect(0, 0, 0, 0)); // left as it was
    EXPECT_EQ(panel->blendingMode(), VisualEffectView::BlendingMode::behindWindow);
    EXPECT_EQ(panel->state(), VisualEffectView::State::active);
    ASSERT_TRUE(panel->maskImage().has_value());
    EXPECT_EQ(panel->maskImage()->image.size(), QSize(24, 24));
    panel->resize(400, 500);
    panel->show();
    EXPECT_EQ(content->size(), QSize(400, 500)); // follows the panel's size
    panel->resize(300, 450);
    EXPECT_EQ(content->size(), QSize(300, 450));

    panel->setMaterial(VisualEffectView::Material::hudWindow);
    EXPECT_EQ(panel->material(), VisualEffectView::Material::hudWindow);
    EXPECT_EQ(panel->state(), VisualEffectView::State::active);
    delete panel;
}

TEST(VisualEffectView, WithoutACompositorAWindowPanelIsOpaqueAndSquare)
{
    auto* content = new QWidget;
    VisualEffectView::setCompositingOverride(false);
    VisualEffectView* square = VisualEffectView::rounded(content, VisualEffectView::Material::popover, 12);
    square->resize(100, 80);
    const QImage opaque = square->grab().toImage();
    EXPECT_EQ(qAlpha(opaque.pixel(0, 0)), 255); // no black or see-through corner
    EXPECT_EQ(opaque.pixel(0, 0), opaque.pixel(50, 40));
    delete square;

    VisualEffectView::setCompositingOverride(true);
    VisualEffectView* round = VisualEffectView::rounded(new QWidget, VisualEffectView::Material::popover, 12);
    round->resize(100, 80);
    const QImage translucent = round->grab().toImage();
    EXPECT_LT(qAlpha(translucent.pixel(0, 0)), 40);
    EXPECT_GT(qAlpha(translucent.pixel(50, 40)), 200);
    EXPECT_LT(qAlpha(translucent.pixel(50, 40)), 255);
    delete round;
    VisualEffectView::setCompositingOverride(std::nullopt);
    EXPECT_FALSE(VisualEffectView::isCompositing()); // the offscreen platform has no compositor
}

// Marked windows stay untouched until the user's own key or mouse press in them; input in another
// window, or events the program sends itself, leave them so.
TEST(UntouchedWindow, UntilTheUsersFirstKeyOrMousePressInIt)
{
    const std::function<void(QWidget&)> inputs[] = {
        [](QWidget& field) { QTest::keyClick(&field, Qt::Key_A); },
        [](QWidget& field) { QTest::keyClick(&field, Qt::Key_W, Qt::ControlModifier); },
        [](QWidget& field) { QTest::mouseClick(&field, Qt::LeftButton); },
    };
    for (const auto& input : inputs) {
        QWidget window;
        auto* field = new QLineEdit(&window);
        QWidget other;
        auto* otherField = new QLineEdit(&other);
        EXPECT_FALSE(UntouchedWindow::isUntouched(&window)) << "never marked";
        UntouchedWindow::mark(&window);
        window.show();
        other.show();
        EXPECT_TRUE(UntouchedWindow::isUntouched(&window));
        EXPECT_FALSE(UntouchedWindow::isUntouched(&other));
        EXPECT_FALSE(UntouchedWindow::isUntouched(nullptr));

        input(*otherField);
        QKeyEvent sent(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
        QCoreApplication::sendEvent(field, &sent); // not spontaneous: the program's own
        EXPECT_TRUE(UntouchedWindow::isUntouched(&window));

        input(*field);
        EXPECT_FALSE(UntouchedWindow::isUntouched(&window));
        UntouchedWindow::mark(&window); // marked again once used: a window the user knows
        EXPECT_TRUE(UntouchedWindow::isUntouched(&window));
    }
}
