#include "app/TaskbarHints.h"

#include "foundation/Scheduler.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace brindlet {

namespace {

constexpr const char* skipProperty = "brindletSkipTaskbar";

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply
        = xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t value = reply != nullptr ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}

// Asks the window manager to add or remove the two states of a mapped window.
void sendState(QWidget* window, bool skip)
{
#if QT_CONFIG(xcb)
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr || window == nullptr || !window->isVisible()) {
        return;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (screen == nullptr) {
        return;
    }
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof(event));
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = static_cast<xcb_window_t>(window->winId());
    event.type = atom(connection, "_NET_WM_STATE");
    event.data.data32[0] = skip ? 1 : 0; // _NET_WM_STATE_ADD / _NET_WM_STATE_REMOVE
    event.data.data32[1] = atom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    event.data.data32[2] = atom(connection, "_NET_WM_STATE_SKIP_PAGER");
    event.data.data32[3] = 1; // from a normal application
    xcb_send_event(connection, 0, screen->root,
        XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
        reinterpret_cast<const char*>(&event));
    xcb_flush(connection);
#else
    Q_UNUSED(window)
    Q_UNUSED(skip)
#endif
}

// Applies the stored choice again after every show: a window manager forgets the states of a
// window that was withdrawn.
class ReapplyOnShow : public QObject {
public:
    static ReapplyOnShow& shared()
    {
        static ReapplyOnShow* instance = new ReapplyOnShow;
        return *instance;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            QPointer<QWidget> window(static_cast<QWidget*>(watched));
            plimsworth::runOnMainQueue([window] {
                if (window != nullptr) {
                    sendState(window, TaskbarHints::skipsTaskbar(window));
                }
            });
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void TaskbarHints::setSkipTaskbar(QWidget* window, bool skip)
{
    if (window == nullptr) {
        return;
    }
    window->setProperty(skipProperty, skip);
    window->removeEventFilter(&ReapplyOnShow::shared());
    window->installEventFilter(&ReapplyOnShow::shared());
    sendState(window, skip);
}

bool TaskbarHints::skipsTaskbar(const QWidget* window)
{
    return window != nullptr && window->property(skipProperty).toBool();
}

} // namespace brindlet
