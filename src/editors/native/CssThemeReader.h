#pragma once

#include <QColor>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace gallimont {

// What one rule of a highlighting style sheet says about text. Absent: the rule says nothing.
struct CssStyle {
    std::optional<QColor> color;
    bool inheritsColor = false; // "color: inherit": the enclosing element's colour
    std::optional<QColor> background;
    std::optional<bool> bold;
    std::optional<bool> italic;

    bool operator==(const CssStyle&) const = default;
};

// One selector of class names only: the compound selectors from the outermost ancestor to the
// element itself (".hljs-class .hljs-title" is {{"hljs-class"}, {"hljs-title"}}).
struct CssSelector {
    QList<QSet<QString>> compounds;
    int specificity() const;
    // Whether the element `path.last()`, inside the ancestors before it, matches.
    bool matches(const QList<QStringList>& path) const;
};

struct CssRule {
    QList<CssSelector> selectors;
    CssStyle style;
    int order = 0; // position in the sheet: a later rule wins a tie
};

// A small reader for the style sheets of highlight.js themes: class selectors with descendant
// combinators, and the colour, background, font-weight and font-style properties. Selectors
// naming elements, ids, attributes or pseudo-classes are dropped (they style the page around
// the code, not the code); @-rules are skipped; comments are ignored.
class CssThemeReader {
public:
    static QList<CssRule> read(const QString& css);
    // A colour value: "#rgb", "#rrggbb", "#rrggbbaa", a colour name or "rgb(...)"; the first
    // colour among the words of a shorthand ("url(x) left top #181914").
    static std::optional<QColor> colorValue(const QString& value);
};

} // namespace gallimont
