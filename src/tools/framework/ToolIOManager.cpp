#include "tools/framework/ToolIOManager.h"

#include <QPromise>
#include <QThreadPool>

#include <memory>

namespace brindlet {

ToolIOManager::ToolIOManager(QObject* parent)
    : QObject(parent)
{
}

void ToolIOManager::setInput(const QString& input)
{
    if (input == m_input) {
        return;
    }
    m_input = input;
    emit inputChanged(m_input);
}

void ToolIOManager::setOutput(const QString& output)
{
    if (output == m_output) {
        return;
    }
    m_output = output;
    emit outputChanged(m_output);
}

plimsworth::Binding<QString> ToolIOManager::inputBinding()
{
    return plimsworth::Binding<QString>([this] { return m_input; }, [this](const QString& text) { setInput(text); });
}

plimsworth::Binding<QString> ToolIOManager::outputBinding()
{
    return plimsworth::Binding<QString>([this] { return m_output; }, [](const QString&) {});
}

QFuture<void> ToolIOManager::update()
{
    const std::uint64_t request = ++m_latestUpdate;
    const Conversion convert = conversion();
    if (!convertsInBackground(m_input)) {
        setOutput(convert(m_input));
        return QtFuture::makeReadyFuture();
    }
    auto promise = std::make_shared<QPromise<QString>>();
    QFuture<QString> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, convert, input = m_input] {
        promise->addResult(convert(input));
        promise->finish();
    });
    return future.then(this, [this, request](const QString& output) {
        if (request == m_latestUpdate) {
            setOutput(output);
        }
    });
}

} // namespace brindlet
