/*
 * Holds the text and its latest counts, numbering each request so that only the newest may store
 * its result.
 */
#include "tools/text/ToolWordCountManager.h"

#include "foundation/FutureHelpers.h"

namespace brindlet {

namespace {

QFuture<WordCounter::Result> countOnNewCounter(const QString& text)
{
    // The temporary counter may go at once: its job holds its own copy of the text.
    return WordCounter().count(text);
}

} // namespace

ToolWordCountManager& ToolWordCountManager::shared()
{
    static auto* instance = new ToolWordCountManager;
    return *instance;
}

ToolWordCountManager::ToolWordCountManager(QObject* parent)
    : QObject(parent)
    , m_counter(countOnNewCounter)
{
}

void ToolWordCountManager::setInput(const QString& input)
{
    // Also ends the echo between editor and model.
    if (input == m_input) {
        return;
    }
    m_input = input;
    emit inputChanged(m_input);
}

void ToolWordCountManager::setCounter(Counter counter)
{
    // An empty function restores the default, so m_counter stays callable.
    m_counter = counter ? std::move(counter) : Counter(countOnNewCounter);
}

QFuture<void> ToolWordCountManager::count()
{
    const std::uint64_t request = ++m_latestRequest;
    return plimsworth::thenOnLaterTurn(m_counter(m_input), this, [this, request](WordCounter::Result result) {
        if (request != m_latestRequest || result == m_result) {
            return;
        }
        m_result = result;
        emit resultChanged();
    });
}

void ToolWordCountManager::scheduleCount()
{
    // The input is read when the wait ends, not now.
    m_debouncer.schedule([this] { count(); });
}

} // namespace brindlet
