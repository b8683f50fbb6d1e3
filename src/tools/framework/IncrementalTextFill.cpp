#include "tools/framework/IncrementalTextFill.h"

#include "foundation/Scheduler.h"
#include "ui-kit/FoldedTextDocument.h"

#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <deque>

namespace brindlet {

IncrementalTextFill::IncrementalTextFill(QPlainTextEdit* view)
    : QObject(view)
    , m_view(view)
{
}

void IncrementalTextFill::start(
    QString text, QList<QTextLayout::FormatRange> ranges, std::function<void()> done, std::vector<qsizetype> partBreaks)
{
    const std::uint64_t generation = ++m_generation;
    QTextDocument* document = m_view->document();
    m_text = std::move(text);
    m_ranges = std::move(ranges);
    m_done = std::move(done);
    m_partBreaks = std::move(partBreaks);
    m_filled = 0;
    m_nextRange = 0;
    m_nextPartBreak = 0;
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
    fillNext(generation);
}

void IncrementalTextFill::setReadOnly(bool readOnly)
{
    if (m_filling) {
        m_wasReadOnly = readOnly;
    } else {
        m_view->setReadOnly(readOnly);
    }
}

void IncrementalTextFill::fillNext(std::uint64_t generation)
{
    if (!m_view || generation != m_generation) {
        return;
    }
    if (m_emptying) {
        m_emptying = !takeOutLastChunk();
        scheduleNext(generation);
        return;
    }
    qsizetype end = std::min(m_text.size(), m_filled + chunkLength);
    if (end < m_text.size()) {
        // After a line break near the end of the chunk, else anywhere but inside a surrogate pair.
        const qsizetype lineEnd = m_text.lastIndexOf(QLatin1Char('\n'), end - 1);
        if (lineEnd >= m_filled && end - lineEnd < chunkLength / 4) {
            end = lineEnd + 1;
        } else if (m_text.at(end - 1).isHighSurrogate()) {
            --end;
        }
    }
    insertUpTo(end);
    if (m_filled < m_text.size()) {
        scheduleNext(generation);
        return;
    }
    m_filling = false;
    m_view->setReadOnly(m_wasReadOnly);
    m_view->document()->setUndoRedoEnabled(m_undo);
    m_text.clear();
    m_ranges.clear();
    if (const std::function<void()> done = std::move(m_done)) {
        done();
    }
}

namespace {

// The next steps of the fills under way, in the order they take their turns.
struct Step {
    QPointer<IncrementalTextFill> fill;
    std::uint64_t generation;
};
std::deque<Step>& waitingSteps()
{
    static std::deque<Step> steps;
    return steps;
}
bool turnPosted = false;

} // namespace

void IncrementalTextFill::scheduleNext(std::uint64_t generation)
{
    // Fills take turns: one step of one fill per turn of the main queue, so that two panes
    // filling at once never put two steps' work on one turn.
    waitingSteps().push_back(Step { this, generation });
    postTurn();
}

void IncrementalTextFill::postTurn()
{
    if (turnPosted) {
        return;
    }
    turnPosted = true;
    plimsworth::runOnMainQueue([] {
        turnPosted = false;
        std::deque<Step>& steps = waitingSteps();
        while (!steps.empty()) {
            const Step step = steps.front();
            steps.pop_front();
            if (step.fill && step.generation == step.fill->m_generation) {
                step.fill->fillNext(step.generation);
                break;
            }
        }
        if (!steps.empty()) {
            postTurn();
        }
    });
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
    QTextCursor cursor(m_view->document());
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    // The text in plain format, each part break marked as one.
    qsizetype from = m_filled;
    for (; m_nextPartBreak < m_partBreaks.size() && m_partBreaks[m_nextPartBreak] < end; ++m_nextPartBreak) {
        const qsizetype partBreak = m_partBreaks[m_nextPartBreak];
        cursor.insertText(QStringView(m_text).sliced(from, partBreak - from).toString(), QTextCharFormat());
        cursor.insertText(QStringLiteral("\n"), plimsworth::FoldedTextDocument::partBreakFormat());
        from = partBreak + 1;
    }
    cursor.insertText(QStringView(m_text).sliced(from, end - from).toString(), QTextCharFormat());
    // The runs that start in what is in now, each up to where the text is in; one cut by the
    // end is finished in the next turn.
    while (m_nextRange < m_ranges.size()) {
        QTextLayout::FormatRange& range = m_ranges[m_nextRange];
        const qsizetype from = std::max<qsizetype>(range.start, m_filled);
        const qsizetype to = std::min<qsizetype>(qsizetype(range.start) + range.length, end);
        if (range.length <= 0 || range.start < 0 || qsizetype(range.start) + range.length > m_text.size()) {
            ++m_nextRange;
            continue;
        }
        if (from >= end) {
            break;
        }
        cursor.setPosition(int(from));
        cursor.setPosition(int(to), QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(range.format);
        if (qsizetype(range.start) + range.length > end) {
            break;
        }
        ++m_nextRange;
    }
    cursor.endEditBlock();
    if (m_filled == 0) {
        // The pane's caret sat at the end of the empty document and moved with the insertion.
        m_view->setTextCursor(QTextCursor(m_view->document()));
    }
    m_filled = end;
}

} // namespace brindlet
