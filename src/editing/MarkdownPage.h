#pragma once

#include "preferences/MarkdownOption.h"
#include "ui-kit/Appearance.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace brindlet {

// Builds the HTML page of the Markdown preview: the theme's style sheet, code highlighting,
// diagrams from fenced "diagram" blocks, and the snippet's text rendered in the page.
//
// The text reaches the page only as a JavaScript string literal, never as markup or inside a
// template literal, so nothing a snippet holds can end the script or the page early. The
// rendered HTML goes through the sanitiser before it enters the page: raw HTML still shows,
// but no script or event handler written in a snippet runs.
// Where the page loads its libraries from. These are settings; the defaults are the
// application's own copies, served under baseUrl(), so the preview works offline.
struct MarkdownPageAddresses {
    QString highlightStyle = QStringLiteral("highlight.min.css");
    QString highlightScript = QStringLiteral("highlight.min.js");
    QString markdownIt = QStringLiteral("markdown-it.min.js");
    QString mermaidModule = QStringLiteral("./mermaid/mermaid.esm.min.mjs");
    QString sanitizer = QStringLiteral("purify.min.js");

    bool operator==(const MarkdownPageAddresses&) const = default;

    // The addresses of the user defaults ("MarkdownPreview.highlightStyle", ".highlightScript",
    // ".markdownIt", ".mermaidModule", ".sanitizer"); an absent or empty one keeps its default.
    static MarkdownPageAddresses standard();
};

class MarkdownPage {
public:
    using ColorScheme = plimsworth::Appearance::Scheme;

    using Addresses = MarkdownPageAddresses;

    // The scheme and host the application's preview resources are served from.
    static constexpr const char* resourceScheme = "brindlet-markdown";
    // Relative addresses of the page (theme style sheets, default library addresses) resolve
    // against this.
    static QUrl baseUrl();

    // "air.css", "bootstrap.css", "elegant.css", "github-markdown.css" or "spendor.css".
    static QString styleSheetFile(MarkdownOption::Theme theme);
    // "dark" for the dark appearance; "default" for the light one or none known.
    static QString diagramTheme(std::optional<ColorScheme> colorScheme);

    // The whole page for `content`.
    static QString html(const QString& content, const MarkdownOption& option, std::optional<ColorScheme> colorScheme,
        const Addresses& addresses = Addresses());

    // `text` as a double-quoted JavaScript string literal that is also safe inside an HTML
    // script element: quotes, backslashes, control characters, "<", ">", "&", the line and
    // paragraph separators and unpaired surrogates are written as escapes.
    static QString javaScriptStringLiteral(const QString& text);
};

} // namespace brindlet
