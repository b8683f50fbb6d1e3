#pragma once

#include <QFileDialog>

#include <optional>

namespace brindlet {

// The save dialog of an app-icon set folder, proposing "AppIcon.appiconset". Choosing an
// existing icon-set folder (a name ending in ".appiconset") picks that folder to reuse, where a
// plain save dialog would open it; other folders open as usual, and new folders can be made.
class IconSetSavePanel : public QFileDialog {
    Q_OBJECT
public:
    explicit IconSetSavePanel(
        QWidget* parent = nullptr, const QString& proposedName = QStringLiteral("AppIcon.appiconset"));

    // Runs the dialog over `window`; the chosen path, or nothing when cancelled.
    static std::optional<QString> choose(QWidget* window, const QString& proposedName);

    void accept() override;
};

} // namespace brindlet
