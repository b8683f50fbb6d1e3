#include "tools/generators/ToolGenerateModelManager.h"

#include "foundation/Scheduler.h"
#include "tools/generators/QuickTypeService.h"

#include <QPointer>

#include <cstdio>

namespace brindlet {

ToolGenerateModelManager& ToolGenerateModelManager::shared()
{
    // Lives until the process ends, like every tool's manager.
    static ToolGenerateModelManager* const instance = new ToolGenerateModelManager;
    return *instance;
}

ToolGenerateModelManager::ToolGenerateModelManager(const QuickTypeService* service, QObject* parent)
    : QObject(parent)
    , m_service(service)
{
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

void ToolGenerateModelManager::generate()
{
    const QuickTypeService& service = m_service != nullptr ? *m_service : QuickTypeService::shared();
    const QPointer<ToolGenerateModelManager> self(this);
    // The script may answer before generate() returns: the output is written on the main queue
    // either way, never while the script runs.
    const auto show = [self](const QString& text) {
        plimsworth::runOnMainQueue([self, text] {
            if (self) {
                self->setOutput(text);
            }
        });
    };
    service.generate(m_input, m_options, show, [show](const QString& error) {
        const QByteArray line = error.toUtf8() + '\n';
        std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
        std::fflush(stdout);
        show(error);
    });
}

} // namespace brindlet
