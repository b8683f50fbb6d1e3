/*
 * Turns clipboard or drag data into typed items, then reads texts, file URLs and images out of
 * them. fromMimeData() builds the providers, DropInfo picks those that match a requested type, and
 * asyncCompactMap() runs the matching load on them. The loads find their item through loadItem(),
 * which relies on conforms() for related types. They do their reading inside the call and return
 * futures that are already finished, with an empty optional for what cannot be read.
 */
#include "foundation/image/ItemProvider.h"

#include "foundation/SequenceHelpers.h"
#include "foundation/UrlHelpers.h"

#include <QBuffer>
#include <QStringDecoder>

namespace plimsworth {

namespace UniformType {
// The relation runs one way and is a fixed table: a PNG conforms to the image type, but the image
// type does not conform to PNG. A type outside the table conforms to itself alone.
bool conforms(const QString& type, const QString& parent)
{
    if (type == parent) {
        return true;
    }
    if (parent == QLatin1String(image)) {
        return type == QLatin1String(tiff) || type == QLatin1String(png) || type == QLatin1String(jpeg);
    }
    if (parent == QLatin1String(url)) {
        return type == QLatin1String(fileURL);
    }
    return false;
}
} // namespace UniformType

void ItemProvider::registerItem(const QString& typeIdentifier, Item item)
{
    m_items.append({ typeIdentifier, std::move(item) });
}

QStringList ItemProvider::registeredTypeIdentifiers() const
{
    QStringList types;
    for (const auto& [type, item] : m_items) {
        types.append(type);
    }
    return types;
}

bool ItemProvider::hasItemConforming(const QString& typeIdentifier) const
{
    return loadItem(typeIdentifier).has_value();
}

// Exact matches are sought before conforming ones, so with PNG registered first and the image type
// second, a request for the image type returns the second item. Within a pass the earliest
// registration wins, also when a type was registered twice.
std::optional<ItemProvider::Item> ItemProvider::loadItem(const QString& typeIdentifier) const
{
    for (const auto& [type, item] : m_items) {
        if (type == typeIdentifier) {
            return item;
        }
    }
    for (const auto& [type, item] : m_items) {
        if (UniformType::conforms(type, typeIdentifier)) {
            return item;
        }
    }
    return std::nullopt;
}

namespace {

std::optional<QString> strictUtf8(const QByteArray& bytes)
{
    // Stateless makes a character cut off at the end count as an error instead of being held for a
    // further call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() returns a lazy proxy and the conversion to QString does the work, so hasError() has
    // to be asked afterwards.
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text;
}

std::optional<QImage> imageFrom(const QByteArray& bytes)
{
    QImage image;
    if (!image.loadFromData(bytes)) {
        return std::nullopt;
    }
    return image;
}

} // namespace

QFuture<std::optional<QString>> ItemProvider::loadPlainText() const
{
    const auto item = loadItem(QLatin1String(UniformType::plainText));
    if (!item || !std::holds_alternative<QByteArray>(*item)) {
        return QtFuture::makeReadyFuture(std::optional<QString>());
    }
    return QtFuture::makeReadyFuture(strictUtf8(std::get<QByteArray>(*item)));
}

QFuture<std::optional<QUrl>> ItemProvider::loadFileURL() const
{
    std::optional<QUrl> result;
    const auto item = loadItem(QLatin1String(UniformType::fileURL));
    if (item && std::holds_alternative<QByteArray>(*item)) {
        if (const auto text = strictUtf8(std::get<QByteArray>(*item))) {
            const QUrl url(*text, QUrl::StrictMode);
            // A scheme is required, so text such as notes.txt gives no URL.
            if (url.isValid() && !url.isRelative()) {
                result = url;
            }
        }
    }
    return QtFuture::makeReadyFuture(result);
}

QFuture<std::optional<QImage>> ItemProvider::loadImage() const
{
    if (const auto item = loadItem(QLatin1String(UniformType::image)); item && std::holds_alternative<QUrl>(*item)) {
        // An image file: read it, with no fallback to other data.
        QImage image(std::get<QUrl>(*item).toLocalFile());
        return QtFuture::makeReadyFuture(image.isNull() ? std::optional<QImage>() : std::optional<QImage>(image));
    }
    // Image data: TIFF first, then whatever raster data the item has.
    for (const char* type : { UniformType::tiff, UniformType::image }) {
        const auto item = loadItem(QLatin1String(type));
        if (item && std::holds_alternative<QByteArray>(*item)) {
            // The first type that holds bytes settles the result: TIFF bytes that do not decode
            // give an empty optional, and the loop goes no further.
            return QtFuture::makeReadyFuture(imageFrom(std::get<QByteArray>(*item)));
        }
    }
    return QtFuture::makeReadyFuture(std::optional<QImage>());
}

QList<ItemProvider> ItemProvider::fromMimeData(const QMimeData& mimeData)
{
    QList<ItemProvider> providers;
    for (const QUrl& url : mimeData.urls()) {
        ItemProvider provider;
        if (url.isLocalFile()) {
            provider.registerItem(QLatin1String(UniformType::fileURL), url.toEncoded());
            if (isImage(url)) {
                // The item here is the QUrl itself, not bytes as above: loadImage() reads the file
                // for a QUrl, while loadFileURL() accepts bytes alone.
                provider.registerItem(QLatin1String(UniformType::image), url);
            }
        } else {
            // The general URL type does not conform to the file URL type, so web links stay out of
            // fileURLs().
            provider.registerItem(QLatin1String(UniformType::url), url.toEncoded());
        }
        providers.append(provider);
    }
    if (mimeData.hasFormat(QStringLiteral("text/plain"))) {
        ItemProvider provider;
        provider.registerItem(QLatin1String(UniformType::plainText), mimeData.data(QStringLiteral("text/plain")));
        providers.append(provider);
    }
    ItemProvider image;
    const std::pair<const char*, const char*> imageFormats[] = { { "image/tiff", UniformType::tiff },
        { "image/png", UniformType::png }, { "image/jpeg", UniformType::jpeg } };
    for (const auto& [format, type] : imageFormats) {
        if (mimeData.hasFormat(QLatin1String(format))) {
            // The encodings share one provider because they are forms of the same picture; with
            // separate providers images() could return it up to three times.
            image.registerItem(QLatin1String(type), mimeData.data(QLatin1String(format)));
        }
    }
    if (image.registeredTypeIdentifiers().isEmpty() && mimeData.hasImage()) {
        // An in-process image: offered as PNG data.
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // A null image fails to save, and then nothing is registered and no image provider is
        // added.
        if (qvariant_cast<QImage>(mimeData.imageData()).save(&buffer, "PNG")) {
            image.registerItem(QLatin1String(UniformType::png), png);
        }
    }
    if (!image.registeredTypeIdentifiers().isEmpty()) {
        providers.append(image);
    }
    return providers;
}

DropInfo::DropInfo(const QMimeData& mimeData)
    : m_providers(ItemProvider::fromMimeData(mimeData))
{
}

DropInfo::DropInfo(QList<ItemProvider> providers)
    : m_providers(std::move(providers))
{
}

QList<ItemProvider> DropInfo::itemProviders(const QStringList& typeIdentifiers) const
{
    QList<ItemProvider> result;
    for (const ItemProvider& provider : m_providers) {
        for (const QString& type : typeIdentifiers) {
            if (provider.hasItemConforming(type)) {
                result.append(provider);
                // One match is enough; going on would list a provider twice when it fits two of
                // the types.
                break;
            }
        }
    }
    return result;
}

QFuture<QList<QString>> DropInfo::plainTexts() const
{
    const auto providers = itemProviders({ QLatin1String(UniformType::plainText) });
    if (providers.isEmpty()) {
        return QtFuture::makeReadyFuture(QList<QString>());
    }
    return asyncCompactMap(providers, [](const ItemProvider& provider) { return provider.loadPlainText(); });
}

QFuture<QList<QUrl>> DropInfo::fileURLs() const
{
    const auto providers = itemProviders({ QLatin1String(UniformType::fileURL) });
    if (providers.isEmpty()) {
        return QtFuture::makeReadyFuture(QList<QUrl>());
    }
    return asyncCompactMap(providers, [](const ItemProvider& provider) { return provider.loadFileURL(); });
}

QFuture<QList<QImage>> DropInfo::images() const
{
    // Providers with only TIFF, PNG or JPEG bytes match here too, through conforms().
    const auto providers = itemProviders({ QLatin1String(UniformType::image) });
    if (providers.isEmpty()) {
        return QtFuture::makeReadyFuture(QList<QImage>());
    }
    return asyncCompactMap(providers, [](const ItemProvider& provider) { return provider.loadImage(); });
}

} // namespace plimsworth
