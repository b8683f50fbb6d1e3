/*
 * Runs beautify or minify through the base class's update(), with m_action selecting the
 * conversion.
 */
#include "tools/text/ToolXmlManager.h"

#include "tools/text/XmlFormatter.h"

namespace brindlet {

ToolXmlManager& ToolXmlManager::shared()
{
    // Lives until the process ends, like every tool's manager.
    static ToolXmlManager* const instance = new ToolXmlManager;
    return *instance;
}

QFuture<void> ToolXmlManager::beautify()
{
    // Set before update(), so that conversion() sees the new choice.
    m_action = Action::beautify;
    return update();
}

QFuture<void> ToolXmlManager::minify()
{
    m_action = Action::minify;
    return update();
}

ToolIOManager::Conversion ToolXmlManager::conversion() const
{
    if (m_action == Action::minify) {
        return &XmlFormatter::minify;
    }
    // Captures nothing, so it can run on a worker without touching the manager. A parse error
    // becomes ordinary output text.
    return [](const QString& text) {
        std::variant<QString, XmlFormatter::ParseError> result = XmlFormatter::beautify(text);
        if (const auto* error = std::get_if<XmlFormatter::ParseError>(&result)) {
            return error->description();
        }
        return std::get<QString>(std::move(result));
    };
}

} // namespace brindlet
