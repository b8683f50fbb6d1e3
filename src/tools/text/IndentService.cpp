/*
 * Runs one script function over the text and hands back its string, or the input when no usable
 * result comes out. The script is evaluated once per instance, in the constructor, and each call
 * then looks the function up in that context.
 */
#include "tools/text/IndentService.h"

#include "foundation/Resources.h"

namespace brindlet {

IndentService& IndentService::shared()
{
    static IndentService instance(plimsworth::Resources::path(QString::fromLatin1(resourceName)));
    return instance;
}

IndentService::IndentService(const QString& scriptPath)
    : m_context(std::make_unique<JSContext>())
{
    m_context->evaluateScriptFile(scriptPath);
}

QString IndentService::indent(const QString& text, bool* timedOut) const
{
    if (timedOut != nullptr) {
        *timedOut = false;
    }
    if (m_context == nullptr) {
        return text;
    }
    const JSValue function = m_context->global(QStringLiteral("indent")).property(QStringLiteral("js"));
    JSValue options = m_context->newObject();
    options.setProperty(QStringLiteral("tabString"), m_context->value(QString::fromLatin1(tabString)));
    const JSValue result = function.call({ m_context->value(text), options });
    if (timedOut != nullptr) {
        *timedOut = m_context->wasStopped(); // by the time or the memory limit: either way, no result
    }
    // Tested before the conversion, because JavaScript turns undefined into the word "undefined",
    // which would replace the user's text.
    if (!result.isValid() || result.isUndefined()) {
        return text;
    }
    return result.toString().value_or(text);
}

} // namespace brindlet
