/*
 * Builds the script context in a fixed order: shims, exception handler, script file, so that the
 * file finds its globals in place and anything it throws while loading is printed.
 */
#include "tools/generators/QuickTypeJsService.h"

#include <QStringList>

namespace brindlet {

QuickTypeJsService::QuickTypeJsService(const QString& scriptPath)
    : m_context(makeContext(scriptPath))
{
}

QString QuickTypeJsService::shimScript()
{
    // `clearTimeout` can be empty because `setTimeout` has already run its function by the time it
    // returns.
    return QStringList {
        QStringLiteral("    var window = {};"),
        QStringLiteral("    var setTimeout = function(f) { f(); };"),
        QStringLiteral("    var clearTimeout = function() {};"),
        QStringLiteral("    var console = {};"),
    }
        .join(QLatin1Char('\n'));
}

std::unique_ptr<JSContext> QuickTypeJsService::makeContext(const QString& scriptPath)
{
    auto context = std::make_unique<JSContext>();
    context->evaluateScript(shimScript());
    context->setExceptionHandler(JSContext::printingExceptionHandler());
    context->evaluateScriptFile(scriptPath);
    return context;
}

} // namespace brindlet
