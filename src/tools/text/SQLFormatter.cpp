/*
 * Runs one script function under a mutex and gives the input back unchanged whenever no usable
 * text results. The constructor sets both limits on the context before the script is loaded into
 * it.
 */
#include "tools/text/SQLFormatter.h"

#include "foundation/Resources.h"

namespace brindlet {

SQLFormatter& SQLFormatter::shared()
{
    static SQLFormatter instance(plimsworth::Resources::path(QString::fromLatin1(resourceName)));
    return instance;
}

SQLFormatter::SQLFormatter(const QString& scriptPath)
    : m_context(std::make_unique<JSContext>())
{
    m_context->setExecutionTimeLimit(formatTimeLimit);
    m_context->setMemoryLimit(formatMemoryLimit);
    m_context->evaluateScriptFile(scriptPath);
}

QString SQLFormatter::format(const QString& sql, bool* timedOut, bool* outOfMemory) const
{
    if (timedOut != nullptr) {
        *timedOut = false;
    }
    if (outOfMemory != nullptr) {
        *outOfMemory = false;
    }
    // Both flags were cleared before this lock, so the early returns below leave them false.
    // Holding it to the end keeps another call from running in the context before this call's
    // limit state has been read.
    const QMutexLocker lock(&m_mutex);
    if (m_context == nullptr) {
        return sql;
    }
    const JSValue function = m_context->global(QStringLiteral("sqlFormatter")).property(QStringLiteral("format"));
    if (!function.isValid()) {
        return sql;
    }
    const JSValue result = function.call({ m_context->value(sql) });
    if (timedOut != nullptr) {
        *timedOut = m_context->didTimeOut();
    }
    if (outOfMemory != nullptr) {
        *outOfMemory = m_context->didExceedMemoryLimit();
    }
    // Undefined is what a missing script or a thrown exception gives: never shown as a result.
    if (!result.isValid() || result.isUndefined()) {
        return sql;
    }
    return result.toString().value_or(sql);
}

} // namespace brindlet
