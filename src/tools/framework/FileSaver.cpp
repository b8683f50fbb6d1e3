/*
 * Takes an image from memory to a PNG file the user picks. Saving finds a window to hang the
 * dialog on, asks for the location, encodes the image in memory and only then opens the target.
 * Encoding and writing failures end in a toast, while a missing window or a cancelled dialog ends
 * the save silently. The chosen location is kept in the shared instance and sets the folder of the
 * next dialog.
 */
#include "tools/framework/FileSaver.h"

#include "ui-kit/Color.h"
#include "ui-kit/Image.h"
#include "ui-kit/SymbolIcons.h"
#include "ui-kit/Toaster.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageWriter>
#include <QMainWindow>
#include <QSaveFile>

#include <cstdio>

namespace brindlet {

using namespace plimsworth::symbol_literals;

FileSaver& FileSaver::shared()
{
    static FileSaver instance;
    return instance;
}

QWidget* FileSaver::mainWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow*>(widget) != nullptr && widget->isVisible()) {
            return widget;
        }
    }
    return nullptr;
}

void FileSaver::save(const QImage& image, const QString& name)
{
    QWidget* window = mainWindow();
    if (window == nullptr) {
        return;
    }
    const std::optional<QUrl> chosen = chooseURL(name, window);
    if (!chosen) {
        return;
    }
    // Encoded in full before the target is opened, so an image that cannot be encoded leaves an
    // existing file as it was.
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (image.isNull() || !writer.write(image)) {
        showError(image.isNull()
                ? QStringLiteral("There is no image to save.")
                : QStringLiteral("The image could not be encoded as PNG: %1").arg(writer.errorString()));
        return;
    }
    // QSaveFile writes to a temporary file and replaces the target on commit. A failed open or
    // short write skips the commit, and the old contents stay.
    QSaveFile file(chosen->toLocalFile());
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        std::printf("failed to write to disk. url: %s\n", qPrintable(chosen->toString()));
        // Flushed so the line appears at once even when stdout is buffered.
        std::fflush(stdout);
        showError(file.errorString());
    }
}

std::optional<QUrl> FileSaver::chooseURL(const QString& name, QWidget* window)
{
    QString folder = QDir::homePath();
    if (m_url) {
        const QFileInfo remembered(m_url->toLocalFile());
        // The remembered location is normally a file, so its parent is used: /a/b/c.png gives
        // /a/b.
        folder = remembered.isDir() ? remembered.absoluteFilePath() : remembered.absolutePath();
    }
    const QString proposed = QDir(folder).filePath(name);
    std::optional<QString> path;
    if (m_panel) {
        path = m_panel(window, proposed);
    } else {
        QFileDialog dialog(window);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setWindowModality(Qt::WindowModal);
        dialog.setDirectory(folder);
        dialog.selectFile(name);
        // exec() blocks here in its own event loop until the dialog closes.
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
            path = dialog.selectedFiles().constFirst();
        }
    }
    if (!path || path->isEmpty()) {
        return std::nullopt;
    }
    // Reached only with a non-empty path, so cancelling keeps the earlier location. It is stored
    // before anything is written and therefore stays remembered even if the save then fails.
    m_url = QUrl::fromLocalFile(*path);
    return m_url;
}

void FileSaver::showError(const QString& reason)
{
    plimsworth::Toaster::Banner banner;
    banner.title = QStringLiteral("Error");
    banner.subtitle = reason;
    banner.image = plimsworth::Image::system("exclamationmark.triangle.fill"_sym);
    banner.color = plimsworth::Color::systemRed();
    plimsworth::Toaster::shared().show(banner);
}

} // namespace brindlet
