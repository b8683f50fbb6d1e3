#include "tools/generators/ToolGenerateModelManager.h"

#include "foundation/Resources.h"
#include "tools/framework/ToolIOManager.h"
#include "tools/generators/QuickTypeJsService.h"
#include "tools/generators/QuickTypeService.h"

#include <QPromise>

#include <cstdio>
#include <optional>

namespace brindlet {

namespace {

void printLine(const QString& text)
{
    const QByteArray line = text.toUtf8() + '\n';
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
    std::fflush(stdout);
}

} // namespace

struct ToolGenerateModelManager::Worker {
    const QuickTypeService* given = nullptr;
    std::unique_ptr<QuickTypeJsService> scripts;
    std::unique_ptr<QuickTypeService> own;

    const QuickTypeService& service()
    {
        if (given != nullptr) {
            return *given;
        }
        if (!own) {
            scripts = std::make_unique<QuickTypeJsService>(
                plimsworth::Resources::path(QString::fromLatin1(QuickTypeJsService::resourceName)));
            own = std::make_unique<QuickTypeService>(*scripts);
        }
        return *own;
    }

    // The text the output takes: the code, or the error of a refused or stopped run; none when
    // the script failed without an answer.
    std::optional<QString> generate(const QString& input, const QuickType::Options& options)
    {
        std::optional<QString> answer;
        service().generate(
            input, options, [&answer](const QString& code) { answer = code; },
            [&answer](const QString& error) {
                printLine(error);
                answer = error;
            });
        return answer;
    }
};

ToolGenerateModelManager& ToolGenerateModelManager::shared()
{
    // Lives until the process ends, like every tool's manager.
    static ToolGenerateModelManager* const instance = new ToolGenerateModelManager;
    return *instance;
}

ToolGenerateModelManager::ToolGenerateModelManager(const QuickTypeService* service, QObject* parent)
    : QObject(parent)
    , m_newest(std::make_shared<std::atomic<std::uint64_t>>(0))
    , m_worker(std::make_shared<Worker>())
{
    m_worker->given = service;
    m_pool.setMaxThreadCount(1);
    m_pool.setObjectName(QStringLiteral("ToolGenerateModelManager"));
}

ToolGenerateModelManager::~ToolGenerateModelManager()
{
    m_newest->store(0); // what is still queued is skipped
    m_pool.waitForDone();
}

void ToolGenerateModelManager::setInput(const QString& input)
{
    if (m_input == input) {
        return;
    }
    m_input = input;
    emit inputChanged(m_input);
}

void ToolGenerateModelManager::setOutput(const QString& output)
{
    if (m_output == output) {
        return;
    }
    m_output = output;
    emit outputChanged(m_output);
}

void ToolGenerateModelManager::setOptions(const QuickType::Options& options)
{
    if (m_options == options) {
        return;
    }
    m_options = options;
    emit optionsChanged();
}

void ToolGenerateModelManager::setWorking(bool working)
{
    if (working == m_working) {
        return;
    }
    m_working = working;
    emit workingChanged(working);
}

QFuture<void> ToolGenerateModelManager::generate()
{
    const std::uint64_t request = ++m_latest;
    m_newest->store(request);
    if (m_input.size() > maximumInputSize) {
        // Refused before any work; a generation still running is overtaken by the refusal.
        setWorking(false);
        setOutput(ToolIOManager::tooLongMessage(maximumInputSize));
        return QtFuture::makeReadyFuture();
    }
    setWorking(true);
    using Answer = std::optional<QString>;
    auto promise = std::make_shared<QPromise<Answer>>();
    QFuture<Answer> future = promise->future();
    promise->start();
    m_pool.start([promise, worker = m_worker, newest = m_newest, request, input = m_input, options = m_options] {
        // A generation overtaken before its turn is not worth its seconds.
        promise->addResult(newest->load() == request ? worker->generate(input, options) : Answer());
        promise->finish();
    });
    // The output is written on the main thread, never while the script runs.
    return future.then(this, [this, request](const Answer& answer) {
        if (request != m_latest) {
            return;
        }
        if (answer) {
            setOutput(*answer);
        }
        setWorking(false);
    });
}

} // namespace brindlet
