/*
 * Keeps typed edits as a list of steps with a cursor, m_done: steps before it are applied, steps
 * from it on are undone. between() derives an edit from two texts, record() stores it or merges it
 * into the last step, and undo() and redo() move the cursor and return the step. The caller
 * changes the text itself.
 */
#include "tools/framework/TypingHistory.h"

#include <algorithm>

namespace brindlet {

TypingHistory::Edit TypingHistory::between(const QString& before, const QString& after)
{
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype start = 0;
    while (start < shorter && before.at(start) == after.at(start)) {
        ++start;
    }
    qsizetype end = 0; // units equal at both ends, not overlapping the start
    // The bound keeps the two ends apart. For "aa" to "aaa", start is 2 and end stays 0, giving
    // "a" added at 2; unbounded, the removed length would be negative.
    while (end < shorter - start && before.at(before.size() - 1 - end) == after.at(after.size() - 1 - end)) {
        ++end;
    }
    return { start, before.sliced(start, before.size() - start - end),
        after.sliced(start, after.size() - start - end) };
}

void TypingHistory::record(const Edit& edit)
{
    if (edit.removed.isEmpty() && edit.added.isEmpty()) {
        return;
    }
    // Dropping the undone steps first also makes the last element the latest applied step, which
    // join() relies on.
    m_steps.resize(m_done);
    if (m_open && join(edit)) {
        return;
    }
    m_steps.append(edit);
    m_done = m_steps.size();
    m_open = true;
}

bool TypingHistory::join(const Edit& edit)
{
    if (m_steps.isEmpty()) {
        return false;
    }
    Edit& last = m_steps.last();
    // One more key typed after the last insertion.
    if (edit.removed.isEmpty() && edit.added.size() == 1 && !last.added.isEmpty()
        && edit.position == last.position + last.added.size()) {
        // `removed` stays as it was: "x" replaced by "a", then "b" typed, is one step from "x" to
        // "ab".
        last.added += edit.added;
        return true;
    }
    if (!edit.added.isEmpty() || edit.removed.size() != 1 || !last.added.isEmpty()) {
        return false;
    }
    // Backspace before the last deletion.
    if (edit.position + 1 == last.position) {
        // In "abc", Backspace removes "c" at 2, then "b" at 1; the step becomes "bc" removed at 1.
        last.position = edit.position;
        last.removed.prepend(edit.removed);
        return true;
    }
    // Delete after it.
    if (edit.position == last.position) {
        // The position stays: Delete twice at the start of "abc" gives "ab" removed at 0.
        last.removed += edit.removed;
        return true;
    }
    return false;
}

void TypingHistory::clear()
{
    m_steps.clear();
    m_done = 0;
    m_open = false;
}

std::optional<TypingHistory::Edit> TypingHistory::undo()
{
    if (!canUndo()) {
        return std::nullopt;
    }
    m_open = false;
    // With three steps applied, this returns index 2 and leaves m_done at 2, so redo() returns
    // that same step.
    return m_steps.at(--m_done);
}

std::optional<TypingHistory::Edit> TypingHistory::redo()
{
    if (!canRedo()) {
        return std::nullopt;
    }
    m_open = false;
    return m_steps.at(m_done++);
}

} // namespace brindlet
