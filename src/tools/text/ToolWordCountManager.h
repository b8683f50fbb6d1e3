#pragma once

#include "foundation/Debouncer.h"
#include "tools/text/WordCounter.h"

#include <QFuture>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

namespace brindlet {

// The Word Counter tool's model: the text typed in and its counts. One shared instance, made on
// first use and kept while the process runs; nothing is stored.
//
// Counting runs off the main thread and the result is assigned back on the main queue. A result
// that comes back after a newer count was asked for is dropped, so a slow count of an old text
// never replaces the counts of a newer one.
class ToolWordCountManager final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString input READ input WRITE setInput NOTIFY inputChanged)
public:
    // Carries out one count; by default on a new WordCounter.
    using Counter = std::function<QFuture<WordCounter::Result>(const QString&)>;

    // How long typing must pause before the counts follow (seconds).
    static constexpr double countDelay = 0.5;

    static ToolWordCountManager& shared();

    explicit ToolWordCountManager(QObject* parent = nullptr);

    const QString& input() const { return m_input; }
    void setInput(const QString& input);
    const WordCounter::Result& result() const { return m_result; }

    // Counts the current input. The future finishes on the main thread once the result has been
    // assigned, or dropped as stale.
    QFuture<void> count();
    // Counts the current input 0.5 s from now; each call restarts the wait.
    void scheduleCount();

    void setCounter(Counter counter);

signals:
    void inputChanged(const QString& input);
    void resultChanged();

private:
    QString m_input;
    WordCounter::Result m_result;
    std::uint64_t m_latestRequest = 0;
    Counter m_counter;
    plimsworth::Debouncer m_debouncer { countDelay };
};

} // namespace brindlet
