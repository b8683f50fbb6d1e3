/*
 * Grabs a real scroll bar as an image under the light and then the dark scheme and compares the
 * mean lightness of its pixels. The scheme is process-wide state, so the test forces it, calls
 * applyPalette() after each change, lets events run before it measures, and clears the force at
 * the end for the tests that follow.
 */
#include "ui-kit/Appearance.h"

#include <QApplication>
#include <QListWidget>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// The mean lightness of what a widget draws.
double lightness(QWidget& widget)
{
    const QImage image = widget.grab().toImage();
    double sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            sum += QColor(image.pixel(x, y)).lightnessF();
        }
    }
    return sum / (image.width() * image.height());
}

} // namespace

TEST(AppearanceGui, ASwitchOfSchemeRecoloursWidgetsUnderStyleSheets)
{
    auto& appearance = plimsworth::Appearance::shared();
    appearance.setForced(plimsworth::Appearance::Scheme::light);
    plimsworth::Appearance::applyPalette();

    // A styled window holding a styled list long enough to scroll, as the main window does.
    QWidget window;
    window.setStyleSheet(QStringLiteral("QSplitter::handle { background: palette(mid); }"));
    auto* list = new QListWidget(&window);
    list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    for (int row = 0; row < 200; ++row) {
        list->addItem(QString::number(row));
    }
    (new QVBoxLayout(&window))->addWidget(list);
    window.resize(300, 300);
    window.show();
    QApplication::processEvents();
    const double light = lightness(*list->verticalScrollBar());

    appearance.setForced(plimsworth::Appearance::Scheme::dark);
    plimsworth::Appearance::applyPalette();
    // Palette changes and repaints can still be waiting as events; without this turn the grab
    // could measure the old colours.
    QApplication::processEvents();
    const double dark = lightness(*list->verticalScrollBar());
    // Two separate bounds ask for a clear switch: a bar going from 0.55 to 0.45 would fail both.
    EXPECT_LT(dark, 0.4);
    EXPECT_GT(light, 0.6);

    appearance.setForced(std::nullopt);
    plimsworth::Appearance::applyPalette();
}
