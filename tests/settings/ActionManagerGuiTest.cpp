#include "settings/ActionManager.h"
#include "settings/WindowManager.h"

#include "foundation/Config.h"
#include "settings/BuildSettings.h"
#include "ui-kit/desktop/UntouchedWindow.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QTest>

#include <functional>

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

TEST(WindowManager, NeverTakesTheKeyboardFromAWindowBeingTypedInto)
{
    // The desktop decides what a new window gets; the manager asks it to leave the keyboard
    // where it is while a window of ours has it (the end-to-end quick-insert test checks the
    // result on a real X display; the offscreen platform activates every window it shows).
    WindowManager& manager = WindowManager::shared();
    QWidget typing;
    auto* field = new QLineEdit(&typing);
    typing.show();
    typing.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&typing));
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A);
    manager.show(new QLabel(QStringLiteral("onboarding")));
    ASSERT_NE(manager.window(), nullptr);
    EXPECT_TRUE(manager.window()->isVisible()) << "shown in front all the same";
    EXPECT_TRUE(manager.window()->testAttribute(Qt::WA_ShowWithoutActivating));

    // With no window of ours active, it becomes the active window.
    manager.close();
    typing.hide();
    QApplication::setActiveWindow(nullptr); // as when another program has the keyboard
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    manager.show(new QLabel(QStringLiteral("again")));
    EXPECT_FALSE(manager.window()->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(QTest::qWaitForWindowActive(manager.window()));
    manager.close();
}

// At start the main window comes up first and has the keyboard, though nobody has used it yet:
// the onboarding shown then takes the keyboard. Once the user has pressed a key or clicked in the
// main window, it is where they work, and the onboarding leaves the keyboard there.
TEST(WindowManager, TakesTheKeyboardFromTheWindowTheStartShowedUntilTheUserUsesIt)
{
    WindowManager& manager = WindowManager::shared();
    const std::function<void(QLineEdit&)> used[] = {
        nullptr,
        [](QLineEdit& field) { QTest::keyClick(&field, Qt::Key_A); },
        [](QLineEdit& field) { QTest::mouseClick(&field, Qt::LeftButton); },
    };
    for (const auto& use : used) {
        QWidget mainWindow;
        auto* field = new QLineEdit(&mainWindow);
        plimsworth::UntouchedWindow::mark(&mainWindow);
        mainWindow.show();
        mainWindow.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&mainWindow));
        field->setFocus();
        if (use)
            use(*field);
        manager.show(new QLabel(QStringLiteral("onboarding")));
        ASSERT_NE(manager.window(), nullptr);
        EXPECT_EQ(manager.window()->testAttribute(Qt::WA_ShowWithoutActivating), bool(use));
        if (!use) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(manager.window()));
        }
        manager.close();
    }
}

} // namespace

#include "ActionManagerGuiTest.moc"
