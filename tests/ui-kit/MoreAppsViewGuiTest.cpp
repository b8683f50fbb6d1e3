/*
 * Shows the list of apps with icons served from a seeded cache and checks that a row opens its
 * link by mouse or keyboard. The view reports links to a callback, which records them here, so no
 * browser is started.
 */
#include "ui-kit/MoreAppsView.h"

#include "foundation/image/ImageCache.h"
#include "foundation/image/ImageStorage.h"
#include "ui-kit/CachedAsyncImage.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QTest>

using namespace plimsworth;

namespace {

// Every icon is in the cache already, so nothing is fetched.
void seedIcons()
{
    ImageCache& cache = ImageCache::shared();
    ASSERT_NE(cache.storage(), nullptr);
    for (const TallowmereApp& app : TallowmereApp::all()) {
        QImage icon(64, 64, QImage::Format_ARGB32);
        icon.fill(Qt::darkCyan);
        durrowcache::saveImage(*cache.storage(), icon, ImageCache::key(*app.iconAddress()));
    }
}

} // namespace

TEST(MoreAppsView, RowsInTableOrderOpenTheirLinkFromAnywhereOnTheRow)
{
    // The icons must be stored before the view is built, or its cells would find the cache without
    // them.
    seedIcons();
    QList<QUrl> opened;
    MoreAppsView view([&](const QUrl& url) { opened.append(url); }, ImageCache::shared());
    view.resize(420, 600);
    view.show();
    EXPECT_EQ(view.windowTitle(), QStringLiteral("More Apps"));
    // Stops the test on a wrong count, before the loop asks for cells by row.
    ASSERT_EQ(view.list()->count(), 18);
    for (int row = 0; row < 18; ++row) {
        EXPECT_EQ(view.cell(row)->app(), TallowmereApp::all()[row]);
    }
    MoreAppsView::AppCell* first = view.cell(0);
    // The empty space at the row's trailing end counts.
    QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(first->width() - 5, first->height() / 2));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], QUrl(TallowmereApp::all()[0].link));
    // Keyboard: Return on the current row.
    view.list()->setFocus();
    // Row 2 is neither the first row nor the one clicked before, so the link shows that the
    // current row decides.
    view.list()->setCurrentRow(2);
    QTest::keyClick(view.list(), Qt::Key_Return);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[1], QUrl(TallowmereApp::all()[2].link));
    // Icons come from the cache.
    EXPECT_TRUE(testsupport::waitUntil([&] { return !first->icon()->uxImage().isNull(); }));
    EXPECT_EQ(first->icon()->size(), QSize(50, 50));
}

TEST(MoreAppsView, ARowWithABadLinkShowsButIsInert)
{
    int opened = 0;
    // Neither the link nor the icon address gives a usable URL. The click and the direct call to
    // open() must both leave the callback uncalled.
    MoreAppsView::AppCell cell(
        TallowmereApp { QStringLiteral("broken"), QStringLiteral("Broken - Sample"),
            QStringLiteral("A link that does not parse"), QStringLiteral("http://exa mple.com/ x"),
            QStringLiteral("no icon") },
        [&](const QUrl&) { ++opened; }, ImageCache::shared());
    cell.resize(400, 64);
    cell.show();
    QTest::mouseClick(&cell, Qt::LeftButton, {}, QPoint(200, 30));
    cell.open();
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(cell.icon()->uxImage().isNull()); // the gray placeholder stays
    EXPECT_FALSE(cell.icon()->url().has_value());
}
