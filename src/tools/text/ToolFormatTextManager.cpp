/*
 * Keeps the user's script transforms, the one being edited and the two texts, and runs the chosen
 * script on a worker thread. Edits change only the selected copy at first: select() schedules
 * writeBack(), which copies it over the list entry with the same id and saves the list. run()
 * hands copies of its data to the static transformed(), and back on the manager's thread accepts
 * the answer only if no newer run has started.
 */
#include "tools/text/ToolFormatTextManager.h"

#include "foundation/FutureHelpers.h"
#include "foundation/Persistor.h"
#include "script/JSContext.h"

#include <QPointer>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

#include <cstdio>

namespace brindlet {

void ToolFormatTextTransform::encode(plimsworth::JsonEncoder& encoder) const
{
    encoder.encode(id, "id");
    encoder.encode(name, "name");
    encoder.encode(script, "script");
}

ToolFormatTextTransform ToolFormatTextTransform::decode(const plimsworth::JsonDecoder& decoder)
{
    return { decoder.decode<QString>("id"), decoder.decode<QString>("name"), decoder.decode<QString>("script") };
}

ToolFormatTextManager& ToolFormatTextManager::shared()
{
    static auto* instance = new ToolFormatTextManager(plimsworth::Persistor::shared());
    return *instance;
}

ToolFormatTextManager::ToolFormatTextManager(plimsworth::Persistor& persistor, QObject* parent)
    : QObject(parent)
    , m_persistor(persistor)
{
    // The persistor may keep these two functions longer than the manager lives; the guarded
    // pointer is null then, and neither reaches a destroyed object.
    QPointer<ToolFormatTextManager> self(this);
    m_persistor.registerItem(plimsworth::Persistor::Item::codable<QList<Transform>>(
        QString::fromLatin1(key),
        [self]() -> std::optional<QList<Transform>> {
            if (!self) {
                return std::nullopt;
            }
            return self->m_transforms;
        },
        [self](std::optional<QList<Transform>> stored) {
            if (self && stored) {
                self->m_transforms = *stored;
            }
        }));
}

void ToolFormatTextManager::setInput(const QString& input)
{
    if (input == m_input) {
        return;
    }
    m_input = input;
    emit inputChanged();
}

void ToolFormatTextManager::setOutput(const QString& output)
{
    if (output == m_output) {
        return;
    }
    m_output = output;
    emit outputChanged();
}

void ToolFormatTextManager::select(const std::optional<Transform>& transform)
{
    // The whole transform is compared, not just its id, because editSelected() comes through here
    // with the same id and changed text, and that must signal and schedule a write too.
    if (transform == m_selected) {
        return;
    }
    m_selected = transform;
    emit selectedChanged();
    scheduleWriteBack();
}

void ToolFormatTextManager::setTransforms(const QList<Transform>& transforms)
{
    m_transforms = transforms;
    emit transformsChanged();
}

ToolFormatTextManager::Transform ToolFormatTextManager::placeholder()
{
    return { QStringLiteral("dummy"), QString(), QString() };
}

QString ToolFormatTextManager::defaultScript()
{
    return QStringLiteral("function format(text) {\n    return text.trim();\n}");
}

QString ToolFormatTextManager::newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

void ToolFormatTextManager::editSelected(const Transform& edited)
{
    if (m_selected) {
        Transform changed = edited;
        changed.id = m_selected->id; // the editor never changes the identity
        select(changed);
        return;
    }
    // Nothing selected: what was typed becomes a transform of its own, so it is kept.
    Transform created { newId(),
        edited.name.isEmpty() ? QStringLiteral("Formatter %1").arg(m_transforms.size()) : edited.name, edited.script };
    QList<Transform> transforms = m_transforms;
    transforms.prepend(created);
    // The entry has to be in the list before it is selected, so that the views can find its row
    // and writeBack() its id.
    setTransforms(transforms);
    select(created);
}

QFuture<void> ToolFormatTextManager::run()
{
    if (!m_selected) {
        return QtFuture::makeReadyFuture();
    }
    // On a worker: a script that runs up to its limits never holds the window. A run overtaken
    // by a newer one is dropped.
    const std::uint64_t request = ++m_latestRun;
    // With runs 1 and 2 in flight, m_latestRun is 2, so the end of run 1 changes neither the
    // output nor the running state; the busy state lasts until run 2 ends.
    setRunning(true);
    return plimsworth::thenOnLaterTurn(QtConcurrent::run(&ToolFormatTextManager::transformed, m_selected->script,
                                           m_selected->name, m_input, m_timeLimit),
        this, [this, request](const std::optional<QString>& output) {
            if (request == m_latestRun) {
                if (output) {
                    setOutput(*output);
                }
                setRunning(false);
            }
        });
}

void ToolFormatTextManager::setRunning(bool running)
{
    if (running != m_running) {
        m_running = running;
        emit runningChanged(running);
    }
}

std::optional<QString> ToolFormatTextManager::transformed(
    const QString& script, const QString& name, const QString& input, double timeLimit)
{
    // A context of its own for every run: a script that defines no `format` never runs one
    // that an earlier script left behind.
    JSContext context;
    context.setExecutionTimeLimit(timeLimit);
    context.setExceptionHandler([](const JSValue& exception) {
        const QString text = exception.toString().value_or(QString());
        std::fprintf(stdout, "exception %s\n", text.toLocal8Bit().constData());
        std::fflush(stdout);
    });
    const auto failure = [&context]() -> std::optional<QString> {
        // A stop is looked for first, so a script cut off by a limit reports that reason rather
        // than whatever exception the stop may have left.
        if (context.wasStopped()) {
            return QStringLiteral("exception: the script %1 and was stopped").arg(context.stopReason());
        }
        const JSValue exception = context.exception();
        if (exception.isValid()) {
            return QStringLiteral("exception: ") + exception.toString().value_or(QString());
        }
        return std::nullopt;
    };

    context.evaluateScript(script, name);
    if (const auto message = failure()) {
        return *message;
    }
    const JSValue result = context.global(QStringLiteral("format")).call({ context.value(input) });
    if (const auto message = failure()) {
        return *message;
    }
    if (!result.isValid() || result.isUndefined()) {
        return QStringLiteral("exception: format(text) returned nothing");
    }
    // Measured before it is copied out of the engine: a huge result is refused, not held twice.
    const double length = result.isString() ? result.property(QStringLiteral("length")).toNumber() : 0;
    // Only strings are measured; other values count as 0 and pass. The limit is 32 * 1024 * 1024 =
    // 33,554,432 units, and a result of exactly that length is still accepted.
    if (length > double(maximumResultLength)) {
        return QStringLiteral("exception: the result is longer than %1 characters").arg(maximumResultLength);
    }
    if (const std::optional<QString> text = result.toString()) {
        return *text;
    }
    return failure(); // a value whose string form throws: its message, if it has one
}

void ToolFormatTextManager::addTransform()
{
    // The number is the list's size before the insertion: with two transforms the new one is
    // "Formatter 2". After deletions a name can come up again, so only the id tells entries apart.
    const Transform created { newId(), QStringLiteral("Formatter %1").arg(m_transforms.size()), defaultScript() };
    QList<Transform> transforms = m_transforms;
    transforms.prepend(created);
    setTransforms(transforms);
    if (!m_selected) {
        select(created);
    }
    // Needed although select() schedules as well: with a selection already in place it was not
    // called, and the new entry would not be written.
    scheduleWriteBack();
}

void ToolFormatTextManager::deleteTransform(const Transform& transform)
{
    QList<Transform> transforms = m_transforms;
    // The argument may be the selected copy itself, passed by reference from the view, so its id
    // has to be read before select() below replaces that copy.
    transforms.removeIf([&](const Transform& entry) { return entry.id == transform.id; });
    setTransforms(transforms);
    m_writeBack.cancel(); // a pending edit of the deleted transform has nowhere to go
    select(transforms.isEmpty() ? std::nullopt : std::optional<Transform>(transforms.first()));
    // select() returns early when the first remaining entry equals the current selection, so the
    // shortened list needs its own write.
    scheduleWriteBack();
}

void ToolFormatTextManager::scheduleWriteBack()
{
    m_writeBack.schedule([this] { writeBack(); });
}

void ToolFormatTextManager::writeBack()
{
    // Without a selection, or when its id is not in the list, there is nothing to copy, but the
    // list is still saved, since an addition or deletion may be what scheduled this.
    if (m_selected) {
        for (Transform& entry : m_transforms) {
            if (entry.id == m_selected->id) {
                if (entry != *m_selected) {
                    entry = *m_selected;
                    emit transformsChanged();
                }
                break; // only the first entry with that id
            }
        }
    }
    m_persistor.save(QString::fromLatin1(key));
}

} // namespace brindlet
