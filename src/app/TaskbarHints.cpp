/*
 * Sends the window manager a request to hide a window from taskbar and pager, or to show it there
 * again. The choice is stored as a property on the window itself, so no separate table has to
 * follow the window's lifetime. A shared event filter reads that property on later shows and
 * repeats the request.
 */
#include "app/TaskbarHints.h"

#include "foundation/Scheduler.h"
#include "ui-kit/desktop/X11.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

#include <cstring>

namespace brindlet {

namespace {

constexpr const char* skipProperty = "brindletSkipTaskbar";

// Asks the window manager to add or remove the two states of a mapped window.
void sendState(QWidget* window, bool skip)
{
    xcb_connection_t* connection = plimsworth::X11::connection();
    // A hidden window is skipped here; the event filter sends its stored choice when it is shown.
    if (connection == nullptr || window == nullptr || !window->isVisible()) {
        return;
    }
    using plimsworth::X11::atom;
    xcb_client_message_event_t event;
    // Clears the fields not set below, so no stray memory is sent along with the event.
    std::memset(&event, 0, sizeof(event));
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = static_cast<xcb_window_t>(window->winId());
    event.type = atom(connection, "_NET_WM_STATE");
    event.data.data32[0] = skip ? 1 : 0; // _NET_WM_STATE_ADD / _NET_WM_STATE_REMOVE
    event.data.data32[1] = atom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    event.data.data32[2] = atom(connection, "_NET_WM_STATE_SKIP_PAGER");
    event.data.data32[3] = 1; // from a normal application
    // The request goes to the root window with the substructure masks, because that is where a
    // window manager listens for it; the window itself is named inside the event.
    xcb_send_event(connection, 0, plimsworth::X11::rootWindow(connection),
        XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
        reinterpret_cast<const char*>(&event));
    // xcb buffers its output, so without the flush the request could sit unsent.
    xcb_flush(connection);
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
            // The request is queued instead of being sent from within the show event. The window
            // may be destroyed before it runs, hence the QPointer, and the property is read at
            // that point, so the latest choice counts.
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
    // However often the choice is set, the window ends up with one filter and sends one request
    // per show.
    window->removeEventFilter(&ReapplyOnShow::shared());
    window->installEventFilter(&ReapplyOnShow::shared());
    sendState(window, skip);
}

bool TaskbarHints::skipsTaskbar(const QWidget* window)
{
    // A window on which nothing was set has no such property, which reads as false.
    return window != nullptr && window->property(skipProperty).toBool();
}

} // namespace brindlet
