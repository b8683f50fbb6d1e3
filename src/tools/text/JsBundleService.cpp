#include "tools/text/JsBundleService.h"

#include "foundation/Resources.h"

#include <cstdio>

namespace brindlet {

JsBundleService& JsBundleService::shared()
{
    static JsBundleService instance(plimsworth::Resources::path(QString::fromLatin1(resourceName)));
    return instance;
}

JsBundleService::JsBundleService(const QString& scriptPath)
    : m_context(std::make_unique<JSContext>())
{
    m_context->setExceptionHandler([](const JSValue& exception) {
        if (!exception.isValid()) {
            return;
        }
        const QByteArray line = QStringLiteral("JS Exception: %1\n")
                                    .arg(exception.toString().value_or(QStringLiteral("undefined")))
                                    .toUtf8();
        std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
        std::fflush(stdout);
    });
    m_context->evaluateScriptFile(scriptPath);
}

} // namespace brindlet
