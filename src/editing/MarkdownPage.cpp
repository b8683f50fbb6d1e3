/*
 * Assembles a complete HTML document as one string, to be rendered by a browser engine. Library
 * addresses come from the defaults or from user settings, and enter the markup escaped as
 * attributes or, for the diagram module, as a script literal. The snippet's text is embedded as a
 * string literal, which the page's own script renders, sanitises and inserts once loaded. The
 * order of the tags matters, since that script uses the libraries loaded above it.
 */
#include "editing/MarkdownPage.h"

#include "foundation/JavaScriptLiteral.h"
#include "foundation/UserDefaults.h"

namespace brindlet {

namespace {

// An address as the value of an HTML attribute.
QString attribute(const QString& value)
{
    // Escapes the double quote as well as "<", ">" and "&", so a configured address cannot end the
    // quoted attribute it is placed in.
    return value.toHtmlEscaped();
}

} // namespace

MarkdownPageAddresses MarkdownPageAddresses::standard()
{
    MarkdownPageAddresses addresses;
    const plimsworth::UserDefaults& defaults = plimsworth::UserDefaults::standard();
    // A stored value of spaces alone counts as absent, and others lose their outer spaces: " a.js
    // " becomes "a.js". The value is written only on success, which is what keeps the built-in
    // default.
    const auto read = [&defaults](const char* key, QString& value) {
        const std::optional<QString> stored
            = defaults.value<QString>(QStringLiteral("MarkdownPreview.") + QLatin1String(key));
        if (stored && !stored->trimmed().isEmpty()) {
            value = stored->trimmed();
        }
    };
    read("highlightStyle", addresses.highlightStyle);
    read("highlightScript", addresses.highlightScript);
    read("markdownIt", addresses.markdownIt);
    read("mermaidModule", addresses.mermaidModule);
    read("sanitizer", addresses.sanitizer);
    return addresses;
}

QUrl MarkdownPage::baseUrl()
{
    // The trailing slash matters: relative names such as "air.css" resolve directly below it.
    return QUrl(QStringLiteral("%1://resources/").arg(QLatin1String(resourceScheme)));
}

QString MarkdownPage::styleSheetFile(MarkdownOption::Theme theme)
{
    switch (theme.value()) {
    case MarkdownOption::Theme::air:
        return QStringLiteral("air.css");
    case MarkdownOption::Theme::bootstrap:
        return QStringLiteral("bootstrap.css");
    case MarkdownOption::Theme::elegant:
        return QStringLiteral("elegant.css");
    case MarkdownOption::Theme::github:
        return QStringLiteral("github-markdown.css");
    case MarkdownOption::Theme::spendor:
        return QStringLiteral("spendor.css");
    }
    // Reached only for a value outside the cases above, so the page still gets a style sheet.
    return QStringLiteral("github-markdown.css");
}

QString MarkdownPage::diagramTheme(std::optional<ColorScheme> colorScheme)
{
    // An empty optional never equals a scheme, so an unknown appearance gives "default" without a
    // separate test.
    return colorScheme == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("default");
}

QString MarkdownPage::javaScriptStringLiteral(const QString& text)
{
    return plimsworth::javaScriptStringLiteral(text);
}

QString MarkdownPage::html(const QString& content, const MarkdownOption& option, std::optional<ColorScheme> colorScheme,
    const Addresses& addresses)
{
    QString page;
    // The root says the appearance, so a theme sheet with light and dark colours follows it.
    page += colorScheme == ColorScheme::dark
        ? QLatin1String("<!doctype html>\n<html data-color-scheme=\"dark\">\n<head>\n")
        : QLatin1String("<!doctype html>\n<html data-color-scheme=\"light\">\n<head>\n");
    page += QLatin1String("<meta charset=\"utf-8\">\n");
    page += QLatin1String("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n");
    page += QStringLiteral("<link rel=\"stylesheet\" href=\"%1\">\n").arg(attribute(addresses.highlightStyle));
    // Follows the highlighting sheet, so where two rules have equal weight the theme wins; the
    // inline style below in turn wins over the theme.
    page += QStringLiteral("<link rel=\"stylesheet\" href=\"%1\">\n").arg(attribute(styleSheetFile(option.theme)));
    page += QLatin1String("<title>Brindlet</title>\n");
    page
        += QLatin1String("<style>\n"
                         "body { font-family: system, -apple-system; padding: 0; margin: 0; }\n"
                         ".markdown-body { box-sizing: border-box; min-width: 200px; margin: 0 auto; padding: 1rem; }\n"
                         "</style>\n");
    page += QLatin1String("</head>\n<body>\n<div id=\"content\" class=\"markdown-body\"></div>\n");
    // These are plain scripts without async or defer, so they run in order and finish before the
    // inline script that uses their globals.
    page += QStringLiteral("<script src=\"%1\"></script>\n").arg(attribute(addresses.highlightScript));
    page += QStringLiteral("<script src=\"%1\"></script>\n").arg(attribute(addresses.markdownIt));
    page += QStringLiteral("<script src=\"%1\"></script>\n").arg(attribute(addresses.sanitizer));
    // A module script runs only after the document is parsed, so the diagram blocks are already in
    // place when the library starts on load, although this tag comes first. The import needs a
    // full address or one starting with "/", "./" or "../"; a bare file name does not resolve.
    // Both values go into a single arg() call, so a "%2" inside the address is not taken for the
    // second slot.
    page += QStringLiteral("<script type=\"module\">\n"
                           "import mermaid from %1;\n"
                           "mermaid.initialize({ startOnLoad: true, theme: %2 });\n"
                           "</script>\n")
                .arg(javaScriptStringLiteral(addresses.mermaidModule),
                    javaScriptStringLiteral(diagramTheme(colorScheme)));
    // The rendered text is sanitised before it enters the page; when the sanitiser could not be
    // loaded the script stops there and the content stays empty rather than unsanitised.
    page += QStringLiteral("<script>\n"
                           "function mermaidPlugin(md) {\n"
                           "  const fence = md.renderer.rules.fence;\n"
                           "  md.renderer.rules.fence = (tokens, idx, options, env, self) => {\n"
                           "    const token = tokens[idx];\n"
                           "    if (token.info === \"diagram\") {\n"
                           "      return '<div class=\"mermaid\">' + token.content.trim() + '</div>';\n"
                           "    }\n"
                           "    return fence(tokens, idx, options, env, self);\n"
                           "  };\n"
                           "}\n"
                           "const md = window.markdownit({ html: true });\n"
                           "md.use(mermaidPlugin);\n"
                           "const source = %1;\n"
                           "const result = DOMPurify.sanitize(md.render(source));\n"
                           "document.getElementById(\"content\").innerHTML = result;\n"
                           "hljs.highlightAll();\n"
                           "</script>\n")
                .arg(javaScriptStringLiteral(content));
    page += QLatin1String("</body>\n</html>\n");
    return page;
}

} // namespace brindlet
