#include "settings/ActionManager.h"
#include "settings/WindowManager.h"

#include "foundation/Config.h"
#include "settings/BuildSettings.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QLabel>
#include <QObject>
#include <QPointer>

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

TEST(ActionManager, ConfiguredLinksOpenOnlyWhenTheyAreAddresses)
{
    Opener opener;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &opener, "open");
    plimsworth::Config::App& app = plimsworth::Config::app;
    const plimsworth::Config::App saved = app;
    app.websiteUrl.clear();
    ActionManager::shared().openWebsite(); // "About" with no web page configured
    app.websiteUrl = QStringLiteral("not an address");
    ActionManager::shared().openWebsite();
    app.websiteUrl = QStringLiteral("https://brindlet.example/");
    ActionManager::shared().openWebsite();
    app.twitterUrl = QStringLiteral("https://social.example/brindlet");
    ActionManager::shared().openTwitter();
    app.documentationUrl.clear();
    ActionManager::shared().openDocumentation();
    app.macUrl = QStringLiteral("https://brindlet.example/mac");
    ActionManager::shared().openMac();
    app = saved;
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    EXPECT_EQ(opener.opened,
        (QList<QUrl> { QUrl("https://brindlet.example/"), QUrl("https://social.example/brindlet"),
            QUrl("https://brindlet.example/mac") }));
}

TEST(WindowManager, ShowsOneWindowAtATime)
{
    WindowManager& manager = WindowManager::shared();
    manager.close(); // nothing held: nothing happens
    EXPECT_EQ(manager.window(), nullptr);

    plimsworth::Config::app.name = QStringLiteral("Brindlet");
    auto* first = new QLabel(QStringLiteral("first"));
    manager.show(first);
    QPointer<QWidget> firstWindow = manager.window();
    ASSERT_NE(firstWindow, nullptr);
    EXPECT_TRUE(firstWindow->isVisible());
    EXPECT_EQ(firstWindow->windowTitle(), "Brindlet");
    EXPECT_GE(firstWindow->width(), 500);
    EXPECT_GE(firstWindow->height(), 700);
    EXPECT_TRUE(firstWindow->windowFlags() & Qt::WindowStaysOnTopHint);

    manager.show(new QLabel(QStringLiteral("second")));
    EXPECT_TRUE(firstWindow.isNull() || !firstWindow->isVisible()) << "the first window closes";
    ASSERT_NE(manager.window(), nullptr);
    EXPECT_NE(manager.window(), firstWindow.data());

    // A window the user closed stays held until the next show or close.
    manager.window()->close();
    EXPECT_NE(manager.window(), nullptr);
    manager.close();
    EXPECT_EQ(manager.window(), nullptr);
    manager.close();
}

} // namespace

#include "ActionManagerGuiTest.moc"
