#pragma once

#include "tools/diff/DiffService.h"
#include "tools/diff/MonacoDiffPage.h"
#include "tools/diff/TextDiff.h"
#include "tools/framework/NewestOnlyWorker.h"

#include <QFuture>
#include <QObject>
#include <QString>

#include <memory>

namespace brindlet {

class JsBundleService;

// The Diff tool's model: the two texts, the coloured pair of the last comparison, the mode and
// the two styles. One shared instance for the life of the process; nothing is stored.
//
// The coloured pair is recomputed only when the mode becomes diff and when the compare style
// changes in the diff mode; editing a text never recomputes. What a comparison costs is decided
// by how far the texts may differ, not how long they are alone: only texts short enough that
// even the worst comparison is over in milliseconds (Diff::TextDiff::isQuick) are compared at
// once on the main thread; every other comparison, and every JSON one (the bundle script's), runs
// on the manager's worker (a NewestOnlyWorker, with its own script context made on the first
// JSON comparison), which lets it run for up to comparisonTimeLimit: a comparison overtaken
// before its turn never runs, and only the newest one's result is written, on a later turn of the
// main queue. A comparison a limit stopped leaves the texts uncoloured and says so (stopMessage()).
class ToolDiffManager final : public QObject {
    Q_OBJECT
public:
    enum class Mode { edit, diff, visual };
    static const QList<Mode>& allModes();
    // "Edit", "Diff", "Visual": the segment titles.
    static QString rawValue(Mode mode);
    static std::optional<Mode> mode(const QString& rawValue);

    // Texts of at least this many UTF-16 units together are compared on the worker.
    static constexpr qsizetype backgroundThreshold = Diff::TextDiff::quickTexts + 1;
    // How long, in seconds, a comparison on the worker may run before it is stopped.
    static constexpr double comparisonTimeLimit = 60;

    static ToolDiffManager& shared();

    // `workerScript` is the bundle script its worker runs for JSON (the built one when empty);
    // each comparison may take `timeLimit` seconds.
    explicit ToolDiffManager(
        QString workerScript = {}, double timeLimit = comparisonTimeLimit, QObject* parent = nullptr);
    ~ToolDiffManager() override;

    const QString& text1() const { return m_text1; }
    void setText1(const QString& text);
    const QString& text2() const { return m_text2; }
    void setText2(const QString& text);
    plimsworth::Binding<QString> text1Binding();
    plimsworth::Binding<QString> text2Binding();

    const AttributedText& attr1() const { return m_attr1; }
    const AttributedText& attr2() const { return m_attr2; }
    // Why the last comparison written was stopped short ("The comparison ran longer than 60 s and
    // was stopped."); empty when it ran to its end.
    const QString& stopMessage() const { return m_stopMessage; }

    Mode mode() const { return m_mode; }
    // Entering the diff mode compares the texts.
    void setMode(Mode mode);
    Diff::CompareStyle compareStyle() const { return m_compareStyle; }
    // In the diff mode, a new style compares the texts.
    void setCompareStyle(Diff::CompareStyle style);
    Monaco::DiffStyle visualDiffStyle() const { return m_visualDiffStyle; }
    void setVisualDiffStyle(Monaco::DiffStyle style);

    // Replaces attr1 and attr2 with the comparison of the current texts in the current style.
    // The future finishes on the main thread once they are written (or the result was dropped
    // as overtaken).
    QFuture<void> compare();
    // How many comparisons were asked for (for tests: what triggers one).
    int comparisons() const { return m_comparisons; }
    // Whether the newest comparison is still to be written.
    bool isComparing() const { return m_comparing; }

signals:
    void text1Changed(const QString& text);
    void text2Changed(const QString& text);
    void comparedChanged();
    void comparingChanged(bool comparing);
    void modeChanged(Mode mode);
    void compareStyleChanged(Diff::CompareStyle style);
    void visualDiffStyleChanged(Monaco::DiffStyle style);

private:
    void setCompared(DiffService::Comparison comparison);
    void setComparing(bool comparing);

    QString m_workerScript;
    QString m_text1;
    QString m_text2;
    AttributedText m_attr1;
    AttributedText m_attr2;
    QString m_stopMessage;
    Mode m_mode = Mode::edit;
    Diff::CompareStyle m_compareStyle = Diff::CompareStyle::word;
    Monaco::DiffStyle m_visualDiffStyle = Monaco::DiffStyle::sideBySide;
    int m_comparisons = 0;
    bool m_comparing = false;
    // The worker's comparisons, and its own script context and service, made and used on the
    // worker only.
    struct Worker;
    std::shared_ptr<Worker> m_worker;
    // Declared last: destroyed first, so a comparison running is waited for while the rest lives.
    NewestOnlyWorker m_comparer;
};

} // namespace brindlet
