#include "tools/text/ToolCalculatorManager.h"

#include "foundation/Resources.h"
#include "tools/text/JsBundleService.h"

#include <QPromise>

#include <optional>

namespace brindlet {

struct ToolCalculatorManager::Worker {
    const MathService* given = nullptr;
    std::unique_ptr<JsBundleService> bundle;
    std::unique_ptr<MathService> own;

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
    , m_newest(std::make_shared<std::atomic<std::uint64_t>>(0))
    , m_worker(std::make_shared<Worker>())
{
    m_worker->given = math;
    m_pool.setMaxThreadCount(1);
    m_pool.setObjectName(QStringLiteral("ToolCalculatorManager"));
}

ToolCalculatorManager::~ToolCalculatorManager()
{
    m_newest->store(0); // what is still queued is skipped
    m_pool.waitForDone();
}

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
    const std::uint64_t request = ++m_latest;
    m_newest->store(request);
    setEvaluating(true);
    using Rows = std::optional<QList<MathService::Result>>;
    auto promise = std::make_shared<QPromise<Rows>>();
    QFuture<Rows> future = promise->future();
    promise->start();
    m_pool.start([promise, worker = m_worker, newest = m_newest, request, input = m_input] {
        // An evaluation overtaken before its turn is not worth its seconds.
        promise->addResult(newest->load() == request ? Rows(worker->math().evaluate(input)) : Rows());
        promise->finish();
    });
    return future.then(this, [this, request](const Rows& rows) {
        if (request != m_latest || !rows) {
            return;
        }
        // Every evaluation makes new rows, so the rows are always replaced and drawn again.
        m_results = *rows;
        emit resultsChanged();
        setEvaluating(false);
    });
}

void ToolCalculatorManager::scheduleEvaluate()
{
    m_debouncer.schedule([this] { evaluate(); });
}

} // namespace brindlet
