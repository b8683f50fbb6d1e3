#pragma once

#include "ui-kit/Color.h"

#include <QIcon>
#include <QImage>
#include <QString>
#include <QStringList>

#include <cstddef>

namespace plimsworth {

// Icons named by system symbol names ("doc.on.doc", "tag.fill", ...). The table that maps each
// name to a bundled SVG is resources/src/symbols/symbols.json: every name used in the code must
// have a line there (a test checks it). Write names in code as "tag.fill"_sym so they are found.
//
// Icons are drawn in one colour, chosen at paint time. An unknown name draws a fallback glyph and
// prints one line naming it. Use on the main thread.
class SymbolIcons {
public:
    // Whether the table maps `name`.
    static bool contains(const QString& name);
    // Every mapped name, sorted.
    static QStringList names();
    // The SVG file drawn for `name` (the fallback's for an unknown name); empty when the bundled
    // icons cannot be found at all.
    static QString filePath(const QString& name);

    // An icon drawn in `tint`, resolved each time it is painted, so it follows the appearance.
    // Disabled icons are drawn at reduced opacity.
    static QIcon icon(const QString& name, const Color& tint = Color::label());
    // The symbol drawn in `tint` into an image of `size` (device-independent pixels, aspect ratio
    // kept, centred) at the given device pixel ratio.
    static QImage image(const QString& name, const QSize& size, const QColor& tint, qreal devicePixelRatio = 1.0);
};

inline namespace symbol_literals {
// Marks a system symbol name in code: "doc.on.doc"_sym.
inline QString operator""_sym(const char* text, std::size_t size)
{
    return QString::fromLatin1(text, static_cast<qsizetype>(size));
}
} // namespace symbol_literals

} // namespace plimsworth
