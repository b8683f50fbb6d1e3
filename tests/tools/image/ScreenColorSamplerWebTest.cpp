// Runs on X11 (under Xvfb): the eyedropper's full-screen layer over a real screen capture.
#include "tools/image/ScreenColorSampler.h"

#include "foundation/Scheduler.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <chrono>

using namespace brindlet;
using namespace std::chrono_literals;
using plimsworth::Color;

namespace {

ScreenSamplerOverlay* overlay()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* layer = qobject_cast<ScreenSamplerOverlay*>(widget); layer && layer->isVisible()) {
            return layer;
        }
    }
    return nullptr;
}

} // namespace

TEST(ScreenColorSampler, PicksAPixelOrCancelsAndBringsTheWindowsBack)
{
    ASSERT_EQ(ScreenColorSampler::backend(), ScreenColorSampler::Backend::x11);
    plimsworth::ScopedVirtualScheduler time;
    auto& scheduler = static_cast<plimsworth::VirtualScheduler&>(plimsworth::Scheduler::main());

    QWidget window;
    window.setGeometry(100, 100, 300, 200);
    window.setStyleSheet(QStringLiteral("background: #3366cc;"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    for (const bool cancel : { true, false }) {
        std::optional<std::optional<Color>> result;
        ScreenColorSampler::pick([&](std::optional<Color> picked) { result = picked; });
        EXPECT_TRUE(window.isMinimized());
        scheduler.advance(1s);
        ASSERT_TRUE(testsupport::waitUntil([] { return overlay() && overlay()->isVisible(); }));
        // A second sampling while one runs is refused at once.
        std::optional<std::optional<Color>> refused;
        ScreenColorSampler::pick([&](std::optional<Color> picked) { refused = picked; });
        ASSERT_TRUE(refused.has_value());
        EXPECT_FALSE(refused->has_value());

        ScreenSamplerOverlay* layer = overlay();
        if (cancel) {
            QTest::keyClick(layer, Qt::Key_Escape);
        } else {
            // Nothing moved the window away on a screen without a window manager, so it is in
            // the capture: its middle is the style sheet's blue.
            const QPoint middle = layer->mapFromGlobal(window.geometry().center());
            EXPECT_EQ(layer->colorAt(middle), Color(QStringLiteral("3366CC")));
            QTest::mouseClick(layer, Qt::LeftButton, Qt::NoModifier, middle);
        }
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(result->has_value(), !cancel);
        if (!cancel) {
            EXPECT_EQ(**result, Color(QStringLiteral("3366CC")));
        }
        EXPECT_FALSE(window.isMinimized()) << "cancel " << cancel;
        ASSERT_TRUE(testsupport::waitUntil([] { return overlay() == nullptr; }));
    }
}
