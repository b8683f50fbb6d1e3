#include "tools/framework/AttributedTextView.h"

#include "foundation/FutureHelpers.h"
#include "tools/framework/BackgroundRelease.h"
#include "tools/framework/IncrementalTextFill.h"
#include "ui-kit/FoldedTextDocument.h"
#include "ui-kit/FoldedTextEdit.h"
#include "ui-kit/TextStyle.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>
#include <QThreadPool>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace brindlet {

AttributedText AttributedText::normalized() const
{
    QTextDocument document;
    fill(document);
    return from(document);
}

namespace {

// The characters of a document with "\n" line breaks.
QString plainString(const QTextDocument& document)
{
    QString raw = document.toRawText();
    raw.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    // The document always ends with a block separator that is not part of the text.
    raw.truncate(std::max<qsizetype>(0, document.characterCount() - 1));
    return raw;
}

// The text with "\n" line breaks, as a document holds it (not copied when it has no "\r").
AttributedText unixOf(const AttributedText& text)
{
    return text.string.contains(QLatin1Char('\r')) ? text.withLineBreaks(plimsworth::LineBreak::lf) : text;
}

} // namespace

AttributedText AttributedText::from(const QTextDocument& document)
{
    AttributedText text;
    text.string = plainString(document);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || fragment.charFormat().properties().isEmpty()) {
                continue;
            }
            QTextLayout::FormatRange range;
            range.start = fragment.position();
            range.length = fragment.length();
            range.format = fragment.charFormat();
            if (!text.ranges.isEmpty() && text.ranges.last().format == range.format
                && text.ranges.last().start + text.ranges.last().length == range.start) {
                text.ranges.last().length += range.length;
            } else {
                text.ranges.append(range);
            }
        }
    }
    return text;
}

AttributedText AttributedText::withLineBreaks(plimsworth::LineBreak lineBreak) const
{
    std::vector<qsizetype> offsets;
    AttributedText text { plimsworth::withLineBreaks(string, lineBreak, &offsets), {} };
    for (QTextLayout::FormatRange range : ranges) {
        if (range.length <= 0 || range.start < 0 || range.start + range.length > string.size()) {
            continue;
        }
        const qsizetype start = offsets[std::size_t(range.start)];
        range.length = int(offsets[std::size_t(range.start + range.length)] - start);
        range.start = int(start);
        text.ranges.append(range);
    }
    return text;
}

void AttributedText::fill(QTextDocument& document) const
{
    const AttributedText unix = withLineBreaks(plimsworth::LineBreak::lf);
    document.clear();
    // One change from an empty document: a text view then lays a large text out lazily, instead
    // of laying it all out again for the runs.
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    cursor.insertText(unix.string);
    unix.applyRanges(document);
    cursor.endEditBlock();
}

void AttributedText::applyRanges(QTextDocument& document) const
{
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (const QTextLayout::FormatRange& range : ranges) {
        if (range.length <= 0 || range.start < 0 || range.start + range.length > string.size()) {
            continue;
        }
        cursor.setPosition(range.start);
        cursor.setPosition(range.start + range.length, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(range.format);
    }
    cursor.endEditBlock();
}

void AttributedText::restyle(QTextDocument& document) const
{
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.setCharFormat(QTextCharFormat());
    cursor.endEditBlock();
    applyRanges(document);
}

AttributedTextView::AttributedTextView(
    plimsworth::Binding<AttributedText> attributedText, bool isEditable, QWidget* parent)
    : QWidget(parent)
    , m_attributedText(std::move(attributedText))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_textView = new plimsworth::FoldedTextEdit(this);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(plimsworth::font(plimsworth::TextStyle::body).pointSizeF());
    m_textView->setFont(font);
    m_textView->setFrameShape(QFrame::NoFrame);
    m_textView->viewport()->setAutoFillBackground(false);
    m_textView->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    m_textView->setReadOnly(!isEditable);
    m_textView->document()->setDocumentMargin(6);
    layout->addWidget(m_textView);
    // The document keeps no history of its own: restyling would fill it (TypingHistory instead).
    m_textView->document()->setUndoRedoEnabled(false);
    m_textView->installEventFilter(this);
    m_textView->viewport()->installEventFilter(this); // the mouse's context menu comes there
    m_fill = new IncrementalTextFill(m_textView);
    connect(
        &m_textView->folded(), &plimsworth::FoldedTextDocument::textEdited, this, &AttributedTextView::textWasEdited);
    connect(m_textView, &QPlainTextEdit::textChanged, this, &AttributedTextView::textDidChange);
    reload();
}

