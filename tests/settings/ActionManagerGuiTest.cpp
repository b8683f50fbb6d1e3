#include "settings/ActionManager.h"

#include "foundation/Config.h"
#include "settings/BuildSettings.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QObject>

using namespace brindlet;

namespace {

class Opener : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened.append(url); }
};

TEST(ActionManager, OpensTheAddressWithTheDesktopsHandler)
{
    Opener opener;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &opener, "open");
    ActionManager::shared().open(QUrl(QStringLiteral("https://example.com/docs?q=1")));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened[0], QUrl(QStringLiteral("https://example.com/docs?q=1")));
    EXPECT_EQ(&ActionManager::shared(), &ActionManager::shared());
}

TEST(ActionManager, WriteReviewOpensTheStoresReviewPageOfTheConfiguredId)
{
    Opener opener;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &opener, "open");
    const QString host = BuildSettings::appStoreHost();
    for (const QString& id : { QStringLiteral("id1234567890"), QString() }) {
        plimsworth::Config::app.id = id;
        ActionManager::shared().writeReview();
    }
    plimsworth::Config::app.id.clear();
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    ASSERT_EQ(opener.opened.size(), 2);
    EXPECT_EQ(opener.opened[0].toString(), "https://" + host + "/app/id1234567890?action=write-review");
    // An empty id leaves nothing between the path and the query; the address is opened as it is.
    EXPECT_EQ(opener.opened[1].toString(), "https://" + host + "/app/?action=write-review");
}

} // namespace

#include "ActionManagerGuiTest.moc"
