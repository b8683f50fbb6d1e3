/*
 * Shows toasts through an overlay on a real window and examines the widgets that result. A shared
 * fixture ties together the window, the toaster and a virtual scheduler; its show call also drains
 * the main queue, so the matching view can be read as soon as it returns. Expiry is driven by
 * advancing virtual time, while the fades and slides are run to their end by a separate helper.
 * Replaced content is fetched again through currentView after each show.
 */
#include "ui-kit/TextLabel.h"
#include "ui-kit/ToasterView.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace plimsworth;

namespace {

struct Host {
    Host()
    {
        window.resize(600, 400);
        // The qualified name is required, because inside this struct plain toaster means the
        // member.
        view = plimsworth::toaster(&window, toaster);
        window.show();
    }
    void show(const Toaster::Toast& toast)
    {
        toaster.show(toast);
        testsupport::drainMainQueue();
    }
    // Declared first, so it is in place before the toaster is constructed and is destroyed after
    // it.
    ScopedVirtualScheduler scheduler;
    QWidget window;
    Toaster toaster;
    ToasterView* view = nullptr;
};

// By default it has an image and no subtitle; passing false leaves the image unset, for testing a
// banner with text alone.
Toaster::Banner banner(const QString& title, std::optional<QString> subtitle = std::nullopt, bool image = true)
{
    Toaster::Banner value;
    value.title = title;
    value.subtitle = std::move(subtitle);
    if (image) {
        value.image = Image::system(QStringLiteral("doc.on.doc"));
    }
    return value;
}

} // namespace

TEST(ToasterView, ABannerAppearsAtTheTopAndClearsAfterThreeSeconds)
{
    Host host;
    EXPECT_EQ(host.view->geometry(), host.window.rect());
    EXPECT_EQ(host.view->currentView(), nullptr);

    host.show(banner(QStringLiteral("Copied")));
    // The cast gives null if the current view is of another kind, so the assertion checks the type
    // as well as the presence.
    auto* shown = dynamic_cast<ToasterView::BannerView*>(host.view->currentView());
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->titleLabel()->text(), QStringLiteral("Copied"));
    EXPECT_NE(shown->imageView(), nullptr);
    EXPECT_EQ(shown->subtitleLabel(), nullptr);
    const QRect place = host.view->findChild<ToasterView::BannerView*>()->geometry();
    EXPECT_LE(place.width(), 400);
    // The window is 600 wide, so the middle is 300; the tolerance of 1 absorbs the integer
    // rounding in QRect::center.
    EXPECT_NEAR(place.center().x(), 300, 1);

    host.scheduler->advance(3s);
    EXPECT_EQ(host.view->currentView(), nullptr);
    // The leaving banner fades out and is then deleted.
    QPointer<QWidget> leaving(shown);
    // A QPointer turns null when its widget is deleted, so it can be checked later without
    // touching a dangling pointer. The widget is still alive here although currentView is already
    // null.
    EXPECT_FALSE(leaving.isNull());
    testsupport::finishAnimations(&host.window);
    EXPECT_TRUE(leaving.isNull());
}

TEST(ToasterView, BannerShowsOnlyWhatItHas)
{
    Host host;
    host.show(banner(QStringLiteral("Error"), QStringLiteral("The token has no payload."), false));
    auto* shown = dynamic_cast<ToasterView::BannerView*>(host.view->currentView());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->imageView(), nullptr);
    ASSERT_NE(shown->subtitleLabel(), nullptr);
    EXPECT_EQ(shown->subtitleLabel()->text(), QStringLiteral("The token has no payload."));
    EXPECT_EQ(shown->subtitleLabel()->color(), Color::secondaryLabel());
    EXPECT_LT(shown->subtitleLabel()->font().pointSizeF(), shown->titleLabel()->font().pointSizeF());

    // A second show replaces the banner at once.
    host.show(banner(QStringLiteral("Copied")));
    auto* next = dynamic_cast<ToasterView::BannerView*>(host.view->currentView());
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, shown);
    EXPECT_EQ(next->titleLabel()->text(), QStringLiteral("Copied"));
}

TEST(ToasterView, TitlesAreCutAtTheirLineLimits)
{
    Host host;
    QStringList lines;
    for (int i = 0; i < 14; ++i) {
        lines << QStringLiteral("line %1").arg(i);
    }
    host.show(banner(lines.join(QLatin1Char('\n'))));
    auto* shown = dynamic_cast<ToasterView::BannerView*>(host.view->currentView());
    ASSERT_NE(shown, nullptr);
    const QStringList visible = shown->titleLabel()->visibleLines(300);
    ASSERT_EQ(visible.size(), 10);
    EXPECT_TRUE(visible.last().startsWith(QStringLiteral("line 9")));
    EXPECT_TRUE(visible.last().endsWith(QStringLiteral("\u2026")));

    host.show(Toaster::Progress { QStringLiteral("A progress title long enough to need more than one line of text") });
    auto* progress = dynamic_cast<ToasterView::ProgressView*>(host.view->currentView());
    ASSERT_NE(progress, nullptr);
    // At a width of 120 this title would wrap, so a single line shows the limit at work.
    EXPECT_EQ(progress->titleLabel()->visibleLines(120).size(), 1);
    const QRect place = progress->geometry();
    EXPECT_NEAR(place.center().y(), 200, 1); // centred
}

TEST(ToasterView, BannersSitAtTheirAlignment)
{
    Host host;
    Toaster::Banner bottom = banner(QStringLiteral("Bottom"));
    bottom.alignment = Qt::AlignBottom | Qt::AlignHCenter;
    host.show(bottom);
    QWidget* shown = host.view->currentView();
    ASSERT_NE(shown, nullptr);
    // Let the slide-in finish before reading the place.
    testsupport::finishAnimations(&host.window);
    // An effect still attached would mean the entry animation is running and the geometry is not
    // final.
    ASSERT_EQ(shown->graphicsEffect(), nullptr);
    // QRect::bottom is the top plus the height minus one, so for a height of 400 both sides are
    // 399.
    EXPECT_EQ(shown->geometry().bottom(), host.window.rect().bottom());

    Toaster::Banner leading = banner(QStringLiteral("Leading"));
    leading.alignment = Qt::AlignTop | Qt::AlignLeft;
    host.show(leading);
    shown = host.view->currentView();
    ASSERT_NE(shown, nullptr);
    testsupport::finishAnimations(&host.window);
    ASSERT_EQ(shown->graphicsEffect(), nullptr);
    EXPECT_EQ(shown->geometry().topLeft(), QPoint(16, 0)); // padded horizontally

    // The overlay follows its view's size.
    host.window.resize(300, 200);
    EXPECT_EQ(host.view->geometry(), host.window.rect());
    // The overlay covers the whole window, so without this attribute it would take the clicks
    // meant for the content below.
    EXPECT_TRUE(host.view->testAttribute(Qt::WA_TransparentForMouseEvents));
}
