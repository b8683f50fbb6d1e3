#pragma once

#include "foundation/Debouncer.h"
#include "tools/text/MathService.h"

#include <QList>
#include <QObject>
#include <QString>

namespace brindlet {

// The Calculator tool's model: the expressions typed in and the result rows of their last
// evaluation. One shared instance, made on first use and kept while the process runs; nothing is
// stored.
class ToolCalculatorManager final : public QObject {
    Q_OBJECT
public:
    // How long typing must pause before the results follow (seconds).
    static constexpr double evaluateDelay = 0.2;

    static ToolCalculatorManager& shared();

    // A manager evaluating with `math`; without one, with MathService::shared(), made by the
    // first evaluation (so building the catalogue loads no script).
    explicit ToolCalculatorManager(const MathService* math = nullptr, QObject* parent = nullptr);

    const QString& input() const { return m_input; }
    void setInput(const QString& input);
    const QList<MathService::Result>& results() const { return m_results; }

    // Replaces the results with those of the current input, at once.
    void evaluate();
    // Evaluates 0.2 s from now; each call restarts the wait.
    void scheduleEvaluate();

signals:
    void inputChanged(const QString& input);
    void resultsChanged();

private:
    const MathService* m_math;
    QString m_input;
    QList<MathService::Result> m_results;
    plimsworth::Debouncer m_debouncer { evaluateDelay };
};

} // namespace brindlet
