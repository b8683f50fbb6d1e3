#include "tools/framework/IncrementalTextFill.h"

#include "foundation/Scheduler.h"
#include "ui-kit/FoldedTextDocument.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace brindlet {

IncrementalTextFill::IncrementalTextFill(QPlainTextEdit* view)
    : QObject(view)
    , m_view(view)
{
}

void IncrementalTextFill::start(
    QString text, QList<QTextLayout::FormatRange> ranges, std::function<void()> done, std::vector<qsizetype> partBreaks)
{
    m_steps.cancel();
    QTextDocument* document = m_view->document();
    m_text = std::move(text);
    m_ranges = std::move(ranges);
    m_done = std::move(done);
    m_partBreaks = std::move(partBreaks);
    m_progress = {};
    m_chunkLength = chunkLength;
    m_progress.runsApart = areApart(m_ranges);
    if (!m_filling) {
        m_undo = document->isUndoRedoEnabled();
    }
    document->setUndoRedoEnabled(false);
    // A long text shown before makes way over several turns too, whatever comes after it:
    // clearing megabytes at once holds the window as long as filling them would. (A short text
    // into a pane that holds little still goes in at once.)
    m_emptying = document->characterCount() > threshold;
    if (!m_emptying) {
        const QScopedValueRollback<bool> editing(m_editing, true);
        document->clear();
    }
    if (m_text.size() < threshold && !m_emptying) {
        if (m_filling) {
            m_filling = false;
            m_view->setReadOnly(m_wasReadOnly);
        }
        insertUpTo(m_text.size());
        document->setUndoRedoEnabled(m_undo);
        if (m_done) {
            m_done();
        }
        return;
    }
    if (!m_filling) {
        m_wasReadOnly = m_view->isReadOnly();
        m_filling = true;
    }
    m_view->setReadOnly(true);
    // The first chunk on this turn, the rest a step per turn, each as many chunks as fit its time.
    if (fillNext()) {
        m_steps.start([this] {
            QElapsedTimer step;
            step.start();
            bool more = m_view && fillNext();
            for (int chunk = 1; more && !m_emptying && chunk < chunksPerTurn && step.elapsed() < stepMilliseconds;
                 ++chunk) {
                more = fillNext();
            }
            return more;
        });
    }
}

void IncrementalTextFill::setReadOnly(bool readOnly)
{
    if (m_filling) {
        m_wasReadOnly = readOnly;
    } else {
        m_view->setReadOnly(readOnly);
    }
}

bool IncrementalTextFill::fillNext()
{
    if (m_emptying) {
        m_emptying = !takeOutLastChunk();
        return true;
    }
    const qsizetype filled = m_progress.filled;
    qsizetype end = std::min(m_text.size(), filled + m_chunkLength);
    if (end < m_text.size()) {
        // After a line break in the chunk's last quarter (what lies before it is never searched),
        // else anywhere but inside a surrogate pair.
        const qsizetype reach = std::max<qsizetype>(1, (end - filled) / 4);
        const qsizetype lineEnd = QStringView(m_text).sliced(end - reach, reach).lastIndexOf(QLatin1Char('\n'));
        if (lineEnd >= 0) {
            end = end - reach + lineEnd + 1;
        } else if (m_text.at(end - 1).isHighSurrogate()) {
            --end;
        }
    }
    QElapsedTimer chunk;
    chunk.start();
    insertUpTo(end);
    m_chunkLength = nextChunkLength(m_chunkLength, chunk.nsecsElapsed());
    if (m_progress.filled < m_text.size()) {
        return true;
    }
    m_filling = false;
    m_view->setReadOnly(m_wasReadOnly);
    m_view->document()->setUndoRedoEnabled(m_undo);
    m_text.clear();
    m_ranges.clear();
    if (const std::function<void()> done = std::move(m_done)) {
        done();
    }
    return false;
}

qsizetype IncrementalTextFill::nextChunkLength(qsizetype length, qint64 nanoseconds)
{
    constexpr qint64 budget = stepMilliseconds * 1000 * 1000;
    if (nanoseconds > budget) {
        length /= 2;
    } else if (nanoseconds < budget / 4) {
        length *= 2;
    }
    return std::clamp(length, minChunkLength, chunkLength);
}

bool IncrementalTextFill::takeOutLastChunk()
{
    const QScopedValueRollback<bool> editing(m_editing, true);
    QTextDocument* document = m_view->document();
    const int end = document->characterCount() - 1;
    if (end <= removedPerTurn) {
        document->clear();
        return true;
    }
    QTextCursor cursor(document);
    cursor.setPosition(end - int(removedPerTurn));
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    return false;
}

void IncrementalTextFill::insertUpTo(qsizetype end)
{
    const QScopedValueRollback<bool> editing(m_editing, true);
    const bool first = m_progress.filled == 0;
    if (first) {
        reserveForText();
    }
    insertUpTo(*m_view->document(), m_text, m_ranges, m_partBreaks, m_progress, end);
    if (first) {
        // The pane's caret sat at the end of the empty document and moved with the insertion.
        m_view->setTextCursor(QTextCursor(m_view->document()));
    }
}