void AttributedTextView::reload()
{
    // A step of its own: panes reloaded together take the value in on turns of their own.
    m_steps.start([this] {
        showValue(m_attributedText.get());
        return false; // the value's own steps, if it needs more, are started anew
    });
}

void AttributedTextView::showValue(const AttributedText& bound)
{
    // What is shown, on its way in (filled or put on in slices), or typed already: nothing to do,
    // the selection stays.
    if (bound == m_shown) {
        return;
    }
    m_steps.cancel(); // slices of an older value stop
    const AttributedText unix = unixOf(bound);
    // The same characters as the value shown: its runs come off and the new ones go on, a slice
    // per turn, and nothing else changes (the caret, the selection and the scroll position stay).
    // The lists of runs are shared, not copied: a million of them take this turn no longer.
    if (!isFilling() && m_shown.string == bound.string) {
        auto restyling = std::make_shared<Restyling>();
        restyling->string = unix.string;
        // Slices of an older value cut short may have left any mix of its runs and those before
        // it: then every run comes off.
        if (m_slicing || m_runsMixed) {
            restyling->off.append({ 0, int(unix.string.size()), QTextCharFormat() });
        } else {
            restyling->off = m_runs;
        }
        restyling->on = unix.ranges;
        setRuns(unix.ranges);
        m_runsMixed = false;
        BackgroundRelease::release(std::exchange(m_shown, bound));
        if (restyleSlice(*restyling, 0) < restyling->off.size() + restyling->on.size()) {
            startSlices(std::move(restyling));
        } else {
            BackgroundRelease::release(std::move(restyling));
        }
        return;
    }
    // Other characters: filled (over several turns when long), keeping the caret, the selection
    // and the scroll position where they still fit.
    m_lineBreak = plimsworth::dominantLineBreak(bound.string).value_or(plimsworth::LineBreak::lf);
    BackgroundRelease::release(std::exchange(m_shown, bound));
    m_slicing = false;
    m_history.clear();
    setRuns(unix.ranges);
    m_runsMixed = false;
    const QTextCursor before = m_textView->textCursor();
    const int scrolled = m_textView->verticalScrollBar()->value();
    const auto restore = [view = m_textView, anchor = before.anchor(), position = before.position(), scrolled] {
        QTextCursor after(view->document());
        const int end = view->document()->characterCount() - 1;
        after.setPosition(std::min(anchor, end));
        after.setPosition(std::min(position, end), QTextCursor::KeepAnchor);
        view->setTextCursor(after);
        view->verticalScrollBar()->setValue(scrolled);
    };
    // The document keeps showing what it holds, folded as it is, until the new text is in.
    const plimsworth::LongLineFolding coming(unix.string);
    // A long run without a place to break is cut anywhere, not searched for a word boundary.
    m_textView->setWordWrapMode(
        coming.isFolded() ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
    QList<QTextLayout::FormatRange> ranges;
    for (const QTextLayout::FormatRange& range : unix.ranges) {
        if (range.length > 0 && range.start >= 0 && range.start + range.length <= unix.string.size()) {
            appendShown(ranges, range, coming);
        }
    }
    std::sort(ranges.begin(), ranges.end(),
        [](const QTextLayout::FormatRange& a, const QTextLayout::FormatRange& b) { return a.start < b.start; });
    m_fill->start(coming.shown(), std::move(ranges), restore, coming.breaks());
}

namespace {

// A value the steps of a pane hold, let go of off the main thread when they end or are dropped.
template <typename T> struct HeldAside {
    explicit HeldAside(T held)
        : value(std::move(held))
    {
    }
    HeldAside(const HeldAside&) = delete;
    HeldAside& operator=(const HeldAside&) = delete;
    ~HeldAside() { BackgroundRelease::release(std::move(value)); }
    T value;
};

} // namespace

const plimsworth::LongLineFolding& AttributedTextView::folding() const
{
    return m_textView->folded().folding();
}

bool AttributedTextView::isFilling() const
{
    return m_fill->isFilling();
}

AttributedText AttributedTextView::shownText() const
{
    return { folding().text(), textRanges() };
}

void AttributedTextView::startSlices(std::shared_ptr<const Restyling> restyling)
{
    m_slicing = true;
    m_steps.start([this, held = std::make_shared<HeldAside<std::shared_ptr<const Restyling>>>(std::move(restyling)),
                      from = qsizetype(runsPerTurn)]() mutable {
        from = restyleSlice(*held->value, from);
        return m_slicing;
    });
}

qsizetype AttributedTextView::restyleSlice(const Restyling& restyling, qsizetype from)
{
    const qsizetype steps = restyling.off.size() + restyling.on.size();
    const qsizetype end = std::min(steps, from + runsPerTurn);
    m_applying = true;
    QTextCursor cursor(m_textView->document());
    cursor.beginEditBlock();
    QList<QTextLayout::FormatRange> shown;
    for (qsizetype i = from; i < end; ++i) {
        const bool off = i < restyling.off.size();
        const QTextLayout::FormatRange& range = off ? restyling.off.at(i) : restyling.on.at(i - restyling.off.size());
        if (range.length <= 0 || range.start < 0 || range.start + range.length > restyling.string.size()) {
            continue;
        }
        // An empty format takes a run off.
        const QTextCharFormat format = off ? QTextCharFormat() : range.format;
        shown.clear();
        appendShown(shown, range, folding());
        for (const QTextLayout::FormatRange& piece : std::as_const(shown)) {
            cursor.setPosition(piece.start);
            cursor.setPosition(piece.start + piece.length, QTextCursor::KeepAnchor);
            if (format.properties().isEmpty()) {
                cursor.setCharFormat(format);
            } else {
                cursor.mergeCharFormat(format);
            }
        }
    }
    cursor.endEditBlock();
    m_applying = false;
    m_slicing = end < steps;
    return end;
}

void AttributedTextView::textDidChange()
{
    if (m_applying || m_fill->isFilling() || m_fill->isEditing()) {
        return;
    }
    // The user's edit: whatever was being put on no longer fits the characters; slices stopped
    // half way leave the document a mix of runs, which the next runs put on take off whole.
    m_steps.cancel();
    m_runsMixed = m_runsMixed || m_slicing;
    m_slicing = false;
    // The text and the runs moved with the edit (textWasEdited), not read back from the whole
    // document: a key costs as little in megabytes as in a line. The document knows only "\n":
    // the text's own line break goes back in.
    const AttributedText typed { folding().text(), m_runs };
    m_shown = m_lineBreak == plimsworth::LineBreak::lf ? typed : typed.withLineBreaks(m_lineBreak);
    m_attributedText.set(m_shown);
}

namespace {

// Whether `look` has every property of `format`, as `format` has it.
bool hasLook(const QTextCharFormat& look, const QTextCharFormat& format)
{
    const QMap<int, QVariant> properties = format.properties();
    for (auto it = properties.begin(); it != properties.end(); ++it) {
        if (look.property(it.key()) != it.value()) {
            return false;
        }
    }
    return !properties.isEmpty();
}

// Moves `runs` with an edit of their text, in place: `removed` units at `position` gave way to
// `added` units, which the document shows in `look`. What the edit took of a run goes; what it put
// in where a run goes on, or where one ends or begins in that look, becomes part of it (as a
// document gives typing the look of the characters around it). Only positions change, and the runs
// the edit empties go: no format is copied.
void moveRuns(QList<QTextLayout::FormatRange>& runs, qsizetype position, qsizetype removed, qsizetype added,
    const QTextCharFormat& look)
{
    const qsizetype removedEnd = position + removed;
    const auto afterRemoval = [&](qsizetype at) { return at <= position ? at : std::max(position, at - removed); };
    QTextLayout::FormatRange* kept = runs.data();
    for (QTextLayout::FormatRange& run : runs) {
        if (run.start + run.length < position) {
            // Wholly before the edit.
        } else if (run.start > removedEnd) {
            run.start += int(added - removed); // wholly after it
        } else {
            qsizetype start = afterRemoval(run.start);
            qsizetype end = afterRemoval(run.start + run.length);
            if (added > 0) {
                const bool spans = start < position && end > position;
                const bool joins = (end == position || start == position) && hasLook(look, run.format);
                if (spans || joins) {
                    end += added;
                } else if (start >= position) {
                    start += added;
                    end += added;
                }
            }
            if (end <= start) {
                continue;
            }
            run.start = int(start);
            run.length = int(end - start);
        }
        if (kept != &run) {
            *kept = std::move(run);
        }
        ++kept;
    }
    runs.resize(kept - runs.data());
}

} // namespace

void AttributedTextView::textWasEdited(const plimsworth::FoldedTextDocument::TextEdit& edit)
{
    if (m_applying || m_fill->isFilling() || m_fill->isEditing()) {
        return;
    }
    const QTextCharFormat look = edit.added > 0 ? lookOfAdded(edit) : QTextCharFormat();
    // The runs are shared with the value written back before: moved in a copy of them, made ready
    // on a background thread when there are many (the copy of a million formats takes its time).
    QList<QTextLayout::FormatRange> runs = m_spareRunsFit ? std::exchange(m_spareRuns, {}) : m_runs;
    moveRuns(runs, edit.position, edit.removed.size(), edit.added, look);
    setRuns(std::move(runs));
    if (!m_replaying) {
        m_history.record({ edit.position, edit.removed, folding().text().mid(edit.position, edit.added) });
    }
}

void AttributedTextView::setRuns(QList<QTextLayout::FormatRange> runs)
{
    m_runs = std::move(runs);
    ++m_runsVersion;
    m_spareRunsFit = false;
    if (!m_spareRuns.isEmpty()) {
        BackgroundRelease::release(std::exchange(m_spareRuns, {}));
    }
    prepareSpareRuns();
}

void AttributedTextView::prepareSpareRuns()
{
    // Many runs that typing moves are copied, for the next key, on a background thread.
    if (m_preparingSpareRuns || m_spareRunsFit || m_runs.size() < spareRunsFrom || m_textView->isReadOnly()) {
        return;
    }
    m_preparingSpareRuns = true;
    plimsworth::runThenOnLaterTurn(
        QThreadPool::globalInstance(), this,
        [runs = m_runs]() mutable {
            QList<QTextLayout::FormatRange> copy(runs.constBegin(), runs.constEnd());
            runs = {};
            return copy;
        },
        [this, version = m_runsVersion](QList<QTextLayout::FormatRange> copy) {
            m_preparingSpareRuns = false;
            if (version != m_runsVersion) {
                BackgroundRelease::release(std::move(copy));
                prepareSpareRuns();
                return;
            }
            m_spareRuns = std::move(copy);
            m_spareRunsFit = true;
        });
}

QTextCharFormat AttributedTextView::lookOfAdded(const plimsworth::FoldedTextDocument::TextEdit& edit) const
{
    // The first character put in that is not a line break; all line breaks: the first one's
    // (a block's own format is that of the break before it).
    const QTextDocument& document = *m_textView->document();
    const qsizetype end = edit.documentPosition + edit.documentLength;
    QTextCharFormat look;
    bool found = false;
    for (QTextBlock block = document.findBlock(int(edit.documentPosition)); block.isValid() && !found;
         block = block.next()) {
        if (block.position() >= end) {
            break;
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.position() + fragment.length() > edit.documentPosition && fragment.position() < end) {
                look = fragment.charFormat();
                found = true;
                break;
            }
        }
    }
    if (!found) {
        look = document.findBlock(int(edit.documentPosition)).next().charFormat();
    }
    for (const int property : plimsworth::FoldedTextDocument::partBreakFormat().properties().keys()) {
        look.clearProperty(property);
    }
    return look;
}

