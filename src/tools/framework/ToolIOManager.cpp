#include "tools/framework/ToolIOManager.h"

#include "foundation/FutureHelpers.h"

#include <QLocale>
#include <QtConcurrent/QtConcurrentRun>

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
    return plimsworth::Binding<QString>([this] { return m_input; },
        [this](const QString& text) {
            if (text.size() > maximumInputSize()) {
                refuseTooLongInput();
                return;
            }
            setInput(text);
        });
}

plimsworth::Binding<QString> ToolIOManager::outputBinding()
{
    return plimsworth::Binding<QString>([this] { return m_output; }, [](const QString&) {});
}

QString ToolIOManager::tooLongMessage(qsizetype limit)
{
    return QStringLiteral("The input is too long: this tool takes at most %1 characters.")
        .arg(QLocale(QLocale::English).toString(limit));
}

void ToolIOManager::setWorking(bool working)
{
    if (working == m_working) {
        return;
    }
    m_working = working;
    emit workingChanged(working);
}

void ToolIOManager::refuseTooLongInput()
{
    ++m_latestUpdate; // the result of a conversion under way is dropped
    setWorking(false);
    setOutput(tooLongMessage(maximumInputSize()));
}

QFuture<void> ToolIOManager::update()
{
    if (m_input.size() > maximumInputSize()) {
        // Refused before any work: a hostile size must not cost memory or time.
        refuseTooLongInput();
        return QtFuture::makeReadyFuture();
    }
    const std::uint64_t request = ++m_latestUpdate;
    const Conversion convert = conversion();
    if (!convertsInBackground(m_input)) {
        setWorking(false);
        setOutput(convert(m_input));
        return QtFuture::makeReadyFuture();
    }
    setWorking(true);
    // The output always comes on a later turn of the main queue than this call, however fast the
    // conversion, never before what the caller does next.
    return plimsworth::thenOnLaterTurn(
        QtConcurrent::run(convert, m_input), this, [this, request](const QString& output) {
            if (request == m_latestUpdate) {
                setOutput(output);
                setWorking(false);
            }
        });
}

} // namespace brindlet
