#pragma once

class QWidget;

namespace brindlet {

// Keeps a top-level window out of (or back in) the taskbar and the window switcher: the
// window manager's skip-taskbar and skip-pager states on X11. The choice sticks to the window and
// is applied again each time it is shown. Without an X11 display it does nothing.
class TaskbarHints {
public:
    static void setSkipTaskbar(QWidget* window, bool skip);
    static bool skipsTaskbar(const QWidget* window);
};

} // namespace brindlet
