#pragma once

#include "foundation/Debouncer.h"
#include "foundation/json/Json.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>

namespace plimsworth {
class Persistor;
}

namespace brindlet {

// One user transform of the Format Text tool: a named script that defines `format(text)`.
struct ToolFormatTextTransform {
    QString id; // an upper-case UUID, given once
    QString name;
    QString script;

    bool operator==(const ToolFormatTextTransform&) const = default;

    void encode(plimsworth::JsonEncoder& encoder) const;
    static ToolFormatTextTransform decode(const plimsworth::JsonDecoder& decoder);
};

// The Format Text tool's model: the input and output texts, the user's transforms and the one
// being edited and run (`selected`, a copy of a list entry).
//
// The list is kept by the Persistor under "ToolFormatText.Manager.transforms" (a JSON array of
// {"id", "name", "script"}). It is loaded when the manager is made, and written half a second
// after every change (besides the Persistor's own writes when the application resigns active
// or terminates), so an edit is on disk even if the process is killed. Edits of `selected` reach
// the list on the same half-second wait.
//
// Every run evaluates the selected script in a context of its own, under the scripts' time
// limit; what it throws (or a `format` that gives nothing) shows in the output as "exception: "
// and the message.
class ToolFormatTextManager final : public QObject {
    Q_OBJECT
public:
    using Transform = ToolFormatTextTransform;

    static constexpr auto key = "ToolFormatText.Manager.transforms";
    static constexpr double writeBackDelay = 0.5;

    // How long one run may take before it is stopped (seconds).
    static constexpr double defaultTimeLimit = 5.0;
    // A script's result longer than this many UTF-16 units is refused with a message.
    static constexpr qsizetype maximumResultLength = 32 * 1024 * 1024;

    static ToolFormatTextManager& shared();

    explicit ToolFormatTextManager(plimsworth::Persistor& persistor, QObject* parent = nullptr);

    const QString& input() const { return m_input; }
    void setInput(const QString& input);
    const QString& output() const { return m_output; }
    const std::optional<Transform>& selected() const { return m_selected; }
    // Selects a copy of a list entry (a click on its row), or nothing.
    void select(const std::optional<Transform>& transform);
    const QList<Transform>& transforms() const { return m_transforms; }

    // What the editor shows while nothing is selected.
    static Transform placeholder();
    // The editor's change of the selected transform. While nothing is selected the first edit
    // makes a real transform of what was typed (named like a new one unless a name was typed),
    // puts it first in the list and selects it.
    void editSelected(const Transform& edited);

    // Runs the selected transform on the input, on a worker thread; nothing without a selection.
    // The output is written on the main thread when the run ends (running() meanwhile); the
    // future finishes then. A run overtaken by a newer one is dropped.
    QFuture<void> run();
    bool running() const { return m_running; }
    // What the transform makes of `input`: its result, or "exception: " and why it gave none;
    // nothing when the script's value has no string form. Safe on any thread.
    static std::optional<QString> transformed(
        const QString& script, const QString& name, const QString& input, double timeLimit);
    // A new transform first in the list, named "Formatter <number of transforms>", with the
    // default script; selected only when nothing was.
    void addTransform();
    // Removes every transform with this id and selects the first one left.
    void deleteTransform(const Transform& transform);

    static QString defaultScript();

    double timeLimit() const { return m_timeLimit; }
    void setTimeLimit(double seconds) { m_timeLimit = seconds; }

signals:
    void inputChanged();
    void outputChanged();
    void selectedChanged();
    void transformsChanged();
    void runningChanged(bool running);

private:
    static QString newId();
    void setOutput(const QString& output);
    void setRunning(bool running);
    void setTransforms(const QList<Transform>& transforms);
    void scheduleWriteBack();
    void writeBack();

    plimsworth::Persistor& m_persistor;
    QString m_input;
    QString m_output;
    std::optional<Transform> m_selected;
    QList<Transform> m_transforms;
    double m_timeLimit = defaultTimeLimit;
    std::uint64_t m_latestRun = 0;
    bool m_running = false;
    plimsworth::Debouncer m_writeBack { writeBackDelay };
};

} // namespace brindlet