QList<QTextLayout::FormatRange> AttributedTextView::textRanges() const
{
    const QList<int> marks = plimsworth::FoldedTextDocument::partBreakFormat().properties().keys();
    QList<QTextLayout::FormatRange> ranges;
    for (QTextLayout::FormatRange range : AttributedText::from(*m_textView->document()).ranges) {
        const qsizetype start = folding().textPosition(range.start);
        const qsizetype end = folding().textPosition(range.start + range.length);
        // Text typed just after a break may carry the break's mark: it is no run of the text.
        for (const int property : marks) {
            range.format.clearProperty(property);
        }
        if (end <= start || range.format.properties().isEmpty()) {
            continue; // a part's break
        }
        range.start = int(start);
        range.length = int(end - start);
        if (!ranges.isEmpty() && ranges.last().format == range.format
            && ranges.last().start + ranges.last().length == range.start) {
            ranges.last().length += range.length;
        } else {
            ranges.append(range);
        }
    }
    return ranges;
}

void AttributedTextView::appendShown(QList<QTextLayout::FormatRange>& shown, const QTextLayout::FormatRange& range,
    const plimsworth::LongLineFolding& folding)
{
    // The run as `folding` shows it, in pieces between the parts' breaks, which keep their mark.
    qsizetype start = folding.shownPosition(range.start);
    const qsizetype end = folding.shownPosition(range.start + range.length);
    const std::vector<qsizetype>& breaks = folding.breaks();
    for (auto it = std::lower_bound(breaks.begin(), breaks.end(), start); it != breaks.end() && *it < end; ++it) {
        if (*it > start) {
            shown.append({ int(start), int(*it - start), range.format });
        }
        start = *it + 1;
    }
    if (end > start) {
        shown.append({ int(start), int(end - start), range.format });
    }
}

