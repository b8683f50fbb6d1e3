#pragma once

#include "editors/native/HighlightSpan.h"
#include "editors/native/HighlightTheme.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace brindlet {
class JSContext;
}

namespace gallimont {

// The syntax highlighter: highlight.js running in a script context of its own, and the colour
// themes read from "highlighter/themes/<name>.css" of the resources.
//
//     auto highlighter = Highlighter::create();      // nothing when the script does not load
//     highlighter->setTheme(QStringLiteral("agate"));
//     for (const HighlightSpan& span : highlighter->highlight(text, QStringLiteral("cpp")))
//         use(span, highlighter->theme()->format(span.scope, QStringLiteral("cpp")));
//
// Main thread only, like the views it colours.
class Highlighter {
public:
    ~Highlighter();
    Highlighter(const Highlighter&) = delete;
    Highlighter& operator=(const Highlighter&) = delete;

    // A new instance, or nothing when the highlighting script cannot be loaded and run.
    static std::unique_ptr<Highlighter> create();
    // Where create() loads the script from (the resources' "highlighter/highlight.js" unless
    // set; an empty path restores that).
    static QString scriptPath();
    static void setScriptPath(const QString& path);

    // The names of the theme style sheets, and of the languages the script knows.
    QStringList availableThemes() const;
    QStringList supportedLanguages() const;
    // Whether `language` is a language (or an alias of one) the script knows.
    bool supportsLanguage(const QString& language) const;

    // Switches to the theme named `name`: false, and the current theme kept, when there is no
    // such sheet.
    bool setTheme(const QString& name);
    // The current theme; nothing until a switch succeeded.
    HighlightTheme* theme() const { return m_theme; }

    // The highlighted runs of `text` in `language`: nothing for an unknown language, or when
    // the script fails or runs out of time (the text then shows plain).
    QList<HighlightSpan> highlight(const QString& text, const QString& language);

    // The font code is drawn with when nothing else is asked: "Fira Code" when installed, else
    // the system's fixed-pitch font, at the fixed font's size.
    static QFont preferredCodeFont(double pointSize = 0);

private:
    explicit Highlighter(std::unique_ptr<brindlet::JSContext> context);

    std::unique_ptr<brindlet::JSContext> m_context;
    QStringList m_languages;
    QHash<QString, std::shared_ptr<HighlightTheme>> m_themes;
    HighlightTheme* m_theme = nullptr;
};

} // namespace gallimont
