#pragma once

#include "ui-kit/Appearance.h"

#include <QList>
#include <QString>

#include <optional>

namespace brindlet {

namespace Monaco {

// The layout of the visual diff; rawValue() is the title in the tool's "Style" picker.
enum class DiffStyle {
    inline_, // "Inline" (`inline` is a keyword)
    sideBySide,
};

const QList<DiffStyle>& allDiffStyles();
QString rawValue(DiffStyle style);
std::optional<DiffStyle> diffStyle(const QString& rawValue);

} // namespace Monaco

// Builds the visual diff page from its template (the resource "monaco/monaco-editor.html",
// next to the Monaco editor files it loads). The template holds four tokens, each a word between
// two "♞": ♞TEXT1♞ and ♞TEXT2♞ inside JavaScript template literals, ♞THEME♞ and
// ♞RENDER_SIDE_BY_SIDE♞. They are replaced in one pass over the template, so a token written in
// a text is shown as written.
class MonacoDiffPage {
public:
    using ColorScheme = plimsworth::Appearance::Scheme;

    // The resource folder the page and Monaco are served from, and the template in it.
    static constexpr const char* resourceFolder = "monaco";
    static constexpr const char* templateName = "monaco-editor.html";

    // The template's text; nothing when it is missing, unreadable or not UTF-8.
    static std::optional<QString> templateText(const QString& path);
    static std::optional<QString> templateText();

    // The page for the two texts; nothing without a template.
    static std::optional<QString> html(const std::optional<QString>& pageTemplate, const QString& text1,
        const QString& text2, std::optional<ColorScheme> colorScheme, Monaco::DiffStyle style);

    // "vs-dark" in the dark appearance, "vs-light" otherwise.
    static QString theme(std::optional<ColorScheme> colorScheme);
    // "true" side by side, "false" inline.
    static QString renderSideBySide(Monaco::DiffStyle style);

    // `text` for the inside of a JavaScript template literal in an HTML script element: the
    // literal gives back exactly `text`. Backslashes, backquotes, "${", "<", carriage returns
    // (a literal would turn them into line feeds), NUL and unpaired surrogates are escaped.
    static QString templateLiteralText(const QString& text);

    // Every token of `pageTemplate` with a value in `values` replaced by it, in one pass.
    static QString substituted(const QString& pageTemplate, const QList<std::pair<QString, QString>>& values);
};

} // namespace brindlet
