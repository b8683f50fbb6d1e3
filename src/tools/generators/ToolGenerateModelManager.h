#pragma once

#include "tools/framework/NewestOnlyWorker.h"
#include "tools/generators/QuickType.h"

#include <QFuture>
#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>

namespace brindlet {

class QuickTypeService;

// The Generate Model tool's model: the JSON sample, the generated code and the options. One
// shared instance, made on first use and kept while the process runs; nothing is stored.
// Only generate() computes: editing the sample or an option never regenerates.
//
// Generations run one at a time on the manager's worker, in a script context of its own, so a
// large sample, or one that runs into the script's time or memory limit, never holds the window.
// Only the newest generation's answer is written: one overtaken before it starts never runs, one
// overtaken while it runs is dropped when it ends.
class ToolGenerateModelManager final : public QObject {
    Q_OBJECT
public:
    // The longest sample generated from, in UTF-16 units; a longer one is refused before any
    // work, with ToolIOManager::tooLongMessage() as the output.
    static constexpr qsizetype maximumInputSize = 10'000'000;
    // The output when the library gives no code and no error (a script exception, or empty code).
    static constexpr const char* noCodeMessage = "The generator gave no code for this sample.";

    static ToolGenerateModelManager& shared();

    // A manager generating with `service` (used on the worker only while it generates); without
    // one, the worker makes its own context and service over the bundled script on its first
    // generation (so building the catalogue loads no script).
    explicit ToolGenerateModelManager(const QuickTypeService* service = nullptr, QObject* parent = nullptr);
    ~ToolGenerateModelManager() override;

    const QString& input() const { return m_input; }
    void setInput(const QString& input);
    const QString& output() const { return m_output; }
    void setOutput(const QString& output);
    const QuickType::Options& options() const { return m_options; }
    void setOptions(const QuickType::Options& options);

    // Generates code from the input with the current options on the worker. The output is
    // written on the main thread when the generation ends, unless a newer one was asked for
    // meanwhile: the code, or the error text when the library refuses the sample or a script
    // limit stops the run (also printed as a line on standard output), or noCodeMessage when it
    // gives no code and no error. The future finishes then.
    QFuture<void> generate();
    // Says the input is too long (over maximumInputSize) as the output, and drops the answer of a
    // generation under way: what the input pane's page does with a longer paste or edit.
    void refuseTooLongInput();
    // From the start of a generation until the newest one has answered.
    bool isWorking() const { return m_working; }

signals:
    void inputChanged(const QString& input);
    void outputChanged(const QString& output);
    void optionsChanged();
    void workingChanged(bool working);

private:
    void setWorking(bool working);

    QString m_input;
    QString m_output;
    QuickType::Options m_options;
    bool m_working = false;
    // The worker's own script context and service, made and used on the worker only.
    struct Worker;
    std::shared_ptr<Worker> m_worker;
    NewestOnlyWorker m_generations { QStringLiteral("ToolGenerateModelManager") };
};

} // namespace brindlet
