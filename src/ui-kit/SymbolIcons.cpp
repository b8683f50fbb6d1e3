/*
 * Turns symbol names into tinted images and icons. A JSON table, loaded once, maps each name to an
 * SVG; image() looks in a bounded cache and otherwise has drawSymbol render the file that
 * filePath() finds. A name without an entry gets the table's fallback icon, and if that cannot be
 * loaded either, a glyph is painted by hand. Icons keep only a name and a Color, and come back
 * through image() at each paint. The table, renderers and cache are function-local statics used
 * without locks.
 */
#include "ui-kit/SymbolIcons.h"

#include "foundation/Resources.h"

#include <QCache>
#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QSet>
#include <QSvgRenderer>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace plimsworth {

namespace {

struct Table {
    QString folder; // the resources' symbols folder, empty when missing
    QString fallback;
    QHash<QString, QString> files; // name -> "outline/copy"
};

const Table& table()
{
    // Loaded on first use and kept for the life of the process. A missing file leaves an empty
    // table that is kept too, so the message prints once and the file is not tried again.
    static const Table loaded = [] {
        Table result;
        const QString path = Resources::path(QStringLiteral("symbols/symbols.json"));
        QFile file(path);
        if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
            std::printf("SymbolIcons: the symbol table symbols/symbols.json is missing\n");
            std::fflush(stdout);
            return result;
        }
        const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
        // Cuts the file name off: "a/symbols/symbols.json" gives "a/symbols", the folder the
        // table's entries are relative to.
        result.folder = path.left(path.lastIndexOf(QLatin1Char('/')));
        result.fallback = root.value(QStringLiteral("fallback")).toString();
        const QJsonObject symbols = root.value(QStringLiteral("symbols")).toObject();
        for (auto it = symbols.begin(); it != symbols.end(); ++it) {
            result.files.insert(it.key(), it.value().toString());
        }
        return result;
    }();
    return loaded;
}

void reportUnknown(const QString& name)
{
    // Remembers names already printed, since the same unknown symbol may be looked up again for
    // each new size or tint.
    static QSet<QString> reported;
    if (!reported.contains(name)) {
        reported.insert(name);
        std::printf("SymbolIcons: no icon for the symbol \"%s\"\n", qPrintable(name));
        std::fflush(stdout);
    }
}

QSvgRenderer* renderer(const QString& file)
{
    // Each file is parsed once. Files that fail to parse are kept as well, so they give null on
    // later calls without being read again. The map owns the renderers; callers must not delete
    // them.
    static QHash<QString, std::shared_ptr<QSvgRenderer>> renderers;
    auto it = renderers.find(file);
    if (it == renderers.end()) {
        it = renderers.insert(file, std::make_shared<QSvgRenderer>(file));
    }
    return it.value()->isValid() ? it.value().get() : nullptr;
}

// Drawn when not even the fallback icon can be found: a rounded square with a question mark.
void drawBuiltInFallback(QPainter& painter, const QRectF& rect, const QColor& tint)
{
    // Sizes follow the square: at 24 pixels the pen is 2 wide, the box is inset by 3 to 18, and
    // the font is 12 pixels (18 * 0.7, cut down). The lower limits of 1 keep tiny icons valid.
    QPen pen(tint, std::max(1.0, rect.width() / 12));
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QRectF box = rect.adjusted(rect.width() / 8, rect.height() / 8, -rect.width() / 8, -rect.height() / 8);
    painter.drawRoundedRect(box, box.width() / 5, box.height() / 5);
    QFont font = painter.font();
    font.setPixelSize(std::max(1, static_cast<int>(box.height() * 0.7)));
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(box, Qt::AlignCenter, QStringLiteral("?"));
}

// The cache limit in KiB, the unit of the cost given at insert. An 18-point icon at ratio 2 takes
// 36 * 36 * 4 bytes, which counts as 5, so about 400 of them fit.
constexpr int kDrawnKiB = 2048;

