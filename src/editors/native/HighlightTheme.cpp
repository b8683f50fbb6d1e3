/*
 * Turns a parsed style sheet into ready text formats. The constructor resolves the box's own
 * colours once; format() then walks a scope from the outermost level in, asks cascaded() for the
 * style at each depth and lets inner levels override outer ones. Results are kept per language and
 * scope, so a repeated scope costs one lookup. The fonts stay outside the formats, so changing
 * them leaves the kept formats valid.
 */
#include "editors/native/HighlightTheme.h"

#include <QStringList>

namespace gallimont {

HighlightTheme::HighlightTheme(QString name, const QString& css)
    : m_name(std::move(name))
    , m_rules(CssThemeReader::read(css))
    , m_foreground(Qt::black)
{
    const CssStyle root = cascaded({ { QStringLiteral("hljs") } });
    m_foreground = root.color.value_or(QColor(Qt::black));
    m_background = root.background;
}

void HighlightTheme::setCodeFont(const QFont& font)
{
    codeFont = font;
    QFont bold = font;
    bold.setBold(true);
    boldCodeFont = bold;
    QFont italic = font;
    italic.setItalic(true);
    italicCodeFont = italic;
}

CssStyle HighlightTheme::cascaded(const QList<QStringList>& path) const
{
    // Per property, the declaration of the most specific matching selector wins; a tie goes to
    // the later rule.
    struct Winner {
        int specificity = -1;
        int order = -1;
        bool beats(int s, int o) const { return s > specificity || (s == specificity && o > order); }
    };
    // Each property has its own winner, so one rule may supply the colour and another the weight.
    // Both fields start at -1, so the first matching rule that sets a property takes it.
    Winner color, background, bold, italic;
    CssStyle result;
    for (const CssRule& rule : m_rules) {
        int best = -1;
        for (const CssSelector& selector : rule.selectors) {
            if (selector.matches(path)) {
                best = std::max(best, selector.specificity());
            }
        }
        if (best < 0) {
            continue;
        }
        const CssStyle& style = rule.style;
        // An inherited colour competes like a real one: when it wins it clears result.color, and
        // format() then keeps the colour of the enclosing level.
        if ((style.color || style.inheritsColor) && color.beats(best, rule.order)) {
            color = { best, rule.order };
            result.color = style.color;
            result.inheritsColor = style.inheritsColor;
        }
        if (style.background && background.beats(best, rule.order)) {
            background = { best, rule.order };
            result.background = style.background;
        }
        if (style.bold && bold.beats(best, rule.order)) {
            bold = { best, rule.order };
            result.bold = style.bold;
        }
        if (style.italic && italic.beats(best, rule.order)) {
            italic = { best, rule.order };
            result.italic = style.italic;
        }
    }
    return result;
}

QTextCharFormat HighlightTheme::format(const QString& scope, const QString& language) const
{
    const QString key = language + QLatin1Char('\n') + scope;
    if (const auto cached = m_formats.constFind(key); cached != m_formats.constEnd()) {
        return *cached;
    }
    // The code box is the root element: class "hljs" and the language's name.
    QList<QStringList> path { { QStringLiteral("hljs"), language } };
    QColor color = m_foreground;
    std::optional<QColor> background; // the box's own background is the view's
    bool bold = false;
    bool italic = false;
    for (const QString& level : scope.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The path keeps its outer levels, so selectors that name ancestors can match.
        // "hljs-function hljs-title.function_" is resolved twice, with two levels and then with
        // three.
        path.append(level.split(QLatin1Char('.'), Qt::SkipEmptyParts));
        const CssStyle style = cascaded(path);
        if (style.color) {
            color = *style.color;
        }
        if (style.background) {
            background = style.background;
        }
        // An unset value keeps the outer weight, while an explicit false switches bold off again.
        bold = style.bold.value_or(bold);
        italic = style.italic.value_or(italic);
    }
    QTextCharFormat format;
    format.setForeground(color);
    if (background) {
        format.setBackground(*background);
    }
    if (bold) {
        format.setFontWeight(QFont::Bold);
    }
    if (italic) {
        format.setFontItalic(true);
    }
    m_formats.insert(key, format);
    return format;
}

} // namespace gallimont
