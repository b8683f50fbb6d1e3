#include "tools/text/ToolXmlManager.h"

#include "tools/text/XmlFormatter.h"

namespace brindlet {

ToolXmlManager& ToolXmlManager::shared()
{
    // Lives until the process ends, like every tool's manager.
    static ToolXmlManager* const instance = new ToolXmlManager;
    return *instance;
}

void ToolXmlManager::setInput(const QString& input)
{
    if (m_input == input) {
        return;
    }
    m_input = input;
    emit inputChanged(m_input);
}

void ToolXmlManager::setOutput(const QString& output)
{
    if (m_output == output) {
        return;
    }
    m_output = output;
    emit outputChanged(m_output);
}

void ToolXmlManager::beautify()
{
    std::variant<QString, XmlFormatter::ParseError> result = XmlFormatter::beautify(m_input);
    if (const auto* error = std::get_if<XmlFormatter::ParseError>(&result)) {
        setOutput(error->description());
        return;
    }
    setOutput(std::get<QString>(std::move(result)));
}

void ToolXmlManager::minify()
{
    setOutput(XmlFormatter::minify(m_input));
}

} // namespace brindlet
