/*
 * Runs each evaluation on a worker and holds the newest answer. A changed input is stored and
 * announced but not evaluated here; a caller asks for that through evaluate or, after a pause,
 * scheduleEvaluate. The job works on a copy of the input, and its second callback fills the result
 * members before it emits resultsChanged and drops the busy flag.
 */
#include "tools/text/ToolCalculatorManager.h"

#include "foundation/Resources.h"
#include "tools/text/JsBundleService.h"

namespace brindlet {

struct ToolCalculatorManager::Worker {
    const MathService* given = nullptr;
    std::unique_ptr<JsBundleService> bundle;
    std::unique_ptr<MathService> own;

    // A given service is used as it is. Otherwise the first call builds the bundle and then the
    // service on top of it; the members' order destroys the service before its bundle.
    const MathService& math()
    {
        if (given != nullptr) {
            return *given;
        }
        if (!own) {
            // Not the shared bundle: the diff tool calls that one on the main thread.
            bundle = std::make_unique<JsBundleService>(
                plimsworth::Resources::path(QString::fromLatin1(JsBundleService::resourceName)));
            own = std::make_unique<MathService>(*bundle);
        }
        return *own;
    }
};

ToolCalculatorManager& ToolCalculatorManager::shared()
{
    // Lives until the process ends, like every tool's manager.
    static auto* const instance = new ToolCalculatorManager;
    return *instance;
}

ToolCalculatorManager::ToolCalculatorManager(const MathService* math, QObject* parent)
    : QObject(parent)
    , m_worker(std::make_shared<Worker>())
{
    m_worker->given = math;
}

ToolCalculatorManager::~ToolCalculatorManager() = default;

void ToolCalculatorManager::setInput(const QString& input)
{
    if (m_input == input) {
        return;
    }
    m_input = input;
    emit inputChanged(m_input);
}

void ToolCalculatorManager::setEvaluating(bool evaluating)
{
    if (evaluating == m_evaluating) {
        return;
    }
    m_evaluating = evaluating;
    emit evaluatingChanged(evaluating);
}

QFuture<void> ToolCalculatorManager::evaluate()
{
    setEvaluating(true);
    // The job holds the shared worker and its own copy of the input, not the manager, so edits
    // made meanwhile do not reach it.
    return m_evaluations.run(
        this, [worker = m_worker, input = m_input] { return worker->math().answer(input, maximumResults); },
        [this](const MathService::Answer& answer) {
            // Every evaluation makes new rows, so the rows are always replaced and drawn again.
            m_results = answer.results;
            m_resultCount = answer.count;
            m_message = answer.message;
            emit resultsChanged();
            setEvaluating(false);
        });
}

void ToolCalculatorManager::scheduleEvaluate()
{
    m_debouncer.schedule([this] { evaluate(); });
}

} // namespace brindlet
