/*
 * Loads a fixture page in a real web surface and records what its script posts to the host.
 * Messages arrive as a name with a JSON value through a signal, so the test has to wait until
 * enough of them have come in.
 */
#include "editors/web/WebEngine.h"
#include "editors/web/WebSurface.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QUrl>
#include <QWidget>

#include <memory>

using namespace brindlet;

TEST(WebMessageBridge, PageMessagesReachTheHostInOrder)
{
    WebPageSettings settings;
    settings.messages = true;
    std::unique_ptr<WebSurface> surface(WebEngine::shared().makeSurface(settings));
    ASSERT_NE(surface, nullptr) << WebEngine::shared().errorString().toStdString();

    QList<QPair<QString, QJsonValue>> received;
    // Connected before load(), because the page posts while its script is still running.
    QObject::connect(surface.get(), &WebSurface::messagePosted, [&](const QString& name, const QJsonValue& body) {
        received.append({ name, body });
    });

    // Used only in the failure text, to tell a page that never loaded from one whose messages were
    // lost.
    bool loaded = false;
    QObject::connect(surface.get(), &WebSurface::loadFinished, [&](bool ok) { loaded = ok; });
    QWidget* view = surface->widget();
    view->resize(400, 300);
    view->show();
    surface->load(QUrl::fromLocalFile(QStringLiteral(BRINDLET_TESTS_DIR "/editors/web/fixtures/bridge.html")));

    ASSERT_TRUE(testsupport::waitUntil([&] { return received.size() >= 4; }, 30000)) << "loaded: " << loaded;
    // The wait ends at four or more, so this catches a message delivered twice.
    ASSERT_EQ(received.size(), 4);
    // Posted while the page script ran, before the channel was up: queued and kept in order.
    EXPECT_EQ(received[0].first, "first");
    // Quotes and U+2028, a line separator, show that the text survives the crossing unaltered.
    EXPECT_EQ(received[0].second.toString(), "text with \"quotes\" and \u2028");
    EXPECT_EQ(received[1].first, "second");
    EXPECT_EQ(received[1].second.toInt(), 42);
    EXPECT_EQ(received[2].first, "third");
    EXPECT_EQ(received[2].second.toObject().value("row").toInt(), 3);
    // Posted after load.
    EXPECT_EQ(received[3].first, "loaded");
    // A null body arrives as JSON null, which QJsonValue keeps apart from undefined.
    EXPECT_TRUE(received[3].second.isNull());
}
