/*
 * Turns a set of switched-on platforms into a list of icon entries, then writes that list out as
 * PNG files and a JSON index. content() is the shared first step: it gathers the fixed icon
 * tables, drops duplicates, sorts by size and expands each icon into one entry per scale.
 * contentsJson() formats the entries as text, while write() also renders them through pngData()
 * and writeFile(). generate() adds the failure alert on top of write(), so only generate() and
 * showFailure() touch the stored presenter.
 */
#include "tools/generators/AssetCatalogGenerator.h"

#include "foundation/NumberFormatting.h"
#include "foundation/Scheduler.h"
#include "foundation/json/Json.h"
#include "ui-kit/desktop/Alert.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImageWriter>
#include <QList>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace brindlet {

namespace {

// The model of an icon set.
struct Content {
    enum class Idiom { iPhone, iPad, marketing, mac };

    // One row of the icon tables. content() expands it into one Image per scale, so a row with
    // scales 1, 2 and 3 ends up as three entries.
    struct Item {
        QString filename; // base name: no scale suffix, no extension
        Idiom idiom;
        QList<int> scale; // the scales written, in order
        double size; // points; icons are square

        // Compares every field, which content() relies on to drop duplicates: the iPhone and iPad
        // rows named icon-small differ in idiom and scales, so both stay.
        bool operator==(const Item&) const = default;

        static const QList<Item>& iPhoneIcons();
        static const QList<Item>& iPadIcons();
        static const Item& marketingIcon();
        static const QList<Item>& macIcons();
    };

    // One entry of the index, with its texts ready to write. The pixel count serves only the
    // rendering and does not appear in the JSON.
    struct Image {
        QString filename;
        QString idiom;
        QString scale;
        QString size;
        int pixels; // the PNG's width and height
    };

