#pragma once

#include <QClipboard>
#include <QImage>
#include <QList>
#include <QMimeType>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace plimsworth {

// Reading and writing the system clipboard. Use on the GUI thread only.
//
// write() adds to what the clipboard holds without clearing it, so a kind of content that is
// already there stays; call clearContents() first to replace the contents.
class Pasteboard {
public:
    explicit Pasteboard(QClipboard::Mode mode = QClipboard::Clipboard);
    // The clipboard that copy and paste use.
    static Pasteboard general() { return Pasteboard(); }

    // The plain-text item.
    std::optional<QString> string() const;
    // The images on the clipboard, or an empty list.
    QList<QImage> images() const;
    // The first file URL on the clipboard.
    std::optional<QUrl> fileURL() const;

    void clearContents();
    void write(const QString& text);
    void write(const QImage& image);
    void write(const QUrl& url);

    // The media type named by a clipboard type (e.g. "text/plain"), when there is one.
    static std::optional<QMimeType> utType(const QString& pasteboardType);

private:
    void add(const QString& format, const std::function<void(QMimeData&)>& store);

    QClipboard::Mode m_mode;
};

} // namespace plimsworth
