#pragma once

#include "tools/generators/QuickType.h"

#include <QObject>
#include <QString>

namespace brindlet {

class QuickTypeService;

// The Generate Model tool's model: the JSON sample, the generated code and the options. One
// shared instance, made on first use and kept while the process runs; nothing is stored.
// Only generate() computes: editing the sample or an option never regenerates.
class ToolGenerateModelManager final : public QObject {
    Q_OBJECT
public:
    static ToolGenerateModelManager& shared();

    // A manager generating with `service`; without one, with QuickTypeService::shared(), which
    // is made (and the library loaded) on the first generation.
    explicit ToolGenerateModelManager(const QuickTypeService* service = nullptr, QObject* parent = nullptr);

    const QString& input() const { return m_input; }
    void setInput(const QString& input);
    const QString& output() const { return m_output; }
    void setOutput(const QString& output);
    const QuickType::Options& options() const { return m_options; }
    void setOptions(const QuickType::Options& options);

    // Generates code from the input with the current options, on the main thread. The result
    // is written to the output on a later turn of the main queue: the code, or the library's
    // error text when it refuses the sample (also printed as a line on standard output).
    void generate();

signals:
    void inputChanged(const QString& input);
    void outputChanged(const QString& output);
    void optionsChanged();

private:
    const QuickTypeService* m_service;
    QString m_input;
    QString m_output;
    QuickType::Options m_options;
};

} // namespace brindlet
