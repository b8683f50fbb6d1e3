#pragma once

#include <QString>

class QPushButton;
class QWidget;

namespace brindlet {

// The bar at the top of a tool page: flexible space, then the page's one action, which
// Ctrl+Return also runs.
class ToolPageBar {
public:
    // Puts the bar above everything else in `page`'s layout (a box layout) and gives its button.
    static QPushButton* insertAction(QWidget* page, const QString& title);
};

} // namespace brindlet