QImage drawSymbol(const QString& name, const QSize& pixels, const QColor& tint)
{
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The largest centred square: 30 by 20 pixels gives a side of 20 starting at x = 5.
    const qreal side = std::min(pixels.width(), pixels.height());
    const QRectF square((pixels.width() - side) / 2, (pixels.height() - side) / 2, side, side);
    const QString file = SymbolIcons::filePath(name);
    if (QSvgRenderer* svg = file.isEmpty() ? nullptr : renderer(file)) {
        svg->render(&painter, square);
        // SourceIn keeps the coverage already drawn and replaces its colour, so the SVG's own
        // colours are lost and only its shape shows. It must follow the render.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), tint);
    } else {
        drawBuiltInFallback(painter, square, tint);
    }
    painter.end();
    return image;
}

class SymbolIconEngine final : public QIconEngine {
public:
    SymbolIconEngine(QString name, Color tint)
        : m_name(std::move(name))
        , m_tint(std::move(tint))
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        // The image gets as many pixels as the rectangle covers on the device, so it stays sharp
        // on high-density screens.
        const qreal dpr = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawImage(rect, SymbolIcons::image(m_name, rect.size(), tint(mode), dpr));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override
    {
        return QPixmap::fromImage(SymbolIcons::image(m_name, size, tint(mode), 1.0));
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override
    {
        return QPixmap::fromImage(SymbolIcons::image(m_name, size, tint(mode), scale));
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    QIconEngine* clone() const override { return new SymbolIconEngine(m_name, m_tint); }
    QString key() const override { return QStringLiteral("plimsworth-symbol"); }
    QString iconName() override { return m_name; }

private:
    QColor tint(QIcon::Mode mode) const
    {
        QColor color = m_tint.toQColor();
        if (mode == QIcon::Disabled) {
            // Scales the tint's own alpha instead of replacing it: 0.85 becomes about 0.30.
            color.setAlphaF(color.alphaF() * 0.35f);
        }
        return color;
    }

    QString m_name;
    Color m_tint;
};

} // namespace

bool SymbolIcons::contains(const QString& name)
{
    return table().files.contains(name);
}

QStringList SymbolIcons::names()
{
    QStringList all = table().files.keys();
    all.sort();
    return all;
}

QString SymbolIcons::filePath(const QString& name)
{
    const Table& symbols = table();
    if (symbols.folder.isEmpty()) {
        return {};
    }
    // A name mapped to an empty string is treated like one that is not in the table.
    QString icon = symbols.files.value(name);
    if (icon.isEmpty()) {
        reportUnknown(name);
        icon = symbols.fallback;
    }
    return symbols.folder + QLatin1Char('/') + icon + QStringLiteral(".svg");
}

QIcon SymbolIcons::icon(const QString& name, const Color& tint)
{
    return QIcon(new SymbolIconEngine(name, tint));
}

QImage SymbolIcons::image(const QString& name, const QSize& size, const QColor& tint, qreal devicePixelRatio)
{
    const QSize pixels = (QSizeF(size) * devicePixelRatio).toSize();
    if (pixels.isEmpty()) {
        return {};
    }
    // Lists and buttons paint the same few symbols on every repaint: each is drawn once per
    // name, size, tint and scale (a few hundred small images at most).
    static QCache<QString, QImage> drawn(kDrawnKiB);
    // The ratio is part of the key because the image carries it: 32 pixels may be 32 points at 1
    // or 16 points at 2.
    const QString key = name + QLatin1Char('|') + QString::number(pixels.width()) + QLatin1Char('x')
        + QString::number(pixels.height()) + QLatin1Char('|') + QString::number(quint64(tint.rgba64()), 16)
        + QLatin1Char('|') + QString::number(devicePixelRatio);
    if (const QImage* found = drawn.object(key)) {
        return *found;
    }
    QImage image = drawSymbol(name, pixels, tint);
    image.setDevicePixelRatio(devicePixelRatio);
    // The cache owns this copy and may drop it at once if it costs more than the limit, so the
    // local image is returned. The minimum of 1 makes images under 1 KiB count too.
    drawn.insert(key, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes() / 1024));
    return image;
}

} // namespace plimsworth
