#pragma once

#include "editors/native/CssThemeReader.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QString>
#include <QTextCharFormat>

#include <optional>

namespace gallimont {

// A colour theme of the highlighter, read from a highlight.js style sheet: the text and
// background colours of the code box (the ".hljs" rule), a format for each highlighted scope,
// and the fonts the code is drawn with.
class HighlightTheme {
public:
    // A theme without fonts until setCodeFont() is called.
    HighlightTheme(QString name, const QString& css);

    const QString& name() const { return m_name; }
    QColor foregroundColor() const { return m_foreground; }
    std::optional<QColor> backgroundColor() const { return m_background; }

    // The format of text inside `scope` (see HighlightSpan) in `language`: the sheet's colour,
    // background, weight and slant, cascaded as a browser would over the nested spans.
    QTextCharFormat format(const QString& scope, const QString& language) const;

    std::optional<QFont> codeFont;
    std::optional<QFont> boldCodeFont;
    std::optional<QFont> italicCodeFont;
    // Makes `font` the code font and derives the bold and italic fonts from it.
    void setCodeFont(const QFont& font);

private:
    CssStyle cascaded(const QList<QStringList>& path) const;

    QString m_name;
    QList<CssRule> m_rules;
    QColor m_foreground;
    std::optional<QColor> m_background;
    mutable QHash<QString, QTextCharFormat> m_formats;
};

} // namespace gallimont