    QList<Image> images;
};

QString rawValue(Content::Idiom idiom)
{
    switch (idiom) {
    case Content::Idiom::iPhone:
        return QStringLiteral("iphone");
    case Content::Idiom::iPad:
        return QStringLiteral("ipad");
    case Content::Idiom::marketing:
        return QStringLiteral("ios-marketing");
    case Content::Idiom::mac:
        return QStringLiteral("mac");
    }
    // Reached only for a value outside the enumerators, as the switch covers all of them.
    return {};
}

const QList<Content::Item>& Content::Item::iPhoneIcons()
{
    static const QList<Item> items = {
        { QStringLiteral("notification-icon"), Idiom::iPhone, { 2, 3 }, 20 },
        { QStringLiteral("icon-small"), Idiom::iPhone, { 1, 2, 3 }, 29 },
        { QStringLiteral("icon-40"), Idiom::iPhone, { 2, 3 }, 40 },
        { QStringLiteral("icon"), Idiom::iPhone, { 1, 2 }, 57 },
        { QStringLiteral("icon-60"), Idiom::iPhone, { 2, 3 }, 60 },
    };
    return items;
}

const QList<Content::Item>& Content::Item::iPadIcons()
{
    static const QList<Item> items = {
        { QStringLiteral("notification-icon~ipad"), Idiom::iPad, { 1, 2 }, 20 },
        { QStringLiteral("icon-small"), Idiom::iPad, { 1, 2 }, 29 },
        { QStringLiteral("icon-40"), Idiom::iPad, { 1, 2 }, 40 },
        { QStringLiteral("icon-small-50"), Idiom::iPad, { 1, 2 }, 50 },
        { QStringLiteral("icon-72"), Idiom::iPad, { 1, 2 }, 72 },
        { QStringLiteral("icon-76"), Idiom::iPad, { 1, 2 }, 76 },
        { QStringLiteral("icon-83.5"), Idiom::iPad, { 2 }, 83.5 },
    };
    return items;
}

const Content::Item& Content::Item::marketingIcon()
{
    static const Item item { QStringLiteral("ios-marketing"), Idiom::marketing, { 1 }, 1024 };
    return item;
}

const QList<Content::Item>& Content::Item::macIcons()
{
    // The names carry the size in points, so icon_16x16 at scale 2 and icon_32x32 at scale 1 are
    // both 32 pixels wide yet remain separate files.
    static const QList<Item> items = {
        { QStringLiteral("icon_16x16"), Idiom::mac, { 1, 2 }, 16 },
        { QStringLiteral("icon_32x32"), Idiom::mac, { 1, 2 }, 32 },
        { QStringLiteral("icon_128x128"), Idiom::mac, { 1, 2 }, 128 },
        { QStringLiteral("icon_256x256"), Idiom::mac, { 1, 2 }, 256 },
        { QStringLiteral("icon_512x512"), Idiom::mac, { 1, 2 }, 512 },
    };
    return items;
}

QString fileName(const QString& base, int scale)
{
    const QString suffix = scale == 3 ? QStringLiteral("@3x") : scale == 2 ? QStringLiteral("@2x") : QString();
    return base + suffix + QStringLiteral(".png");
}

Content content(const AssetCatalogGenerator::Options& options)
{
    QList<Content::Item> items;
    if (options.generatesAppIconiPhone) {
        items += Content::Item::iPhoneIcons();
        items += Content::Item::marketingIcon();
    }
    if (options.generatesAppIconiPad) {
        items += Content::Item::iPadIcons();
        items += Content::Item::marketingIcon();
    }
    if (options.generatesAppIconMac) {
        items += Content::Item::macIcons();
    }
    // The marketing icon is the one item both iOS idioms add: keep its first place.
    QList<Content::Item> unique;
    for (const Content::Item& item : items) {
        if (!unique.contains(item)) {
            unique.append(item);
        }
    }
    // The sort has to be stable so that icons of equal size keep the order they were added in: at
    // 29 points the iPhone entries come before the iPad ones, and the output is the same on each
    // run.
    std::stable_sort(
        unique.begin(), unique.end(), [](const Content::Item& a, const Content::Item& b) { return a.size < b.size; });

    Content result;
    for (const Content::Item& item : unique) {
        const QString size = plimsworth::formattedString(item.size);
        for (const int scale : item.scale) {
            // Pixels are points times scale, rounded to the nearest whole number: 83.5 at scale 2
            // gives 167, and 20 at scale 3 gives 60.
            result.images.append(
                { fileName(item.filename, scale), rawValue(item.idiom), QString::number(scale) + QLatin1Char('x'),
                    size + QLatin1Char('x') + size, static_cast<int>(std::lround(item.size * scale)) });
        }
    }
    return result;
}

// A JSON string literal as the application's JSON layer writes one.
QByteArray quoted(const QString& text)
{
    return plimsworth::Json::encode(text);
}

QByteArray contentsJson(const Content& content)
{
    QByteArray json = "{\n  \"images\" : [";
    for (qsizetype index = 0; index < content.images.size(); ++index) {
        const Content::Image& image = content.images.at(index);
        // The separator goes before each entry instead of after it, so the last one has no
        // trailing comma, which JSON forbids.
        json += index == 0 ? "\n" : ",\n";
        json += "    {\n";
        json += "      \"filename\" : " + quoted(image.filename) + ",\n";
        json += "      \"idiom\" : " + quoted(image.idiom) + ",\n";
        json += "      \"scale\" : " + quoted(image.scale) + ",\n";
        json += "      \"size\" : " + quoted(image.size) + "\n";
        json += "    }";
    }
    // With no entries the bracket closes at once, giving "[]" on one line.
    json += content.images.isEmpty() ? "]" : "\n  ]";
    json += ",\n  \"info\" : {\n    \"author\" : " + quoted(QStringLiteral("Brindlet"))
        + ",\n    \"version\" : 1\n  }\n}";
    return json;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and puts it in place only at commit(). If opening fails
    // or the write falls short, the chain stops before that, and a file already at the path keeps
    // its old content.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

QByteArray pngData(const QImage& image, int pixels)
{
    // The aspect ratio is ignored because icons are square, so a picture that is not square comes
    // out stretched, not cropped or padded.
    const QImage scaled = image.scaled(pixels, pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // An empty array is the failure signal write() tests for; a null picture ends up here too,
    // since scaling it gives a null image.
    if (scaled.isNull() || !writer.write(scaled)) {
        return {};
    }
    return data;
}

} // namespace

AssetCatalogGenerator& AssetCatalogGenerator::shared()
{
    static AssetCatalogGenerator instance;
    return instance;
}

QByteArray AssetCatalogGenerator::contentsJson(const Options& options)
{
    // The namespace qualifier is needed: inside the class, the plain name finds this member and
    // hides the free function that takes a Content.
    return brindlet::contentsJson(content(options));
}

bool AssetCatalogGenerator::write(const QImage& image, const Options& options, const QString& folderPath)
{
    const Content set = content(options);
    const QDir folder(folderPath);
    if (!QDir().mkpath(folderPath) || !QFileInfo(folderPath).isDir()) {
        return false;
    }
    // A picture larger than every icon is scaled once to the largest one, and the icons from
    // that: scaling a 16-megapixel photo for each of dozens of icons would take many seconds.
    int largest = 0;
    // Stays 0 when no platform is switched on. The loops then write no PNG, and only an index with
    // an empty image list is made. With any platform on, the largest is 1024, from the marketing
    // icon or the 512-point Mac icon at scale 2.
    for (const Content::Image& entry : set.images) {
        largest = std::max(largest, entry.pixels);
    }
    // Both sides must exceed the largest icon, as a 4000 x 800 picture would otherwise be enlarged
    // in height first and then shrunk again.
    const QImage source = largest > 0 && image.width() > largest && image.height() > largest
        ? image.scaled(largest, largest, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        : image;
    // A name both iOS idioms use (icon-small, icon-40) is one file of one size.
    QHash<QString, int> written;
    for (const Content::Image& entry : set.images) {
        if (written.contains(entry.filename)) {
            continue;
        }
        const QByteArray png = pngData(source, entry.pixels);
        if (png.isEmpty() || !writeFile(folder.filePath(entry.filename), png)) {
            return false;
        }
        written.insert(entry.filename, entry.pixels);
    }
    return writeFile(folder.filePath(QStringLiteral("Contents.json")), brindlet::contentsJson(set));
}

bool AssetCatalogGenerator::generate(const QImage& image, const Options& options, const QString& folderPath) const
{
    if (!write(image, options, folderPath)) {
        showFailure();
        return false;
    }
    return true;
}

void AssetCatalogGenerator::showFailure() const
{
    // A presenter runs before this call returns, unlike the alert, so a test can check its effect
    // straight away.
    if (m_presenter) {
        m_presenter();
        return;
    }
    // Shown after the call has returned, like every alert of a finished action.
    plimsworth::runOnMainQueue(
        [] { plimsworth::Alert::show(QString::fromLatin1(failureMessage), plimsworth::AlertStyle::critical); });
}

} // namespace brindlet
