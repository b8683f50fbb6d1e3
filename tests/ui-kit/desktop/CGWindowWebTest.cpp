// The window list against a real X server (xvfb): this test stands in for the window manager
// and publishes the client list on the root window itself.
#include "ui-kit/desktop/CGWindow.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

using namespace plimsworth;

namespace {

// Null when Qt runs on a platform other than xcb. The helpers below use the result unchecked, so
// the test has to assert it first.
xcb_connection_t* connection()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

// Asks the server for the number of a name and waits for the answer. The 0 means the atom is
// created if it does not exist yet.
xcb_atom_t atom(const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection(), xcb_intern_atom(connection(), 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t result = reply != nullptr ? reply->atom : XCB_ATOM_NONE;
    // xcb hands the reply over to the caller, who must free it; free() accepts the null of a
    // failed request.
    std::free(reply);
    return result;
}

void setProperty(xcb_window_t window, const char* name, xcb_atom_t type, const std::vector<uint32_t>& values)
{
    // Format 32 makes every value one 32-bit item, so the length is the number of values, not of
    // bytes. An empty vector leaves the property present but with no items.
    xcb_change_property(connection(), XCB_PROP_MODE_REPLACE, window, atom(name), type, 32,
        static_cast<uint32_t>(values.size()), values.data());
    // xcb buffers requests, so without the flush the change could still be waiting here when the
    // list is read.
    xcb_flush(connection());
}

xcb_window_t root()
{
    // The root window of the first screen, where the client list is published.
    return xcb_setup_roots_iterator(xcb_get_setup(connection())).data->root;
}

} // namespace

TEST(CGWindowList, DescribesTheClientListOfTheWindowManager)
{
    ASSERT_NE(connection(), nullptr) << "needs the xcb platform";
    QWidget shown;
    // The dash is not ASCII, so the title also checks that the name is decoded properly.
    shown.setWindowTitle(QStringLiteral("Window list – probe"));
    shown.setGeometry(100, 120, 300, 200);
    shown.show();
    QWidget hidden;
    hidden.setWindowTitle(QStringLiteral("Hidden"));
    hidden.winId(); // a window that exists but is not mapped
    QWidget desktop;
    desktop.setWindowTitle(QStringLiteral("Desktop"));
    desktop.setGeometry(0, 0, 50, 50);
    desktop.show();
    // Showing a window is asynchronous; without the wait, one could still be unmapped when the
    // list is read and count as off screen.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return shown.windowHandle()->isExposed() && desktop.windowHandle()->isExposed(); }));
    // Marks this window as part of the desktop, which is what excludeDesktopElements filters on
    // below.
    setProperty(static_cast<xcb_window_t>(desktop.winId()), "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM,
        { atom("_NET_WM_WINDOW_TYPE_DESKTOP") });
    // The order is the stacking order from the bottom up, and the checks by index rely on it.
    setProperty(root(), "_NET_CLIENT_LIST_STACKING", XCB_ATOM_WINDOW,
        { static_cast<uint32_t>(desktop.winId()), static_cast<uint32_t>(hidden.winId()),
            static_cast<uint32_t>(shown.winId()) });

    const QList<CGWindow> all = CGWindow::list(optionAll);
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[0].number, qint64(desktop.winId())); // bottom to top
    EXPECT_FALSE(all[1].isOnScreen);
    const CGWindow& probe = all[2];
    EXPECT_EQ(probe.name, QStringLiteral("Window list – probe"));
    EXPECT_EQ(probe.number, qint64(shown.winId()));
    EXPECT_EQ(probe.windowID(), quint32(shown.winId()));
    EXPECT_EQ(probe.ownerPID, ::getpid());
    EXPECT_FALSE(probe.ownerName.isEmpty());
    EXPECT_TRUE(probe.isOnScreen);
    EXPECT_EQ(probe.frame, QRectF(100, 120, 300, 200));
    EXPECT_EQ(probe.alpha, 1.0);
    // The last part is the layer, which is 0 for this ordinary window.
    EXPECT_EQ(probe.id(), QStringLiteral("%1 %2 %3 0").arg(probe.ownerName).arg(::getpid()).arg(shown.winId()));

    // Each option removes one window: the unmapped one is not on screen and the desktop one is
    // excluded, which leaves the probe.
    const QList<CGWindow> onScreen = CGWindow::list(optionOnScreenOnly | excludeDesktopElements);
    ASSERT_EQ(onScreen.size(), 1);
    EXPECT_EQ(onScreen[0], probe);
    // Without the exclusion the desktop window counts again.
    EXPECT_EQ(CGWindow::list(optionOnScreenOnly).size(), 2);

    // The windows still exist, so an empty result shows that the list follows the published
    // property and not the server's own window tree.
    setProperty(root(), "_NET_CLIENT_LIST_STACKING", XCB_ATOM_WINDOW, {});
    EXPECT_TRUE(CGWindow::list(optionAll).isEmpty());
}
