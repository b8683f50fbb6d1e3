// The tray icon sits in the desktop's panel: it follows the desktop's scheme, not the one the user
// forced for Brindlet's own windows.
#include "app/TrayStatusItem.h"
#include "ui-kit/Appearance.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <QImage>

using namespace brindlet;
using plimsworth::Appearance;

namespace {

// The darkest and lightest opaque pixels of the icon: its tint.
QColor tintOf(const QIcon& icon)
{
    const QImage image = icon.pixmap(QSize(17, 17)).toImage().convertToFormat(QImage::Format_ARGB32);
    QColor found;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() == 255) {
                found = pixel;
            }
        }
    }
    return found;
}

} // namespace

TEST(TrayIcon, FollowsTheDesktopWhenTheAppForcesItsOwnScheme)
{
    // The desktop gives a light palette; the app then forces dark and sets its own palette, as
    // start-up does.
    QApplication::setPalette(QPalette(QColor(0x20, 0x20, 0x20), QColor(0xf0, 0xf0, 0xf0)));
    QCoreApplication::setAttribute(Qt::AA_SetPalette, false); // as the desktop's own
    Appearance& appearance = Appearance::shared();
    ASSERT_EQ(appearance.systemScheme(), Appearance::Scheme::light) << "no portal in tests: the palette decides";
    const QColor lightTint = tintOf(TrayStatusItem::menuBarIcon());
    ASSERT_TRUE(lightTint.isValid()) << "the icon image is missing";
    EXPECT_LT(lightTint.lightness(), 100) << "dark on the light panel";

    appearance.setForced(Appearance::Scheme::dark);
    QApplication::setPalette(Appearance::palette(Appearance::Scheme::dark));
    EXPECT_TRUE(appearance.isDark());
    EXPECT_EQ(appearance.systemScheme(), Appearance::Scheme::light);
    EXPECT_EQ(tintOf(TrayStatusItem::menuBarIcon()), lightTint) << "never white on the light panel";

    // Following the desktop again gives the light scheme back to the windows as well.
    appearance.setForced(std::nullopt);
    QApplication::setPalette(Appearance::palette(appearance.scheme()));
    EXPECT_FALSE(appearance.isDark());
}
