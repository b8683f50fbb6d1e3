/*
 * Runs highlight.js in a script context and hands its output on as runs, and loads the themes that
 * give those runs their colours. create() has to succeed first: it proves that the script defines
 * its global object and reads the language names once. Each highlight() call then checks the
 * language, calls the script and converts the returned HTML. Themes are read from disk on first
 * use and kept for the life of the object.
 */
#include "editors/native/Highlighter.h"

#include "foundation/Resources.h"
#include "script/JSContext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>

namespace gallimont {

namespace {

// A function-local static exists from its first use, whatever order other static objects are built
// in.
QString& scriptPathOverride()
{
    static QString path;
    return path;
}

QString themesFolder()
{
    return plimsworth::Resources::path(QStringLiteral("highlighter/themes"));
}

} // namespace

Highlighter::Highlighter(std::unique_ptr<brindlet::JSContext> context)
    : m_context(std::move(context))
{
}

Highlighter::~Highlighter() = default;

QString Highlighter::scriptPath()
{
    if (!scriptPathOverride().isEmpty()) {
        return scriptPathOverride();
    }
    return plimsworth::Resources::path(QStringLiteral("highlighter/highlight.js"));
}

void Highlighter::setScriptPath(const QString& path)
{
    scriptPathOverride() = path;
}

std::unique_ptr<Highlighter> Highlighter::create()
{
    auto context = std::make_unique<brindlet::JSContext>();
    if (!context->evaluateScriptFile(scriptPath())) {
        return nullptr;
    }
    const brindlet::JSValue hljs = context->global(QStringLiteral("hljs"));
    if (!hljs.isObject()) {
        return nullptr;
    }
    // The constructor is private, which std::make_unique cannot reach.
    std::unique_ptr<Highlighter> highlighter(new Highlighter(std::move(context)));
    const brindlet::JSValue names = hljs.invokeMethod(QStringLiteral("listLanguages"), {});
    for (const brindlet::JSValue& name : names.toList()) {
        if (const std::optional<QString> text = name.toString()) {
            highlighter->m_languages.append(*text);
        }
    }
    return highlighter;
}

QStringList Highlighter::availableThemes() const
{
    const QString folder = themesFolder();
    // QDir takes an empty path as the current directory, whose sheets must not be listed.
    if (folder.isEmpty()) {
        return {};
    }
    QStringList names;
    for (const QFileInfo& file : QDir(folder).entryInfoList({ QStringLiteral("*.css") }, QDir::Files, QDir::Name)) {
        names.append(file.completeBaseName());
    }
    return names;
}

QStringList Highlighter::supportedLanguages() const
{
    return m_languages;
}

bool Highlighter::supportsLanguage(const QString& language) const
{
    if (language.isEmpty()) {
        return false;
    }
    if (m_languages.contains(language)) {
        return true;
    }
    // Aliases are missing from the list of names, so the script itself is asked before a language
    // is refused.
    const brindlet::JSValue found = m_context->global(QStringLiteral("hljs"))
                                        .invokeMethod(QStringLiteral("getLanguage"), { m_context->value(language) });
    return found.isObject();
}

bool Highlighter::setTheme(const QString& name)
{
    // A theme already loaded comes back as the same object, with any font set on it since. Entries
    // are never removed, so pointers from theme() last as long as the highlighter.
    if (const auto known = m_themes.constFind(name); known != m_themes.constEnd()) {
        m_theme = known->get();
        return true;
    }
    // Only a plain name found among the sheets: never a path.
    if (name.isEmpty() || !availableThemes().contains(name)) {
        return false;
    }
    QFile file(QDir(themesFolder()).filePath(name + QStringLiteral(".css")));
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    auto theme = std::make_shared<HighlightTheme>(name, QString::fromUtf8(file.readAll()));
    theme->setCodeFont(preferredCodeFont());
    // Taken before the insertion, which moves the shared pointer away.
    m_theme = theme.get();
    m_themes.insert(name, std::move(theme));
    return true;
}

QList<HighlightSpan> Highlighter::highlight(const QString& text, const QString& language)
{
    if (text.isEmpty() || !supportsLanguage(language)) {
        return {};
    }
    brindlet::JSContext& context = *m_context;
    brindlet::JSValue options = context.newObject();
    options.setProperty(QStringLiteral("language"), context.value(language));
    // Makes highlight.js carry on past text that is illegal in the language instead of giving up
    // on it.
    options.setProperty(QStringLiteral("ignoreIllegals"), context.value(true));
    const brindlet::JSValue result = context.global(QStringLiteral("hljs"))
                                         .invokeMethod(QStringLiteral("highlight"), { context.value(text), options });
    // A failed call shows as a result that is no object; its exception is dropped so that it does
    // not linger in the context.
    context.clearException();
    if (!result.isObject()) {
        return {};
    }
    const std::optional<QString> html = result.property(QStringLiteral("value")).toString();
    if (!html) {
        return {};
    }
    return spansFromHighlightHtml(*html, text);
}

QFont Highlighter::preferredCodeFont(double pointSize)
{
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Qt reports a point size of -1 for a font measured in pixels, hence the last resort of 12.
    const double size = pointSize > 0 ? pointSize : (fixed.pointSizeF() > 0 ? fixed.pointSizeF() : 12.0);
    static const bool hasFiraCode = QFontDatabase::hasFamily(QStringLiteral("Fira Code"));
    QFont font = hasFiraCode ? QFont(QStringLiteral("Fira Code")) : fixed;
    font.setStyleHint(QFont::Monospace);
    font.setPointSizeF(size);
    return font;
}

} // namespace gallimont