void IncrementalTextFill::reserveForText()
{
    // The document's own buffer grows by doubling, which it alone decides; the pane's folding
    // takes its room at once.
    if (auto* folded
        = m_view->document()->findChild<plimsworth::FoldedTextDocument*>(QString(), Qt::FindDirectChildrenOnly)) {
        folded->reserve(m_text.size(), qsizetype(m_partBreaks.size()));
    }
}

void IncrementalTextFill::insertUpTo(QTextDocument& document, const QString& text,
    const QList<QTextLayout::FormatRange>& ranges, const std::vector<qsizetype>& partBreaks, Progress& progress,
    qsizetype end)
{
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    if (progress.runsApart) {
        insertInRuns(cursor, text, ranges, partBreaks, progress, end);
    } else {
        insertThenRuns(cursor, text, ranges, partBreaks, progress, end);
    }
    cursor.endEditBlock();
    progress.filled = end;
}

namespace {

bool isRunOf(const QTextLayout::FormatRange& range, const QString& text)
{
    return range.length > 0 && range.start >= 0 && qsizetype(range.start) + range.length <= text.size();
}

} // namespace

bool IncrementalTextFill::areApart(const QList<QTextLayout::FormatRange>& ranges)
{
    qsizetype end = 0;
    for (const QTextLayout::FormatRange& range : ranges) {
        if (range.length <= 0 || range.start < 0) {
            continue;
        }
        if (range.start < end) {
            return false;
        }
        end = qsizetype(range.start) + range.length;
    }
    return true;
}

void IncrementalTextFill::insertInRuns(QTextCursor& cursor, const QString& text,
    const QList<QTextLayout::FormatRange>& ranges, const std::vector<qsizetype>& partBreaks, Progress& progress,
    qsizetype end)
{
    // Each piece between a run's ends and the part breaks goes in with its run's format, or plain.
    qsizetype at = progress.filled;
    while (at < end) {
        while (progress.nextRange < ranges.size()
            && (!isRunOf(ranges.at(progress.nextRange), text)
                || qsizetype(ranges.at(progress.nextRange).start) + ranges.at(progress.nextRange).length <= at)) {
            ++progress.nextRange;
        }
        const QTextLayout::FormatRange* run
            = progress.nextRange < ranges.size() ? &ranges.at(progress.nextRange) : nullptr;
        const bool inRun = run != nullptr && run->start <= at;
        qsizetype to = end;
        if (run != nullptr) {
            to = std::min<qsizetype>(to, inRun ? qsizetype(run->start) + run->length : run->start);
        }
        const bool atBreak = progress.nextPartBreak < partBreaks.size();
        if (atBreak) {
            to = std::min(to, partBreaks[progress.nextPartBreak]);
        }
        if (to > at) {
            cursor.insertText(
                QStringView(text).sliced(at, to - at).toString(), inRun ? run->format : QTextCharFormat());
            at = to;
        }
        if (atBreak && at < end && partBreaks[progress.nextPartBreak] == at) {
            cursor.insertText(QStringLiteral("\n"), plimsworth::FoldedTextDocument::partBreakFormat());
            ++progress.nextPartBreak;
            ++at;
        }
    }
}

void IncrementalTextFill::insertThenRuns(QTextCursor& cursor, const QString& text,
    const QList<QTextLayout::FormatRange>& ranges, const std::vector<qsizetype>& partBreaks, Progress& progress,
    qsizetype end)
{
    // The text in plain format, each part break marked as one.
    qsizetype from = progress.filled;
    for (; progress.nextPartBreak < partBreaks.size() && partBreaks[progress.nextPartBreak] < end;
         ++progress.nextPartBreak) {
        const qsizetype partBreak = partBreaks[progress.nextPartBreak];
        cursor.insertText(QStringView(text).sliced(from, partBreak - from).toString(), QTextCharFormat());
        cursor.insertText(QStringLiteral("\n"), plimsworth::FoldedTextDocument::partBreakFormat());
        from = partBreak + 1;
    }
    cursor.insertText(QStringView(text).sliced(from, end - from).toString(), QTextCharFormat());
    // The runs that start in what is in now, each up to where the text is in; one cut by the
    // end is finished in the next step.
    while (progress.nextRange < ranges.size()) {
        const QTextLayout::FormatRange& range = ranges.at(progress.nextRange);
        const qsizetype start = std::max<qsizetype>(range.start, progress.filled);
        const qsizetype to = std::min<qsizetype>(qsizetype(range.start) + range.length, end);
        if (range.length <= 0 || range.start < 0 || qsizetype(range.start) + range.length > text.size()) {
            ++progress.nextRange;
            continue;
        }
        if (start >= end) {
            break;
        }
        cursor.setPosition(int(start));
        cursor.setPosition(int(to), QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(range.format);
        if (qsizetype(range.start) + range.length > end) {
            break;
        }
        ++progress.nextRange;
    }
}

} // namespace brindlet
