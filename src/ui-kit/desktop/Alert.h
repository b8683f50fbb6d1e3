#pragma once

#include <QString>

#include <memory>

class QMessageBox;

namespace plimsworth {

enum class AlertStyle { warning = 0, informational = 1, critical = 2 };

// A modal alert with one "OK" button.
class Alert {
public:
    // Shows the alert and waits until it is dismissed.
    static void show(const QString& message, AlertStyle style);
    // The alert show() runs: the message, the style's icon, one "OK" button, no further text.
    static std::unique_ptr<QMessageBox> make(const QString& message, AlertStyle style);
};

} // namespace plimsworth
