#pragma once

#include "foundation/MainQueueSteps.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTextLayout>

#include <functional>
#include <vector>

class QPlainTextEdit;
class QTextCursor;
class QTextDocument;

namespace brindlet {

// Fills a text pane with a text (and runs of formats over it), a long one over several turns of
// the main queue, so that the window keeps running while a pane takes megabytes: text goes in by
// chunks of at most chunkLength units, cut after a line break where one is near (looked for in the
// chunk's last quarter only), the first on the turn the fill starts, then on each turn as many as
// fit in stepMilliseconds, at most chunksPerTurn (a turn has work of its own besides, a paint of
// the pane: fewer, fuller turns fill sooner); a chunk that took longer than stepMilliseconds makes
// the next ones shorter, down to minChunkLength (nextChunkLength()). A long text shown before is
// first taken out from its end, removedPerTurn units a turn, whatever text follows it. A text
// shorter than threshold into a pane holding less than threshold goes in at once. The pane's
// FoldedTextDocument, when it has one, is given room for the whole text before the first chunk, so
// that no chunk copies what went in before it: each costs the main thread work in proportion to
// the chunk alone. The document's undo stack is left out of it; the pane is read-only while it
// fills. start() again replaces a fill under way. The steps take their turns with all other work
// done a step per turn (MainQueueSteps).
class IncrementalTextFill : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype threshold = 256 * 1024;
    static constexpr qsizetype chunkLength = 64 * 1024;
    static constexpr qsizetype removedPerTurn = 256 * 1024;
    static constexpr int chunksPerTurn = 4;
    static constexpr qint64 stepMilliseconds = 12;
    static constexpr qsizetype minChunkLength = 4 * 1024;

    // The length of the chunk after one of `length` units that took `nanoseconds`: half of it
    // when it took longer than stepMilliseconds, twice it when it took less than a quarter of
    // that, between minChunkLength and chunkLength.
    static qsizetype nextChunkLength(qsizetype length, qint64 nanoseconds);

    explicit IncrementalTextFill(QPlainTextEdit* view);

    // `text` has "\n" line breaks; `ranges` are in its units, in ascending order of start.
    // `done` runs once the whole text is in (at once when it goes in at once). The line breaks at
    // `partBreaks` (ascending) go in marked as breaks between parts of a line
    // (plimsworth::FoldedTextDocument::partBreakFormat()).
    void start(QString text, QList<QTextLayout::FormatRange> ranges, std::function<void()> done = {},
        std::vector<qsizetype> partBreaks = {});
    bool isFilling() const { return m_filling; }
    // Whether the document is being changed by the fill at this moment (its edits are not the
    // user's, also those of a short text that goes in at once).
    bool isEditing() const { return m_editing; }
    // Makes the pane read-only or not, once a fill under way is done (at once otherwise).
    void setReadOnly(bool readOnly);

private:
    // One step of the fill; true while more are to come.
    bool fillNext();
    // Takes the last removedPerTurn units out of the document; true once it is empty.
    bool takeOutLastChunk();
    void insertUpTo(qsizetype end);
    // Room in the pane's folding for the whole text, before its first chunk goes in.
    void reserveForText();
    // How far a text is in: its units, its runs begun, its part breaks.
    struct Progress {
        qsizetype filled = 0;
        qsizetype nextRange = 0;
        size_t nextPartBreak = 0;
        bool runsApart = false;
    };
    // Whether each run ends before the next begins (a comparison's): then the text goes in by pieces
    // in their formats (insertInRuns), else in plain with the runs merged over it (insertThenRuns).
    static bool areApart(const QList<QTextLayout::FormatRange>& ranges);
    static void insertInRuns(QTextCursor& cursor, const QString& text, const QList<QTextLayout::FormatRange>& ranges,
        const std::vector<qsizetype>& partBreaks, Progress& progress, qsizetype end);
    static void insertThenRuns(QTextCursor& cursor, const QString& text, const QList<QTextLayout::FormatRange>& ranges,
        const std::vector<qsizetype>& partBreaks, Progress& progress, qsizetype end);
    // Appends the text up to `end` at the document's end, with the runs that start before it.
    static void insertUpTo(QTextDocument& document, const QString& text, const QList<QTextLayout::FormatRange>& ranges,
        const std::vector<qsizetype>& partBreaks, Progress& progress, qsizetype end);

    QPointer<QPlainTextEdit> m_view;
    QString m_text;
    QList<QTextLayout::FormatRange> m_ranges;
    std::vector<qsizetype> m_partBreaks;
    std::function<void()> m_done;
    Progress m_progress;
    qsizetype m_chunkLength = chunkLength;
    plimsworth::MainQueueSteps m_steps;
    bool m_filling = false;
    bool m_emptying = false;
    bool m_wasReadOnly = false;
    bool m_undo = true;
    bool m_editing = false;
};

} // namespace brindlet
