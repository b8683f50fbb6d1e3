/*
 * Reads and writes one clipboard mode as text, image or file address. Readers check that the
 * format is present before converting it. The writers share add(), which rebuilds the whole
 * content with one more format, so text and an image can sit side by side.
 */
#include "ui-kit/desktop/Pasteboard.h"

#include <QGuiApplication>
#include <QMimeData>
#include <QMimeDatabase>

namespace plimsworth {

namespace {

QClipboard* clipboard()
{
    return QGuiApplication::clipboard();
}

} // namespace

Pasteboard::Pasteboard(QClipboard::Mode mode)
    : m_mode(mode)
{
}

std::optional<QString> Pasteboard::string() const
{
    const QMimeData* data = clipboard()->mimeData(m_mode);
    if (data == nullptr || !data->hasText()) {
        return std::nullopt;
    }
    return data->text();
}

QList<QImage> Pasteboard::images() const
{
    const QMimeData* data = clipboard()->mimeData(m_mode);
    if (data == nullptr || !data->hasImage()) {
        return {};
    }
    const QImage image = qvariant_cast<QImage>(data->imageData());
    if (image.isNull()) {
        return {};
    }
    return { image };
}

std::optional<QUrl> Pasteboard::fileURL() const
{
    const QMimeData* data = clipboard()->mimeData(m_mode);
    if (data == nullptr || !data->hasUrls()) {
        return std::nullopt;
    }
    // Web addresses are passed over, and the first local file wins.
    for (const QUrl& url : data->urls()) {
        if (url.isValid() && url.isLocalFile()) {
            return url;
        }
    }
    return std::nullopt;
}

void Pasteboard::clearContents()
{
    clipboard()->clear(m_mode);
}

// Adds a format without losing the others. One already present keeps its old data: writing "a" and
// then "b" leaves "a" unless clearContents() runs in between.
void Pasteboard::add(const QString& format, const std::function<void(QMimeData&)>& store)
{
    const QMimeData* current = clipboard()->mimeData(m_mode);
    auto* next = new QMimeData;
    bool has = false;
    if (current != nullptr) {
        for (const QString& existing : current->formats()) {
            // Setting new data replaces everything on the clipboard, so the existing formats are
            // copied over first.
            next->setData(existing, current->data(existing));
        }
        if (current->hasImage()) {
            next->setImageData(current->imageData());
        }
        has = current->hasFormat(format) || (format == QLatin1String("image/*") && current->hasImage());
    }
    if (!has) {
        store(*next);
    }
    // The clipboard takes ownership of the new object, so it is not deleted here.
    clipboard()->setMimeData(next, m_mode);
}

void Pasteboard::write(const QString& text)
{
    add(QStringLiteral("text/plain"), [&text](QMimeData& data) { data.setText(text); });
}

void Pasteboard::write(const QImage& image)
{
    add(QStringLiteral("image/*"), [&image](QMimeData& data) { data.setImageData(image); });
}

void Pasteboard::write(const QUrl& url)
{
    add(QStringLiteral("text/uri-list"), [&url](QMimeData& data) { data.setUrls({ url }); });
}

std::optional<QMimeType> Pasteboard::utType(const QString& pasteboardType)
{
    const QMimeType type = QMimeDatabase().mimeTypeForName(pasteboardType);
    if (!type.isValid()) {
        return std::nullopt;
    }
    return type;
}

} // namespace plimsworth
