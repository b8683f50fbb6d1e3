#include "tools/text/ToolCalculatorManager.h"

namespace brindlet {

ToolCalculatorManager& ToolCalculatorManager::shared()
{
    // Lives until the process ends, like every tool's manager.
    static auto* const instance = new ToolCalculatorManager;
    return *instance;
}

ToolCalculatorManager::ToolCalculatorManager(const MathService* math, QObject* parent)
    : QObject(parent)
    , m_math(math)
{
}

void ToolCalculatorManager::setInput(const QString& input)
{
    if (m_input == input) {
        return;
    }
    m_input = input;
    emit inputChanged(m_input);
}

void ToolCalculatorManager::evaluate()
{
    // Every evaluation makes new rows, so the rows are always replaced and drawn again.
    m_results = (m_math != nullptr ? *m_math : MathService::shared()).evaluate(m_input);
    emit resultsChanged();
}

void ToolCalculatorManager::scheduleEvaluate()
{
    m_debouncer.schedule([this] { evaluate(); });
}

} // namespace brindlet
