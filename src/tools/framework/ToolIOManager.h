#pragma once

#include "ui-kit/Binding.h"

#include <QFuture>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

namespace brindlet {

// The model of a tool whose page turns an input text into an output text (the plain two-pane
// tools): the two texts, and update(), which writes the output from the input through the
// conversion that the tool's current options pick. A tool's manager derives from this and adds
// its options; it has one shared instance, kept while the process runs, and stores nothing.
//
// A short input is converted at once, on the calling (main) thread. A long one is converted on
// a worker thread and its output written back on the main queue, so the page stays responsive;
// such a result is dropped when a newer update started in the meantime. While one is being
// converted the manager is working (isWorking(), workingChanged), which its page shows.
//
// An input longer than maximumInputSize() is not converted at all: the output says it is too
// long (tooLongMessage). The input binding, through which the page's panes and their Paste button
// write, does not even take one: the input stays as it was and the output says why at once, so
// such a text is never kept, escaped for a pane or sent to one.
class ToolIOManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString input READ input WRITE setInput NOTIFY inputChanged)
    Q_PROPERTY(QString output READ output WRITE setOutput NOTIFY outputChanged)
public:
    // A conversion with the options bound in; it must be safe to run on any thread.
    using Conversion = std::function<QString(const QString&)>;

    // Inputs of at least this many UTF-16 units are converted on a worker thread.
    static constexpr qsizetype backgroundThreshold = 256 * 1024;
    // The longest input a tool converts unless it names its own limit, in UTF-16 units.
    static constexpr qsizetype defaultMaximumInputSize = 20'000'000;
    // "The input is too long: this tool takes at most 20,000,000 characters."
    static QString tooLongMessage(qsizetype limit);

    const QString& input() const { return m_input; }
    void setInput(const QString& input);
    const QString& output() const { return m_output; }
    void setOutput(const QString& output);

    // The input read and written (a text over maximumInputSize() refused, see above); the output read (writes through
    // it are ignored: the output always shows what the tool last computed).
    plimsworth::Binding<QString> inputBinding();
    plimsworth::Binding<QString> outputBinding();

    // output = conversion of input. The future finishes, on the main thread, once the output
    // has been written or the result dropped as stale.
    QFuture<void> update();

    bool isWorking() const { return m_working; }

    // The longest input the tool takes (maximumInputSize()).
    qsizetype inputLimit() const { return maximumInputSize(); }
    // Drops the conversion under way, if any, and says the input is too long: a text over the
    // limit was refused where it was entered (a pane's page refuses it itself).
    void refuseTooLongInput();

signals:
    void inputChanged(const QString& input);
    void outputChanged(const QString& output);
    void workingChanged(bool working);

protected:
    explicit ToolIOManager(QObject* parent = nullptr);

    // The conversion the current options pick.
    virtual Conversion conversion() const = 0;
    // Whether update() converts `input` on a worker thread (by default: from backgroundThreshold
    // on). A tool whose conversion is slow for any length converts everything there.
    virtual bool convertsInBackground(const QString& input) const { return input.size() >= backgroundThreshold; }
    virtual qsizetype maximumInputSize() const { return defaultMaximumInputSize; }

private:
    void setWorking(bool working);

    QString m_input;
    QString m_output;
    std::uint64_t m_latestUpdate = 0;
    bool m_working = false;
};

} // namespace brindlet
