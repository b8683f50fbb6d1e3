// Finding the accessibility bus when there is none, or when what is announced does not answer:
// the answer is "none", and it comes after the bounded waits, not the minutes a blocked call
// would take.
#include "ui-kit/desktop/AccessibilityBus.h"
#include "ui-kit/desktop/AXUIElement.h"
#include "ui-kit/desktop/AtspiAccessibilityBackend.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLocalServer>
#include <QTemporaryDir>

#include <chrono>

using namespace plimsworth;
using namespace std::chrono_literals;

namespace {

// Far below the D-Bus library's own 25 s default, far above our bounded steps: a call that took
// this long was not bounded.
constexpr qint64 blockedMs = 5000;

// A socket that takes connections and never says anything: a hung bus.
class SilentBus {
public:
    SilentBus()
    {
        server.setSocketOptions(QLocalServer::UserAccessOption);
        started = server.listen(folder.filePath(QStringLiteral("bus")));
    }
    QString address() const { return QStringLiteral("unix:path=") + server.fullServerName(); }

    QTemporaryDir folder;
    QLocalServer server;
    bool started = false;
};

} // namespace

TEST(AccessibilityBus, NoneAnnouncedOrNoneAnsweringIsNoBus)
{
    SilentBus silent;
    ASSERT_TRUE(silent.started);
    QTemporaryDir emptyRuntime;
    AccessibilityBusPlaces nothing;
    AccessibilityBusPlaces explicitSilent;
    explicitSilent.explicitAddress = silent.address();
    AccessibilityBusPlaces sessionSilent;
    sessionSilent.sessionBusAddress = silent.address();
    AccessibilityBusPlaces runtimeSilent; // the session bus is the runtime folder's "bus" socket
    runtimeSilent.runtimeDirectory = silent.folder.path();
    AccessibilityBusPlaces runtimeEmpty;
    runtimeEmpty.runtimeDirectory = emptyRuntime.path();
    AccessibilityBusPlaces missing;
    missing.sessionBusAddress = QStringLiteral("unix:path=/nonexistent/bus");
    AccessibilityBusPlaces noDisplay;
    noDisplay.display = QByteArrayLiteral(":9999");
    const struct {
        const char* name;
        const AccessibilityBusPlaces& places;
    } cases[] = {
        { "nothing", nothing },
        { "silent explicit address", explicitSilent },
        { "silent session bus", sessionSilent },
        { "silent runtime socket", runtimeSilent },
        { "no runtime socket", runtimeEmpty },
        { "missing session socket", missing },
        { "no such display", noDisplay },
    };
    for (const auto& row : cases) {
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(reachableAccessibilityBus(row.places, 200ms), std::nullopt) << row.name;
        EXPECT_LT(clock.elapsed(), blockedMs) << row.name;
    }
}

TEST(AccessibilityBus, WithoutABusEveryCallIsAbsentOrEmptyAndDoesNotBlock)
{
    SilentBus silent;
    ASSERT_TRUE(silent.started);
    AccessibilityBusPlaces hung;
    hung.sessionBusAddress = silent.address();
    for (const AccessibilityBusPlaces& places : { AccessibilityBusPlaces(), hung }) {
        AXUIElement::setBackend(std::make_shared<AtspiAccessibilityBackend>(places));
        QElapsedTimer clock;
        clock.start();
        const AXUIElement app = AXUIElement::application(::getpid());
        EXPECT_EQ(app.pid(), 0);
        EXPECT_EQ(app.size(), std::nullopt);
        EXPECT_EQ(app.position(), std::nullopt);
        EXPECT_EQ(app.parent(), std::nullopt);
        EXPECT_EQ(app.value<QString>(QStringLiteral("AXTitle")), std::nullopt);
        EXPECT_EQ(app.boolValue(QStringLiteral("AXEnabled")), std::nullopt);
        EXPECT_TRUE(app.elements(QStringLiteral("AXWindows")).isEmpty());
        EXPECT_EQ(app.isSettable(QStringLiteral("AXSize")), std::nullopt);
        EXPECT_EQ(AXUIElement::element(10, 10, AXUIElement::systemWide()), std::nullopt);
        app.setSize(QSizeF(10, 10));
        app.perform(QStringLiteral("AXPress"));
        // Eleven calls, each bounded on its own.
        EXPECT_LT(clock.elapsed(), blockedMs * 2);
        AXUIElement::setBackend(nullptr);
    }
}
