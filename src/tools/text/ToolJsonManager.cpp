/*
 * Runs a text transform over the stored input and publishes the result, or the error's text, as
 * the output. Both setters return early on an equal value, so writing back the same text raises no
 * second signal.
 */
#include "tools/text/ToolJsonManager.h"

#include "tools/text/JSONText.h"

#include <exception>

namespace brindlet {

ToolJsonManager& ToolJsonManager::shared()
{
    // Lives until the process ends, like every tool's manager.
    static ToolJsonManager* const instance = new ToolJsonManager;
    return *instance;
}

void ToolJsonManager::setInput(const QString& input)
{
    if (m_input == input) {
        return;
    }
    m_input = input;
    emit inputChanged(m_input);
}

void ToolJsonManager::setOutput(const QString& output)
{
    if (m_output == output) {
        return;
    }
    m_output = output;
    emit outputChanged(m_output);
}

void ToolJsonManager::beautify()
{
    apply([](const QString& text) { return JSONText::pretty(text); });
}

void ToolJsonManager::minify()
{
    apply([](const QString& text) { return JSONText::compact(text); });
}

void ToolJsonManager::apply(const std::function<QString(const QString&)>& transform)
{
    // Collected first and stored after the handlers, so success and failure share one setter. An
    // exception of another type leaves the output unchanged.
    QString result;
    try {
        result = transform(m_input);
    } catch (const JSONText::Error& error) {
        result = error.message();
    } catch (const std::exception& error) {
        result = QString::fromUtf8(error.what());
    }
    setOutput(result);
}

} // namespace brindlet
