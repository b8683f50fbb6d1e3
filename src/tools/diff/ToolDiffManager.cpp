/*
 * Keeps the two texts and the display choices, and turns the texts into a coloured pair, at once
 * or through a worker. setMode and setCompareStyle store and signal a real change, then in the
 * diff mode call compare(), which copies its inputs, picks the path and ends in setCompared(). The
 * worker's state is shared with its jobs, and its script engine is built by the first comparison
 * TextDiff does not handle.
 */
#include "tools/diff/ToolDiffManager.h"

#include "foundation/Resources.h"
#include "tools/text/JsBundleService.h"

namespace brindlet {

struct ToolDiffManager::Worker {
    QString script;
    double timeLimit = comparisonTimeLimit;
    // Declared before service, which is built on it, so service is destroyed first.
    std::unique_ptr<JsBundleService> bundle;
    std::unique_ptr<DiffService> service;

    DiffService::Comparison comparison(const QString& text1, const QString& text2, Diff::CompareStyle style)
    {
        if (Diff::TextDiff::compares(style)) {
            return DiffService::computed(text1, text2, style, timeLimit);
        }
        return scriptService().comparison(text1, text2, style);
    }

    const DiffService& scriptService()
    {
        // Made without a lock: this relies on being reached from the worker's jobs alone.
        if (!service) {
            bundle = std::make_unique<JsBundleService>(script);
            // A comparison of megabytes may take longer than the interactive limit; it runs off
            // the main thread, so it may.
            bundle->context()->setExecutionTimeLimit(timeLimit);
            service = std::make_unique<DiffService>(*bundle);
        }
        return *service;
    }
};

const QList<ToolDiffManager::Mode>& ToolDiffManager::allModes()
{
    // ToolDiffView turns a segment's index into a mode through this list, so index 1 must stay
    // Diff.
    static const QList<Mode> modes { Mode::edit, Mode::diff, Mode::visual };
    return modes;
}

QString ToolDiffManager::rawValue(Mode mode)
{
    switch (mode) {
    case Mode::edit:
        return QStringLiteral("Edit");
    case Mode::diff:
        return QStringLiteral("Diff");
    case Mode::visual:
        return QStringLiteral("Visual");
    }
    return {};
}

std::optional<ToolDiffManager::Mode> ToolDiffManager::mode(const QString& raw)
{
    for (Mode candidate : allModes()) {
        // The match is exact: "Edit" gives Mode::edit, "edit" gives nullopt.
        if (rawValue(candidate) == raw) {
            return candidate;
        }
    }
    return std::nullopt;
}

ToolDiffManager& ToolDiffManager::shared()
{
    // Lives until the process ends, like every tool's manager.
    static auto* const instance = new ToolDiffManager;
    return *instance;
}

ToolDiffManager::ToolDiffManager(QString workerScript, double timeLimit, QObject* parent)
    : QObject(parent)
    , m_workerScript(workerScript.isEmpty()
              ? plimsworth::Resources::path(QString::fromLatin1(JsBundleService::resourceName))
              : std::move(workerScript))
    , m_worker(std::make_shared<Worker>())
    , m_comparer(QStringLiteral("ToolDiffManager"))
{
    // Set before a job can start and not written again, so the worker and the quick path in
    // compare() can both read them.
    m_worker->script = m_workerScript;
    m_worker->timeLimit = timeLimit;
}

ToolDiffManager::~ToolDiffManager() = default;

void ToolDiffManager::setText1(const QString& text)
{
    // An equal text ends here, so an editor that writes back what text1Changed gave it starts no
    // second round.
    if (text == m_text1) {
        return;
    }
    m_text1 = text;
    emit text1Changed(m_text1);
}

void ToolDiffManager::setText2(const QString& text)
{
    if (text == m_text2) {
        return;
    }
    m_text2 = text;
    emit text2Changed(m_text2);
}

plimsworth::Binding<QString> ToolDiffManager::text1Binding()
{
    // Both closures hold a plain this, so the binding must not be used once the manager is gone.
    return plimsworth::Binding<QString>([this] { return m_text1; }, [this](const QString& text) { setText1(text); });
}

plimsworth::Binding<QString> ToolDiffManager::text2Binding()
{
    return plimsworth::Binding<QString>([this] { return m_text2; }, [this](const QString& text) { setText2(text); });
}

void ToolDiffManager::setMode(Mode mode)
{
    if (mode == m_mode) {
        return;
    }
    m_mode = mode;
    emit modeChanged(m_mode);
    // Read again after the signal: a slot that has already switched to another mode prevents the
    // comparison.
    if (m_mode == Mode::diff) {
        compare();
    }
}

void ToolDiffManager::setCompareStyle(Diff::CompareStyle style)
{
    if (style == m_compareStyle) {
        return;
    }
    m_compareStyle = style;
    emit compareStyleChanged(m_compareStyle);
    if (m_mode == Mode::diff) {
        compare();
    }
}

void ToolDiffManager::setVisualDiffStyle(Monaco::DiffStyle style)
{
    if (style == m_visualDiffStyle) {
        return;
    }
    m_visualDiffStyle = style;
    emit visualDiffStyleChanged(m_visualDiffStyle);
}

void ToolDiffManager::setCompared(DiffService::Comparison comparison)
{
    m_attr1 = std::move(comparison.first);
    m_attr2 = std::move(comparison.second);
    m_stopMessage = std::move(comparison.stopMessage);
    // Sent once all three are replaced, so a slot never sees new colours with an old stop message.
    emit comparedChanged();
}

QFuture<void> ToolDiffManager::compare()
{
    ++m_comparisons;
    // Copies taken here are what the job works on, so edits made while it runs do not change its
    // input.
    const QString text1 = m_text1;
    const QString text2 = m_text2;
    const Diff::CompareStyle style = m_compareStyle;
    if (Diff::TextDiff::isQuick(style, text1.size(), text2.size())) {
        m_comparer.overtake(); // a longer comparison still under way is older than this one
        setComparing(false);
        setCompared(DiffService::computed(text1, text2, style, m_worker->timeLimit));
        return QtFuture::makeReadyFuture();
    }
    setComparing(true);
    // The job captures the shared Worker, not this, and so touches no member of the manager off
    // the main thread.
    return m_comparer.run(
        this, [worker = m_worker, text1, text2, style] { return worker->comparison(text1, text2, style); },
        [this](const DiffService::Comparison& comparison) {
            setCompared(comparison);
            setComparing(false);
        });
}

void ToolDiffManager::setComparing(bool comparing)
{
    // A second long comparison started before the first is written finds true here, so the pair
    // signals true once and false once.
    if (comparing == m_comparing) {
        return;
    }
    m_comparing = comparing;
    emit comparingChanged(comparing);
}

} // namespace brindlet
