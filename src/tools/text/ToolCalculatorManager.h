#pragma once

#include "foundation/Debouncer.h"
#include "tools/framework/NewestOnlyWorker.h"
#include "tools/text/MathService.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

namespace brindlet {

// The Calculator tool's model: the expressions typed in and the result rows of their last
// evaluation. One shared instance, made on first use and kept while the process runs; nothing is
// stored.
//
// Evaluations run one at a time on the manager's worker, with a script context of its own, so an
// expression that computes for seconds or runs into the memory limit never holds the window.
// Only the newest evaluation's rows are kept: one overtaken before it starts never runs, one
// overtaken while it runs is dropped when it ends.
class ToolCalculatorManager final : public QObject {
    Q_OBJECT
public:
    // How long typing must pause before the results follow (seconds).
    static constexpr double evaluateDelay = 0.2;
    // Rows kept of one answer (it may list millions of values); resultCount() counts them all.
    static constexpr qsizetype maximumResults = 1000;

    static ToolCalculatorManager& shared();

    // A manager evaluating with `math` (used on the worker only while it evaluates); without
    // one, the worker makes its own service over the built bundle script on its first
    // evaluation (so building the catalogue loads no script).
    explicit ToolCalculatorManager(const MathService* math = nullptr, QObject* parent = nullptr);
    ~ToolCalculatorManager() override;

    const QString& input() const { return m_input; }
    void setInput(const QString& input);
    // The first maximumResults rows of the last answer.
    const QList<MathService::Result>& results() const { return m_results; }
    // How many rows the last answer listed.
    qsizetype resultCount() const { return m_resultCount; }
    // Why the last evaluation gave no rows, when a limit stopped it; empty otherwise.
    const QString& message() const { return m_message; }

    // Evaluates the current input on the worker; the results are replaced on the main thread
    // when it ends, unless a newer evaluation was started meanwhile. The future finishes then.
    QFuture<void> evaluate();
    // Evaluates 0.2 s from now; each call restarts the wait.
    void scheduleEvaluate();
    // From the start of an evaluation until the newest one has given its results.
    bool isEvaluating() const { return m_evaluating; }

signals:
    void inputChanged(const QString& input);
    void resultsChanged();
    void evaluatingChanged(bool evaluating);

private:
    void setEvaluating(bool evaluating);

    QString m_input;
    QList<MathService::Result> m_results;
    qsizetype m_resultCount = 0;
    QString m_message;
    bool m_evaluating = false;
    // The worker's own script context and service, made and used on the worker only.
    struct Worker;
    std::shared_ptr<Worker> m_worker;
    plimsworth::Debouncer m_debouncer { evaluateDelay };
    NewestOnlyWorker m_evaluations { QStringLiteral("ToolCalculatorManager") };
};

} // namespace brindlet
