#pragma once

// Plain values out of dropped or pasted items.
//
//   DropInfo drop(*event->mimeData());
//   thenOnLaterTurn(drop.plainTexts(), this, [](QStringList texts) { ... });   // drop order, failures skipped
//   drop.fileURLs();  drop.images();
//
//   for (const ItemProvider& provider : ItemProvider::fromMimeData(mimeData)) {
//       provider.loadPlainText();   // QFuture<std::optional<QString>>
//   }
//
// An ItemProvider offers one item in one or more type identifiers ("public.plain-text",
// "public.file-url", "public.image", "public.tiff"...), each as bytes or as a URL. A drop's
// QMimeData becomes providers in its own order: one per URL of its URI list (file URLs, and
// image files also as images), one for its text, one for its image data. Loads never fail:
// what cannot be read is simply missing.

#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <QList>
#include <QMimeData>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>
#include <variant>

namespace plimsworth {

namespace UniformType {
inline constexpr char plainText[] = "public.plain-text";
inline constexpr char fileURL[] = "public.file-url";
inline constexpr char url[] = "public.url";
inline constexpr char image[] = "public.image";
inline constexpr char tiff[] = "public.tiff";
inline constexpr char png[] = "public.png";
inline constexpr char jpeg[] = "public.jpeg";

// Whether `type` is `parent` or one of its kinds (a TIFF is an image).
bool conforms(const QString& type, const QString& parent);
} // namespace UniformType

class ItemProvider {
public:
    using Item = std::variant<QByteArray, QUrl>;

    void registerItem(const QString& typeIdentifier, Item item);
    QStringList registeredTypeIdentifiers() const;
    bool hasItemConforming(const QString& typeIdentifier) const;

    // The item registered for the type or, failing that, for the first type conforming to it.
    std::optional<Item> loadItem(const QString& typeIdentifier) const;

    // The plain-text item's bytes as strict UTF-8.
    QFuture<std::optional<QString>> loadPlainText() const;
    // The file-URL item's bytes (UTF-8) parsed as a URL.
    QFuture<std::optional<QUrl>> loadFileURL() const;
    // The image item read from its URL; or else image data (TIFF first, then any image bytes).
    QFuture<std::optional<QImage>> loadImage() const;

    // An object of a type readable from providers: T offers `static QStringList
    // readableTypeIdentifiers()` and `static std::optional<T> object(const QByteArray& data,
    // const QString& typeIdentifier)`. None when the provider has none of those types.
    template <class T> QFuture<std::optional<T>> loadedObject() const
    {
        for (const QString& type : T::readableTypeIdentifiers()) {
            if (const auto item = loadItem(type); item && std::holds_alternative<QByteArray>(*item)) {
                return QtFuture::makeReadyFuture(T::object(std::get<QByteArray>(*item), type));
            }
        }
        return QtFuture::makeReadyFuture(std::optional<T>());
    }

    // The providers of a drop or paste, in its order.
    static QList<ItemProvider> fromMimeData(const QMimeData& mimeData);

private:
    QList<std::pair<QString, Item>> m_items;
};

class DropInfo {
public:
    explicit DropInfo(const QMimeData& mimeData);
    explicit DropInfo(QList<ItemProvider> providers);

    // The providers with an item conforming to one of the types, in drop order.
    QList<ItemProvider> itemProviders(const QStringList& typeIdentifiers) const;

    // Each loads its providers one after another and keeps what loaded, in drop order.
    QFuture<QList<QString>> plainTexts() const;
    QFuture<QList<QUrl>> fileURLs() const;
    QFuture<QList<QImage>> images() const;

private:
    QList<ItemProvider> m_providers;
};

} // namespace plimsworth
