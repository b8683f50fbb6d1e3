/*
 * Loads the script into a context made on first use; the exception handler is set before loading
 * so that errors raised by the script file itself are printed too.
 */
#include "tools/text/JsBundleService.h"

#include "foundation/Resources.h"

namespace brindlet {

JsBundleService& JsBundleService::shared()
{
    static JsBundleService instance(plimsworth::Resources::path(QString::fromLatin1(resourceName)));
    return instance;
}

JsBundleService::JsBundleService(const QString& scriptPath)
    : m_context(std::make_unique<JSContext>())
{
    m_context->setExceptionHandler(JSContext::printingExceptionHandler());
    m_context->evaluateScriptFile(scriptPath);
}

} // namespace brindlet