bool AttributedTextView::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched != m_textView && watched != m_textView->viewport()) || m_textView->isReadOnly()) {
        return QWidget::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool undo = key->matches(QKeySequence::Undo);
        const bool redo = key->matches(QKeySequence::Redo);
        if (!undo && !redo) {
            break;
        }
        // The pane takes the keys before any shortcut of the window, and answers them itself.
        event->accept();
        if (event->type() == QEvent::KeyPress) {
            undo ? undoTyping() : redoTyping();
        }
        return true;
    }
    case QEvent::ContextMenu:
        showContextMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void AttributedTextView::undoTyping()
{
    if (const std::optional<TypingHistory::Edit> step = m_history.undo()) {
        replace(step->position, step->added.size(), step->removed);
    }
}

void AttributedTextView::redoTyping()
{
    if (const std::optional<TypingHistory::Edit> step = m_history.redo()) {
        replace(step->position, step->removed.size(), step->added);
    }
}

void AttributedTextView::replace(qsizetype position, qsizetype length, const QString& with)
{
    if (m_fill->isFilling() || position + length > folding().text().size()) {
        return;
    }
    // Where the text is cut into parts, the edit goes after the break, which stays.
    const plimsworth::LongLineFolding& shown = folding();
    qsizetype start = shown.shownPosition(position);
    if (std::binary_search(shown.breaks().begin(), shown.breaks().end(), start)) {
        ++start;
    }
    const qsizetype end = std::max(start, shown.shownPosition(position + length));
    QTextCursor cursor(m_textView->document());
    cursor.setPosition(int(start));
    cursor.setPosition(int(end), QTextCursor::KeepAnchor);
    m_replaying = true;
    cursor.beginEditBlock();
    // An edit of the user's: it reaches the binding. Its line breaks are the text's own.
    plimsworth::FoldedTextDocument::insert(cursor, with);
    cursor.endEditBlock();
    m_replaying = false;
    m_textView->setTextCursor(cursor);
    m_textView->ensureCursorVisible();
}

void AttributedTextView::showContextMenu(const QPoint& position)
{
    QMenu* menu = m_textView->createStandardContextMenu(m_textView->viewport()->mapFromGlobal(position));
    for (QAction* action : menu->actions()) {
        const bool undo = action->objectName() == QLatin1String("edit-undo");
        if (undo || action->objectName() == QLatin1String("edit-redo")) {
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            action->setEnabled(undo ? m_history.canUndo() : m_history.canRedo());
            connect(action, &QAction::triggered, this,
                undo ? &AttributedTextView::undoTyping : &AttributedTextView::redoTyping);
        }
    }
    menu->exec(position);
    delete menu;
}

} // namespace brindlet
