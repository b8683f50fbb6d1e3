// The web engine is a plug-in loaded when the first web view is asked for: a session that shows
// no page (the main window over an empty library) never maps it.
#include "app/MainView.h"
#include "editors/web/AceEditorView.h"
#include "editors/web/AceWebView.h"
#include "editors/web/WebEngine.h"
#include "preferences/Store.h"
#include "store/Database.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTest>

using namespace brindlet;

namespace {

// Looks for the library's name in the process's own memory map, so it also notices a load that
// bypassed WebEngine. A map that can't be opened counts as not mapped.
bool engineMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}

} // namespace

TEST(WebEngineOnDemand, TheMainWindowLeavesItUnloadedUntilAnEditorIsMade)
{
    Database::shared().setContainer(Database::shared().makeContainer(false));
    MainView view(Store::shared());
    view.resize(1300, 800);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    testsupport::drainMainQueue(20);
    // Both checks have to run before the editor is built, since a mapping belongs to the whole
    // process.
    EXPECT_FALSE(WebEngine::shared().isLoaded());
    EXPECT_FALSE(engineMapped()) << "the program links the web engine";

    QWidget window;
    auto* editor = new AceEditorView(QStringLiteral("let a = 1"), Option(), Events(), &window);
    window.resize(600, 400);
    window.show();
    EXPECT_TRUE(WebEngine::shared().isLoaded()) << WebEngine::shared().errorString().toStdString();
    EXPECT_TRUE(engineMapped());
    // Stops here on a fallback, because the wait below needs a real page that can finish loading.
    ASSERT_FALSE(editor->host()->isFallback());
    EXPECT_TRUE(testsupport::waitUntil([&] { return editor->host()->host().pageLoaded(); }, 30000));
}

TEST(WebEngineOnDemand, AMissingPlugInGivesNoSurface)
{
    // A separate instance with one path that doesn't exist, so the shared engine loaded by the
    // other test plays no part.
    WebEngine missing({ QStringLiteral("/nonexistent/libbrindlet_webengine.so") });
    EXPECT_FALSE(missing.isAvailable());
    EXPECT_EQ(missing.makeSurface(WebPageSettings()), nullptr);
    EXPECT_FALSE(missing.errorString().isEmpty());
    // Has no expectation of its own: the call just has to return when there is no plug-in to hand
    // the scheme to.
    missing.serve("brindlet-none", [](const QUrl&) { return std::nullopt; });
}
