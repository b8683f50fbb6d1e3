// The table of the other apps the "More Apps" page lists.
#include "ui-kit/MoreAppsView.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace plimsworth;

TEST(TallowmereApp, EighteenRecordsWithDistinctLinksThatParse)
{
    const QList<TallowmereApp>& all = TallowmereApp::all();
    ASSERT_EQ(all.size(), 18);
    // Collects ids as a set, so two records sharing one would leave fewer than 18 entries at the
    // end.
    QSet<QString> ids;
    for (const TallowmereApp& app : all) {
        ids.insert(app.id());
        EXPECT_TRUE(app.linkUrl()) << app.link.toStdString();
        EXPECT_TRUE(app.iconAddress()) << app.iconUrl.toStdString();
        EXPECT_EQ(app.name, app.name.toLower());
        EXPECT_TRUE(app.title.contains(QStringLiteral(" - ")));
        EXPECT_FALSE(app.subtitle.isEmpty());
    }
    EXPECT_EQ(ids.size(), 18);
    // A text that is no link and an empty record must both convert to false, so callers can test
    // the result before using it.
    EXPECT_FALSE((TallowmereApp { {}, {}, {}, QStringLiteral("not a link"), {} }).linkUrl());
    EXPECT_FALSE((TallowmereApp {}).linkUrl());
}
