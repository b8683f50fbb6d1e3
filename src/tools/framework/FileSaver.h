#pragma once

#include <QImage>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QWidget;

namespace brindlet {

// The one place that asks where to save an image and writes it there as a PNG file. Remembers
// the last chosen location for the next dialog while the process runs.
class FileSaver {
public:
    static FileSaver& shared();

    // The location the user chose last, if any.
    const std::optional<QUrl>& url() const { return m_url; }

    // Asks for a location with a save dialog over the main window (nothing happens without one)
    // and writes `image` there as PNG. A failure shows the "Error" toast with the reason; a
    // failed write also prints "failed to write to disk. url: " and the location.
    void save(const QImage& image, const QString& name);

    // The save dialog over `window`, starting at the remembered location (else the home folder)
    // with `name` proposed. Returns the chosen file and remembers it; nothing when cancelled.
    std::optional<QUrl> chooseURL(const QString& name, QWidget* window);

    // What shows the dialog: given the window and the proposed path, the chosen path or nothing.
    // Tests replace it; an empty function restores the standard dialog.
    using Panel = std::function<std::optional<QString>(QWidget* window, const QString& proposedPath)>;
    void setPanel(Panel panel) { m_panel = std::move(panel); }

    // The application's main window: the first visible top-level main window.
    static QWidget* mainWindow();

    // The "Error" toast with `reason`, as the saver shows it (tools that make images use it too).
    static void showError(const QString& reason);

private:
    FileSaver() = default;

    std::optional<QUrl> m_url;
    Panel m_panel;
};

} // namespace brindlet
