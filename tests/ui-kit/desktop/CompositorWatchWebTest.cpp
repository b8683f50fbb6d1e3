#include "ui-kit/desktop/CompositorWatch.h"

#include "support/TestSupport.h"
#include "ui-kit/desktop/VisualEffectView.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

using namespace plimsworth;

namespace {

// Another client of the display that can take the compositor's selection, as a compositor does
// when it starts.
class CompositorClient {
public:
    CompositorClient()
        : m_connection(xcb_connect(nullptr, nullptr))
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0,
            XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        const char* name = "_NET_WM_CM_S0";
        xcb_intern_atom_reply_t* atom
            = xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, std::strlen(name), name), nullptr);
        m_selection = atom != nullptr ? atom->atom : XCB_ATOM_NONE;
        std::free(atom);
    }
    ~CompositorClient() { xcb_disconnect(m_connection); }

    void takeSelection()
    {
        xcb_set_selection_owner(m_connection, m_window, m_selection, XCB_CURRENT_TIME);
        xcb_flush(m_connection);
    }

private:
    xcb_connection_t* m_connection;
    xcb_window_t m_window = 0;
    xcb_atom_t m_selection = XCB_ATOM_NONE;
};

} // namespace

// A translucent panel asks the display about a compositor once, however often it paints, and
// still sees a compositor come and go (a client taking the selection, then leaving).
TEST(CompositorWatch, AsksOnceAndFollowsACompositorComingAndGoing)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        GTEST_SKIP() << "needs an X display";
    }
    CompositorWatch& watch = CompositorWatch::shared();
    VisualEffectView panel(VisualEffectView::Material::popover, VisualEffectView::BlendingMode::behindWindow);
    panel.resize(200, 120);
    panel.show();
    ASSERT_TRUE(testsupport::waitUntil([&] { return panel.isVisible() && watch.questionsAsked() == 1; }));
    for (int i = 0; i < 50; ++i) {
        panel.repaint();
    }
    EXPECT_EQ(watch.questionsAsked(), 1);
    EXPECT_FALSE(VisualEffectView::isCompositing()); // the test display has none

    {
        CompositorClient compositor;
        compositor.takeSelection();
        EXPECT_TRUE(testsupport::waitUntil([] { return VisualEffectView::isCompositing(); }));
    }
    EXPECT_TRUE(testsupport::waitUntil([] { return !VisualEffectView::isCompositing(); }));
    for (int i = 0; i < 50; ++i) {
        panel.repaint();
    }
    EXPECT_EQ(watch.questionsAsked(), 1);
}
