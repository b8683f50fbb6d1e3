/*
 * Holds the sample, options and output of the model generator and runs each generation away from
 * the main thread, on copies taken when it starts. The answer returns to the main thread and
 * passes through the setters, which signal a change and stay silent on an equal value. A sample
 * over the size limit never reaches the script: its refusal takes the place of the output.
 */
#include "tools/generators/ToolGenerateModelManager.h"

#include "foundation/Resources.h"
#include "tools/framework/ToolIOManager.h"
#include "tools/generators/QuickTypeJsService.h"
#include "tools/generators/QuickTypeService.h"

#include <cstdio>
#include <optional>

namespace brindlet {

namespace {

void printLine(const QString& text)
{
    // The newline goes out in the same write as the text, and the flush makes the line appear at
    // once even when standard output is a pipe or a file.
    const QByteArray line = text.toUtf8() + '\n';
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
    std::fflush(stdout);
}

} // namespace

// What a generation needs apart from the manager. Each task shares ownership of it, so it outlives
// a manager destroyed during a run. A given service is only borrowed and must itself live as long
// as it is used.
struct ToolGenerateModelManager::Worker {
    const QuickTypeService* given = nullptr;
    // Declared before `own` so that it is destroyed after it: `own` keeps a reference to it.
    std::unique_ptr<QuickTypeJsService> scripts;
    std::unique_ptr<QuickTypeService> own;

    const QuickTypeService& service()
    {
        if (given != nullptr) {
            return *given;
        }
        // The script is loaded on the first call and reused afterwards. Nothing here locks, so
        // calls must not overlap.
        if (!own) {
            scripts = std::make_unique<QuickTypeJsService>(
                plimsworth::Resources::path(QString::fromLatin1(QuickTypeJsService::resourceName)));
            own = std::make_unique<QuickTypeService>(*scripts);
        }
        return *own;
    }

    // The text the output takes: the code, the error of a refused or stopped run, or
    // noCodeMessage when the library gave no code without saying why.
    QString generate(const QString& input, const QuickType::Options& options)
    {
        std::optional<QString> answer;
        service().generate(
            input, options, [&answer](const QString& code) { answer = code; },
            [&answer](const QString& error) {
                printLine(error);
                answer = error;
            });
        // No answer means that neither callback ran, as after a script exception; an empty one can
        // come from code made up of comment lines alone. Both become the message, so the output is
        // not left blank.
        if (!answer || answer->isEmpty()) {
            return QString::fromLatin1(noCodeMessage);
        }
        return *answer;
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
    , m_worker(std::make_shared<Worker>())
{
    m_worker->given = service;
}

ToolGenerateModelManager::~ToolGenerateModelManager() = default;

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

void ToolGenerateModelManager::refuseTooLongInput()
{
    // Refused before any work; a generation still running is overtaken by the refusal.
    m_generations.overtake();
    // Cleared here, not left to the answer of the overtaken generation.
    setWorking(false);
    setOutput(ToolIOManager::tooLongMessage(maximumInputSize));
}

QFuture<void> ToolGenerateModelManager::generate()
{
    // The size counts UTF-16 units, not bytes, and a sample of exactly the maximum is still
    // accepted.
    if (m_input.size() > maximumInputSize) {
        refuseTooLongInput();
        return QtFuture::makeReadyFuture();
    }
    setWorking(true);
    // The output is written on the main thread, never while the script runs.
    return m_generations.run(
        this, [worker = m_worker, input = m_input, options = m_options] { return worker->generate(input, options); },
        [this](const QString& answer) {
            // The output is set first, so a listener told that the work has ended already finds
            // the new text.
            setOutput(answer);
            setWorking(false);
        });
}

} // namespace brindlet
