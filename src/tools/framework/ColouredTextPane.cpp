/*
 * Shows long coloured text in a read-only pane, laying out just the rows it needs. reload() takes
 * the bound value through take(), which builds a ColouredTextRows at once or on a background
 * thread and hands it to showRows(). Scrolling, painting and hit testing start from m_top, a row
 * and a wrapped line within it, and fetch layouts from a cache that must be dropped whenever text,
 * width or font changes. The scroll bar mirrors m_top, with m_settingBar telling the pane's own
 * updates from the user's. Keys, mouse and screen readers move m_anchor and m_cursor, which are
 * positions in the whole text.
 */
#include "tools/framework/ColouredTextPane.h"

#include "foundation/FutureHelpers.h"
#include "tools/framework/BackgroundRelease.h"
#include "tools/framework/ColouredTextRows.h"
#include "ui-kit/TextStyle.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <array>
#include <limits>

namespace brindlet {

namespace {

// Rows laid out and kept at once: a few screens' worth.
constexpr qsizetype keptLayouts = 256;

// The pane as screen readers and end-to-end tests read it: a read-only text whose value is the
// whole text shown, with its cursor and selection.
class ColouredTextPaneAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ColouredTextPaneAccessible(ColouredTextPane* pane)
        : QAccessibleWidget(pane, QAccessible::EditableText)
    {
    }

    // The cast holds because accessibleOf() creates this object for a ColouredTextPane and nothing
    // else.
    ColouredTextPane* pane() const { return static_cast<ColouredTextPane*>(widget()); }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.selectableText = true;
        state.multiLine = true;
        return state;
    }
    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Value ? pane()->shownText().string : QAccessibleWidget::text(kind);
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The text interface is a second base class, so its address differs from that of the
        // object. Converting to it before the pointer becomes void* gives the caller the right
        // one.
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        // Offsets are reported in text order whichever way the selection was made: anchor 9 and
        // cursor 4 give 4 and 9. With nothing selected, or another index, both stay 0.
        if (selectionIndex == 0 && selectionCount() == 1) {
            *startOffset = int(std::min(pane()->anchorPosition(), pane()->cursorPosition()));
            *endOffset = int(std::max(pane()->anchorPosition(), pane()->cursorPosition()));
        }
    }
    int selectionCount() const override { return pane()->anchorPosition() != pane()->cursorPosition() ? 1 : 0; }
    // The pane holds a single selection, so adding one replaces what was selected.
    void addSelection(int startOffset, int endOffset) override { pane()->setSelection(startOffset, endOffset); }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0) {
            // The selection collapses onto the cursor, which itself stays where it is.
            pane()->setSelection(pane()->cursorPosition(), pane()->cursorPosition());
        }
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex == 0) {
            pane()->setSelection(startOffset, endOffset);
        }
    }
    int cursorPosition() const override { return int(pane()->cursorPosition()); }
    void setCursorPosition(int position) override { pane()->setSelection(position, position); }
    QString text(int startOffset, int endOffset) const override
    {
        // An end before the start counts as length 0 and gives an empty string; a negative length
        // would make mid() return the rest of the text.
        return pane()->shownText().string.mid(startOffset, std::max(0, endOffset - startOffset));
    }
    int characterCount() const override { return int(pane()->shownText().string.size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    // Goes through the cursor: the selection collapses to startIndex, and setSelection() scrolls
    // that position into view.
    void scrollToSubstring(int startIndex, int) override { pane()->setSelection(startIndex, startIndex); }
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = offset;
        return {};
    }
};

QAccessibleInterface* accessibleOf(const QString&, QObject* object)
{
    if (auto* pane = qobject_cast<ColouredTextPane*>(object)) {
        return new ColouredTextPaneAccessible(pane);
    }
    // Null tells Qt that this factory has no interface for the object, so it goes on to the
    // others.
    return nullptr;
}

} // namespace

// m_rows starts as an empty object, not as null, because the layout and scroll methods dereference
// it unchecked and setFont() below can already reach them through changeEvent().
ColouredTextPane::ColouredTextPane(plimsworth::Binding<AttributedText> attributedText, QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_attributedText(std::move(attributedText))
    , m_rows(std::make_shared<const ColouredTextRows>())
{
    // A function-local static runs its initialiser once, so the factory is installed with the
    // first pane and not again for later ones.
    static const bool accessible = [] {
        QAccessible::installFactory(accessibleOf);
        return true;
    }();
    Q_UNUSED(accessible);
    QFont body = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    body.setPointSizeF(plimsworth::font(plimsworth::TextStyle::body).pointSizeF());
    setFont(body);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setCursor(Qt::IBeamCursor);
    // Qt emits actionTriggered after moving the slider position but before changing the value,
    // which lets scrollByBarAction() put its own result in place of the bar's step.
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
        [this](int action) { scrollByBarAction(action); });
    verticalScrollBar()->installEventFilter(this);
    reload();
}

ColouredTextPane::~ColouredTextPane()
{
    // Copies: the pane's own go with it, and the copies, let go of last, off the main thread.
    BackgroundRelease::release(m_rows);
    BackgroundRelease::release(m_taken);
}

void ColouredTextPane::reload()
{
    // A step of its own: panes reloaded together take their values on turns of their own.
    m_steps.start([this] {
        take(m_attributedText.get());
        return false;
    });
}

bool ColouredTextPane::isComplete() const
{
    // Covers both stages of a reload: the step that takes the value, and the background count of a
    // long text's rows.
    return !m_indexing && !m_steps.isRunning();
}

const AttributedText& ColouredTextPane::shownText() const
{
    return m_rows->value();
}

// Compares with the value last taken, not the one on screen, so a long text still being counted
// isn't started again when the same value arrives twice.
void ColouredTextPane::take(const AttributedText& bound)
{
    // The count lets the first value through even if it equals the m_taken the pane was built
    // with.
    if (m_takenCount > 0 && bound == m_taken) {
        return; // shown, or on its way: the selection stays
    }
    BackgroundRelease::release(std::exchange(m_taken, bound));
    // Numbers this value so that a late result can be recognised. If a long text gets 4 and a
    // short one then gets 5 and is shown at once, the rows for 4 arrive later, find 4 != 5 and are
    // dropped.
    const quint64 count = ++m_takenCount;
    if (bound.string.size() <= rowsAtOnceUpTo) {
        // A background count may still be under way for an older value. Its result will be
        // discarded, so the pane no longer waits for it.
        m_indexing = false;
        showRows(std::make_shared<const ColouredTextRows>(bound));
        return;
    }
    // A long text's rows are counted on a background thread; a newer value overtakes them.
    m_indexing = true;
    using Rows = std::shared_ptr<const ColouredTextRows>;
    plimsworth::whenOverOnLaterTurn(
        QtConcurrent::run([bound] { return std::make_shared<const ColouredTextRows>(bound); }), this,
        [this, count](const QFuture<Rows>& done) {
            Rows rows = done.resultCount() > 0 ? done.result() : Rows();
            // Leaves m_indexing alone: by now it describes the newer value, which may itself still
            // be counting.
            if (count != m_takenCount) {
                BackgroundRelease::release(std::move(rows));
                return;
            }
            m_indexing = false;
            // Without a result the rows shown before stay, and the pane still counts as complete.
            if (rows) {
                showRows(std::move(rows));
            }
        });
}

// Swaps in new text while keeping the reader's place as far as it exists there: cursor and anchor
// are clamped, and m_top is bounded by updateScrollBar().
void ColouredTextPane::showRows(std::shared_ptr<const ColouredTextRows> rows)
{
    BackgroundRelease::release(std::exchange(m_rows, std::move(rows)));
    // Layouts are kept by row number, so they must go before anything below asks for one, or rows
    // of the old text would be measured and drawn as the new.
    forgetLayouts();
    m_anchor = m_rows->clamped(m_anchor);
    m_cursor = m_rows->clamped(m_cursor);
    // A negative m_goalX means no column is being held; the next vertical move takes it from the
    // cursor.
    m_goalX = -1;
    updateScrollBar();
    viewport()->update();
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent changed(this, m_rows->text());
        QAccessible::updateAccessibility(&changed);
    }
}

qsizetype ColouredTextPane::rowCount() const
{
    return m_rows->rowCount();
}

// Laying out -------------------------------------------------------------------------------------

qreal ColouredTextPane::layoutWidth() const
{
    // A pane narrower than its two insets would otherwise give a zero or negative line width.
    return std::max<qreal>(1, viewport()->width() - 2 * inset);
}

// Returns the row's wrapped lines, with the first at y 0 and the rest stacked below it. Positions
// inside the layout count from the row's start, so callers add or subtract rowStart() to convert
// to positions in the whole text.
std::shared_ptr<const QTextLayout> ColouredTextPane::layoutOf(qsizetype row) const
{
    if (const auto kept = m_layouts.constFind(row); kept != m_layouts.constEnd()) {
        return *kept;
    }
    // The cache is emptied whole when full. A caller still using an earlier layout is unaffected,
    // because it holds a shared pointer of its own.
    if (m_layouts.size() >= keptLayouts) {
        m_layouts.clear();
    }
    auto layout = std::make_shared<QTextLayout>(m_rows->rowText(row).toString(), font());
    QTextOption option;
    option.setWrapMode(m_rows->isPart(row) ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    layout->setFormats(m_rows->formatsOf(row));
    layout->setCacheEnabled(true);
    const qreal width = layoutWidth();
    qreal y = 0;
    layout->beginLayout();
    // A line's height is known only after its width is set, so y advances last. createLine()
    // returns an invalid line once the text is used up, which ends the loop.
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout->endLayout();
    ++m_rowsLaidOut;
    m_layouts.insert(row, layout);
    return layout;
}

void ColouredTextPane::wrapAnew()
{
    // The top line is the one holding the text the top line began with; a row's first line stays
    // its first without laying the row out.
    if (m_top.line == 0) {
        forgetLayouts();
        return;
    }
    const qsizetype top = topPosition();
    forgetLayouts();
    m_top = lineOf(top);
}

void ColouredTextPane::forgetLayouts()
{
    m_layouts.clear();
    // Recorded together with the clearing, so resizeEvent() can tell whether the width has changed
    // since the layouts were made.
    m_laidOutWidth = layoutWidth();
}

qreal ColouredTextPane::rowHeight(qsizetype row) const
{
    const auto layout = layoutOf(row);
    if (layout->lineCount() == 0) {
        return fontMetrics().lineSpacing();
    }
    // Lines are stacked from 0, so the bottom of the last one is the height of the row.
    const QTextLine last = layout->lineAt(layout->lineCount() - 1);
    return last.y() + last.height();
}

int ColouredTextPane::lineCountOf(qsizetype row) const
{
    // Counting at least one line gives a row without any a place to stand on, and lets movedBy()
    // use up a line with each row it passes.
    return std::max(1, layoutOf(row)->lineCount());
}

qreal ColouredTextPane::lineTop(RowLine place) const
{
    const auto layout = layoutOf(place.row);
    return place.line < layout->lineCount() ? layout->lineAt(place.line).y() : 0;
}

qreal ColouredTextPane::lineHeight(RowLine place) const
{
    const auto layout = layoutOf(place.row);
    return place.line < layout->lineCount() ? layout->lineAt(place.line).height() : fontMetrics().lineSpacing();
}

// Moves by wrapped lines across rows and stops at the first or last line of the text. Callers rely
// on that: a result equal to `from` after a step of one line means there is nothing further that
// way.
RowLine ColouredTextPane::movedBy(RowLine from, int lines) const
{
    // Whole rows are passed by their line counts, so only the rows passed are laid out.
    RowLine place = from;
    qsizetype left = lines;
    while (left > 0) {
        const int below = lineCountOf(place.row) - 1 - place.line;
        if (left <= below) {
            place.line += int(left);
            break;
        }
        if (place.row + 1 >= rowCount()) {
            place.line += below;
            break;
        }
        left -= below + 1;
        place = { place.row + 1, 0 };
    }
    while (left < 0) {
        if (-left <= place.line) {
            place.line += int(left);
            break;
        }
        if (place.row == 0) {
            place.line = 0;
            break;
        }
        left += place.line + 1;
        place = { place.row - 1, lineCountOf(place.row - 1) - 1 };
    }
    return place;
}

RowLine ColouredTextPane::lineOf(qsizetype position) const
{
    return { m_rows->rowOf(position), lineAndX(position).first };
}

qreal ColouredTextPane::room() const
{
    return viewport()->height() - 2 * inset;
}

// Counts lines that fit whole, starting with `top`. The answer is at least 1 even if that line is
// taller than the pane, so paging by it still makes progress.
int ColouredTextPane::linesFitting(RowLine top) const
{
    const qreal room = this->room();
    qreal used = lineHeight(top);
    int lines = 1;
    for (RowLine place = top, next = movedBy(place, 1); next != place; place = next, next = movedBy(place, 1)) {
        used += lineHeight(next);
        if (used > room) {
            break;
        }
        ++lines;
    }
    return lines;
}

RowLine ColouredTextPane::lastTop() const
{
    // The last lines fill the pane when it is scrolled to the end, as in a plain text view.
    const qreal room = this->room();
    const qsizetype lastRow = rowCount() - 1;
    RowLine top { lastRow, lineCountOf(lastRow) - 1 };
    qreal used = lineHeight(top);
    for (RowLine above = movedBy(top, -1); above != top && used + lineHeight(above) <= room; above = movedBy(top, -1)) {
        used += lineHeight(above);
        top = above;
    }
    return top;
}

qsizetype ColouredTextPane::topPosition() const
{
    const auto layout = layoutOf(m_top.row);
    const qsizetype start = m_rows->rowStart(m_top.row);
    return m_top.line < layout->lineCount() ? start + layout->lineAt(m_top.line).textStart() : start;
}

// Limits the place to between the first line and m_lastTop, so m_lastTop must be current: after a
// change of text, wrapping or height, updateScrollBar() comes first.
void ColouredTextPane::scrollTo(RowLine top)
{
    top = std::clamp(top, RowLine {}, m_lastTop);
    if (top == m_top) {
        return;
    }
    m_top = top;
    syncScrollBar();
    viewport()->update();
}

// Recomputes what depends on the rows, their wrapping and the pane's height, then brings m_top
// back within bounds. The row is limited before the line, because the line count asked for is that
// of the row.
void ColouredTextPane::updateScrollBar()
{
    m_scrollSteps = RowScrollSteps(rowCount());
    m_lastTop = lastTop();
    m_top.row = std::min(m_top.row, rowCount() - 1);
    m_top.line = std::min(m_top.line, lineCountOf(m_top.row) - 1);
    m_top = std::min(m_top, m_lastTop);
    syncScrollBar();
}

void ColouredTextPane::syncScrollBar()
{
    // Setting the range or value makes Qt call scrollContentsBy(). Without this flag, that would
    // replace m_top with a place worked back from the bar, possibly halfway through the update.
    const QScopedValueRollback<bool> setting(m_settingBar, true);
    QScrollBar* bar = verticalScrollBar();
    const int steps = m_scrollSteps.stepsPerRow();
    bar->setRange(0, m_scrollSteps.valueOf(m_lastTop, lineCountOf(m_lastTop.row)));
    bar->setSingleStep(steps);
    // The handle as long as the rows a page of short ones would show.
    const qreal rowsInPage = std::max<qreal>(1, room() / std::max(1, fontMetrics().lineSpacing()));
    // A room of 600 with a line spacing of 20 makes 30 rows, and at 16 steps a row the page step
    // is 480. The limit keeps the product within an int before the cast.
    bar->setPageStep(int(std::min<qreal>(rowsInPage * steps, std::numeric_limits<int>::max() / 2)));
    bar->setValue(m_scrollSteps.valueOf(m_top, lineCountOf(m_top.row)));
}

void ColouredTextPane::scrollContentsBy(int, int)
{
    if (!m_settingBar) {
        // The bar dragged or set: the top follows its value.
        const int value = verticalScrollBar()->value();
        // Rows are bounded here because the place is used to look up layouts further on.
        const qsizetype row = std::min(m_scrollSteps.rowAt(value), rowCount() - 1);
        // A value on a row's start needs no line count, so the row isn't laid out to find the
        // place. In between, its lines decide which one the value falls on.
        const RowLine top
            = m_scrollSteps.isRowStart(value) ? RowLine { row, 0 } : m_scrollSteps.placeAt(value, lineCountOf(row));
        // The bar isn't set again from here, so the handle stays where the user dragged it.
        m_top = std::min(top, m_lastTop);
    }
    viewport()->update();
}

void ColouredTextPane::scrollByBarAction(int action)
{
    int lines = 0;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        lines = 1;
        break;
    case QAbstractSlider::SliderSingleStepSub:
        lines = -1;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        lines = linesFitting(m_top);
        break;
    case QAbstractSlider::SliderPageStepSub:
        lines = -linesFitting(m_top);
        break;
    default:
        // Leaving the slider position untouched lets Qt carry on and set the value, which then
        // arrives in scrollContentsBy().
        return; // a drag, or an end: the value itself says where
    }
    scrollTo(movedBy(m_top, lines));
    // The bar takes the value of the top, not the one it stepped to.
    verticalScrollBar()->setSliderPosition(verticalScrollBar()->value());
}

std::pair<qsizetype, qsizetype> ColouredTextPane::shownRange() const
{
    RowLine last = m_top;
    // linesFitting() includes the top line itself, hence one step fewer. A line cut off by the
    // pane's bottom isn't part of the range.
    for (int more = linesFitting(m_top) - 1; more > 0; --more) {
        last = movedBy(last, 1);
    }
    const auto layout = layoutOf(last.row);
    const qsizetype start = m_rows->rowStart(last.row);
    const qsizetype end = last.line < layout->lineCount()
        ? start + layout->lineAt(last.line).textStart() + layout->lineAt(last.line).textLength()
        : start;
    return { topPosition(), std::min(end, m_rows->rowEnd(last.row)) };
}

// Painting ---------------------------------------------------------------------------------------

void ColouredTextPane::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const qsizetype selectionStart = std::min(m_anchor, m_cursor);
    const qsizetype selectionEnd = std::max(m_anchor, m_cursor);
    QTextCharFormat selected;
    // Selection colours are read from the palette at each paint, so they need no place in the kept
    // layouts.
    selected.setBackground(palette().brush(QPalette::Highlight));
    selected.setForeground(palette().brush(QPalette::HighlightedText));
    // The pane's text colour, as its look sets it.
    painter.setPen(palette().color(foregroundRole()));
    const bool showsCursor = hasFocus();
    // The lines above the top one are left out, the inset above it kept clear.
    painter.setClipRect(QRectF(0, inset, viewport()->width(), viewport()->height() - inset));
    // Rows are drawn whole, so the first one starts above the inset by the offset of its top line:
    // if that line lies 40 down its row, the row starts 40 higher and the clip hides the earlier
    // lines.
    qreal y = inset - lineTop(m_top);
    for (qsizetype row = m_top.row; row < rowCount() && y < viewport()->height(); ++row) {
        const auto layout = layoutOf(row);
        const qsizetype start = m_rows->rowStart(row);
        const qsizetype end = m_rows->rowEnd(row);
        QList<QTextLayout::FormatRange> selections;
        // Keeps the part of the selection inside this row, counted from the row's start. A
        // selection from 95 to 130 over a row from 100 to 120 becomes start 0, length 20.
        if (selectionStart < end && selectionEnd > start) {
            const qsizetype from = std::max(selectionStart, start);
            selections.append({ int(from - start), int(std::min(selectionEnd, end) - from), selected });
        }
        layout->draw(&painter, QPointF(inset, y), selections);
        // Where one row ends at the position the next begins, rowOf() settles on one of them, so
        // the cursor is drawn once.
        if (showsCursor && m_rows->rowOf(m_cursor) == row) {
            layout->drawCursor(&painter, QPointF(inset, y), int(m_cursor - start), 1);
        }
        y += rowHeight(row);
    }
}

void ColouredTextPane::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A change of height alone keeps the wrapping, but it moves the last possible top and the page
    // length, so the scroll bar is updated either way.
    if (!qFuzzyCompare(m_laidOutWidth, layoutWidth())) {
        wrapAnew();
    }
    updateScrollBar();
}

void ColouredTextPane::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::PaletteChange:
        // Kept layouts were made with the old font, so they go first; updateScrollBar() then
        // measures the new ones.
        wrapAnew();
        updateScrollBar();
        viewport()->update();
        break;
    default:
        break;
    }
}

void ColouredTextPane::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    // paintEvent() draws the cursor only while the pane has focus, so gaining or losing focus
    // needs a repaint.
    viewport()->update();
}

void ColouredTextPane::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

// The cursor and the selection -------------------------------------------------------------------

void ColouredTextPane::setSelection(qsizetype anchor, qsizetype cursor)
{
    m_anchor = m_rows->clamped(anchor);
    m_cursor = m_rows->clamped(cursor);
    m_goalX = -1;
    ensureCursorVisible();
    viewport()->update();
}

QString ColouredTextPane::selectedText() const
{
    const qsizetype start = std::min(m_anchor, m_cursor);
    return m_rows->text().mid(start, std::max(m_anchor, m_cursor) - start);
}

// Doesn't bring the cursor into view, so the reader's place in the text stays on screen.
void ColouredTextPane::selectAll()
{
    m_anchor = 0;
    m_cursor = m_rows->text().size();
    viewport()->update();
}

void ColouredTextPane::copy() const
{
    // With nothing selected, the clipboard keeps what it had.
    if (m_anchor != m_cursor) {
        QGuiApplication::clipboard()->setText(selectedText());
    }
}

std::pair<int, qreal> ColouredTextPane::lineAndX(qsizetype position) const
{
    const qsizetype row = m_rows->rowOf(position);
    const auto layout = layoutOf(row);
    const int at = int(position - m_rows->rowStart(row));
    const QTextLine line = layout->lineForTextPosition(at);
    if (!line.isValid()) {
        return { 0, 0 };
    }
    return { line.lineNumber(), line.cursorToX(at) };
}

// Works out where a move leads without setting the cursor, which is left to moveCursor(). It isn't
// const because vertical moves store m_goalX and page moves also scroll.
qsizetype ColouredTextPane::moved(qsizetype from, Move move)
{
    switch (move) {
    case Move::left:
    case Move::right:
        return besideCursor(from, move == Move::right, QTextLayout::SkipCharacters);
    case Move::wordLeft:
    case Move::wordRight:
        return besideCursor(from, move == Move::wordRight, QTextLayout::SkipWords);
    case Move::up:
    case Move::down:
        return onNextLine(from, move == Move::up);
    case Move::lineStart:
    case Move::lineEnd:
        return atLineEdge(from, move == Move::lineEnd);
    case Move::pageUp:
    case Move::pageDown:
        return pagedFrom(from, move == Move::pageUp);
    case Move::start:
        return 0;
    case Move::end:
        return m_rows->text().size();
    }
    return from;
}

qsizetype ColouredTextPane::besideCursor(qsizetype from, bool forward, QTextLayout::CursorMode mode) const
{
    const ColouredTextRows& rows = *m_rows;
    const qsizetype row = rows.rowOf(from);
    const qsizetype start = rows.rowStart(row);
    if (forward) {
        if (from < rows.rowEnd(row)) {
            // Asking the layout keeps the cursor from landing inside a character made of several
            // code units.
            return start + layoutOf(row)->nextCursorPosition(int(from - start), mode);
        }
        // At the row's end, forward crosses the line break: with a row from 0 to 2 and the next
        // starting at 3, position 2 leads to 3. On the last row it stays at the end of the text.
        return row + 1 < rows.rowCount() ? rows.rowStart(row + 1) : rows.text().size();
    }
    if (from > start) {
        return start + layoutOf(row)->previousCursorPosition(int(from - start), mode);
    }
    if (row == 0) {
        return 0;
    }
    // Across a part's edge, the last character of the part before; across a line break, its line's end.
    if (rows.rowEnd(row - 1) == start) {
        return rows.rowStart(row - 1)
            + layoutOf(row - 1)->previousCursorPosition(int(start - rows.rowStart(row - 1)), mode);
    }
    return rows.rowEnd(row - 1);
}

qsizetype ColouredTextPane::nearGoal(qsizetype row, int lineNumber) const
{
    const auto layout = layoutOf(row);
    if (layout->lineCount() == 0) {
        return m_rows->rowStart(row);
    }
    // Clamping the number lets a caller ask for a row's last line without knowing its count, as
    // onNextLine() does with the largest int.
    const QTextLine line = layout->lineAt(std::clamp(lineNumber, 0, layout->lineCount() - 1));
    return m_rows->rowStart(row) + line.xToCursor(m_goalX);
}

qsizetype ColouredTextPane::onNextLine(qsizetype from, bool up)
{
    const qsizetype row = m_rows->rowOf(from);
    const auto [line, x] = lineAndX(from);
    // The column is taken at the first of a run of vertical moves and then kept. Starting at x
    // 200, passing a line only 50 wide puts the cursor at its end, and the next long line brings
    // it back to 200.
    if (m_goalX < 0) {
        m_goalX = x;
    }
    if (up) {
        if (line > 0) {
            return nearGoal(row, line - 1);
        }
        // Up from the first line goes to the start of the text; likewise, down from the last line
        // goes to its end.
        return row > 0 ? nearGoal(row - 1, std::numeric_limits<int>::max()) : 0;
    }
    if (line + 1 < layoutOf(row)->lineCount()) {
        return nearGoal(row, line + 1);
    }
    return row + 1 < m_rows->rowCount() ? nearGoal(row + 1, 0) : m_rows->text().size();
}

qsizetype ColouredTextPane::atLineEdge(qsizetype from, bool end) const
{
    const qsizetype row = m_rows->rowOf(from);
    const qsizetype start = m_rows->rowStart(row);
    const auto layout = layoutOf(row);
    const QTextLine line = layout->lineForTextPosition(int(from - start));
    if (!line.isValid()) {
        return from;
    }
    const qsizetype lineStart = start + line.textStart();
    if (!end) {
        return lineStart;
    }
    // With "one two" wrapped after the space, the first line has length 4. Position 4 is where the
    // second line starts, so End gives 3, which keeps the cursor on the line it was on.
    qsizetype lineEnd = lineStart + line.textLength();
    // A wrapped line ends before the space it wrapped at, as in a plain text view.
    if (line.lineNumber() + 1 < layout->lineCount() && lineEnd > lineStart
        && m_rows->text().at(lineEnd - 1).isSpace()) {
        --lineEnd;
    }
    return std::min(lineEnd, m_rows->rowEnd(row));
}

qsizetype ColouredTextPane::pagedFrom(qsizetype from, bool up)
{
    const auto [line, x] = lineAndX(from);
    if (m_goalX < 0) {
        m_goalX = x;
    }
    // The next page begins with the line after the last one in view whole.
    const int page = up ? -linesFitting(m_top) : linesFitting(m_top);
    scrollTo(movedBy(m_top, page));
    const RowLine cursor { m_rows->rowOf(from), line };
    const RowLine target = movedBy(cursor, page);
    // The cursor was already on the first or last line, so the page move takes it to the very
    // start or end of the text.
    if (target == cursor) {
        return up ? 0 : m_rows->text().size();
    }
    return nearGoal(target.row, target.line);
}

// The common way for keys and mouse to place the cursor. With `select` the anchor stays and the
// selection grows or shrinks; without it the anchor follows and nothing is selected.
void ColouredTextPane::moveCursor(qsizetype to, bool select)
{
    m_cursor = m_rows->clamped(to);
    if (!select) {
        m_anchor = m_cursor;
    }
    ensureCursorVisible();
    viewport()->update();
    if (QAccessible::isActive()) {
        QAccessibleTextCursorEvent moved(this, int(m_cursor));
        QAccessible::updateAccessibility(&moved);
    }
}

void ColouredTextPane::ensureCursorVisible()
{
    const RowLine cursor = lineOf(m_cursor);
    // A cursor above the view becomes the top line itself.
    if (cursor < m_top) {
        scrollTo(cursor);
        return;
    }
    // The cursor's line in view whole as it is, or at the bottom of the pane with the lines above it that fit.
    const qreal room = this->room();
    qreal bottom = lineHeight(m_top);
    // Adds up line heights from the top to the cursor and gives up once they exceed the room, so a
    // jump far down doesn't lay out the rows in between. With a room of 100 and lines of 20, the
    // sixth line reaches 120 and stops it.
    for (RowLine place = m_top; place < cursor && bottom <= room;) {
        place = movedBy(place, 1);
        bottom += lineHeight(place);
    }
    if (bottom <= room) {
        return;
    }
    // Builds the new view upwards from the cursor: in that same room, its line and the four above
    // it fill 100, so the top is four lines above the cursor.
    RowLine top = cursor;
    qreal used = lineHeight(cursor);
    for (RowLine above = movedBy(top, -1); above != top && used + lineHeight(above) <= room; above = movedBy(top, -1)) {
        used += lineHeight(above);
        top = above;
    }
    scrollTo(top);
}

// Keys and the mouse -----------------------------------------------------------------------------

namespace {

struct KeyMove {
    QKeySequence::StandardKey key;
    int move; // a ColouredTextPane::Move
    bool select;
};

} // namespace

void ColouredTextPane::keyPressEvent(QKeyEvent* event)
{
    // Twelve moves, each once plain and once selecting. matches() compares with the platform's own
    // bindings for these standard keys, so no key codes are fixed here.
    static const std::array<KeyMove, 24> moves { {
        { QKeySequence::MoveToPreviousChar, int(Move::left), false },
        { QKeySequence::SelectPreviousChar, int(Move::left), true },
        { QKeySequence::MoveToNextChar, int(Move::right), false },
        { QKeySequence::SelectNextChar, int(Move::right), true },
        { QKeySequence::MoveToPreviousWord, int(Move::wordLeft), false },
        { QKeySequence::SelectPreviousWord, int(Move::wordLeft), true },
        { QKeySequence::MoveToNextWord, int(Move::wordRight), false },
        { QKeySequence::SelectNextWord, int(Move::wordRight), true },
        { QKeySequence::MoveToPreviousLine, int(Move::up), false },
        { QKeySequence::SelectPreviousLine, int(Move::up), true },
        { QKeySequence::MoveToNextLine, int(Move::down), false },
        { QKeySequence::SelectNextLine, int(Move::down), true },
        { QKeySequence::MoveToStartOfLine, int(Move::lineStart), false },
        { QKeySequence::SelectStartOfLine, int(Move::lineStart), true },
        { QKeySequence::MoveToEndOfLine, int(Move::lineEnd), false },
        { QKeySequence::SelectEndOfLine, int(Move::lineEnd), true },
        { QKeySequence::MoveToPreviousPage, int(Move::pageUp), false },
        { QKeySequence::SelectPreviousPage, int(Move::pageUp), true },
        { QKeySequence::MoveToNextPage, int(Move::pageDown), false },
        { QKeySequence::SelectNextPage, int(Move::pageDown), true },
        { QKeySequence::MoveToStartOfDocument, int(Move::start), false },
        { QKeySequence::SelectStartOfDocument, int(Move::start), true },
        { QKeySequence::MoveToEndOfDocument, int(Move::end), false },
        { QKeySequence::SelectEndOfDocument, int(Move::end), true },
    } };
    if (event->matches(QKeySequence::Copy)) {
        copy();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        event->accept();
        return;
    }
    for (const KeyMove& keyMove : moves) {
        if (!event->matches(keyMove.key)) {
            continue;
        }
        const auto move = Move(keyMove.move);
        const bool vertical = move == Move::up || move == Move::down || move == Move::pageUp || move == Move::pageDown;
        // A sideways move or a jump ends the held column; it must be cleared before moving, so
        // that the next vertical move starts from the new place.
        if (!vertical) {
            m_goalX = -1;
        }
        // Left or right without Shift ends a selection at its side.
        if (!keyMove.select && m_anchor != m_cursor && (move == Move::left || move == Move::right)) {
            // With anchor 4 and cursor 9, left goes to 4 and right to 9, without stepping a
            // further character.
            moveCursor(move == Move::left ? std::min(m_anchor, m_cursor) : std::max(m_anchor, m_cursor), false);
        } else {
            moveCursor(moved(m_cursor, move), keyMove.select);
        }
        event->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void ColouredTextPane::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    if (delta == 0) {
        event->ignore();
        return;
    }
    // A notch scrolls the lines the desktop sets, or a page with Ctrl or Shift, as a scroll bar would.
    const bool byPage = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
    const int perNotch = byPage ? linesFitting(m_top) : QApplication::wheelScrollLines();
    // Fine-grained wheels send parts of a notch, so fractions are saved up. At 3 lines a notch, a
    // delta of 15 is 0.375 lines; the third such event reaches 1.125, which scrolls one line and
    // keeps 0.125.
    m_wheelLines += qreal(delta) / int(QWheelEvent::DefaultDeltasPerStep) * perNotch;
    const int lines = int(m_wheelLines);
    m_wheelLines -= lines;
    const RowLine before = m_top;
    // A positive delta means turning the wheel away from the user, which goes up the text, hence
    // the minus.
    scrollTo(movedBy(m_top, -lines));
    // At an end the turn goes on to what holds the pane.
    event->setAccepted(lines == 0 || m_top != before);
}

bool ColouredTextPane::eventFilter(QObject* watched, QEvent* event)
{
    // The wheel over the scroll bar scrolls by lines too.
    if (watched == verticalScrollBar() && event->type() == QEvent::Wheel) {
        wheelEvent(static_cast<QWheelEvent*>(event));
        // Stops the bar from also handling the turn. wheelEvent() reads just the angle and
        // modifiers, so it doesn't matter that the event's position is relative to the bar.
        return true;
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

bool ColouredTextPane::event(QEvent* event)
{
    // The pane's own keys come before any shortcut of the window.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::SelectAll)) {
            // Accepting the override makes Qt deliver the key to keyPressEvent() as an ordinary
            // press and not trigger a shortcut.
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

// Turns a point in the viewport into a text position. A point above the pane falls on the top
// line, since the first comparison already succeeds there.
qsizetype ColouredTextPane::positionAt(const QPointF& point) const
{
    // Lines from the top down to the one at the point, or to the one crossing the pane's bottom.
    RowLine place = m_top;
    for (qreal y = inset;;) {
        const qreal bottom = y + lineHeight(place);
        const RowLine next = movedBy(place, 1);
        if (point.y() >= bottom && next == place) {
            return m_rows->rowEnd(place.row); // below the last line
        }
        // Stopping at the line that crosses the bottom keeps a drag far below the pane from
        // walking, and laying out, the rest of the text.
        if (point.y() < bottom || bottom > viewport()->height()) {
            break;
        }
        place = next;
        y = bottom;
    }
    const auto layout = layoutOf(place.row);
    const qsizetype start = m_rows->rowStart(place.row);
    return place.line < layout->lineCount() ? start + layout->lineAt(place.line).xToCursor(point.x() - inset) : start;
}

void ColouredTextPane::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        return QAbstractScrollArea::mousePressEvent(event);
    }
    m_goalX = -1;
    // Shift keeps the anchor, so a click extends the selection from where it began.
    moveCursor(positionAt(event->position()), event->modifiers().testFlag(Qt::ShiftModifier));
}

void ColouredTextPane::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton)) {
        return QAbstractScrollArea::mouseMoveEvent(event);
    }
    // Dragged past an edge: the pane scrolls a line that way.
    if (event->position().y() < 0) {
        // Scrolls before positionAt() is asked, so the selection reaches the line just brought
        // into view.
        scrollTo(movedBy(m_top, -1));
    } else if (event->position().y() > viewport()->height()) {
        scrollTo(movedBy(m_top, 1));
    }
    moveCursor(positionAt(event->position()), true);
}

void ColouredTextPane::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        return QAbstractScrollArea::mouseReleaseEvent(event);
    }
    // What the mouse selected is the desktop's selection too, for a middle click elsewhere.
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (m_anchor != m_cursor && clipboard->supportsSelection()) {
        clipboard->setText(selectedText(), QClipboard::Selection);
    }
}

void ColouredTextPane::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        return QAbstractScrollArea::mouseDoubleClickEvent(event);
    }
    const auto [first, second] = m_rows->wordAround(positionAt(event->position()));
    // moveCursor() with `select` leaves the anchor alone, so setting it first makes the word the
    // selection. Dragging on from here extends it from the word's start.
    m_anchor = first;
    moveCursor(second, true);
}

void ColouredTextPane::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    QAction* copying = menu.addAction(tr("&Copy"), this, [this] { copy(); });
    copying->setObjectName(QStringLiteral("edit-copy"));
    copying->setShortcut(QKeySequence::Copy);
    copying->setEnabled(m_anchor != m_cursor);
    menu.addSeparator();
    QAction* all = menu.addAction(tr("Select All"), this, [this] { selectAll(); });
    all->setObjectName(QStringLiteral("select-all"));
    all->setShortcut(QKeySequence::SelectAll);
    all->setEnabled(!m_rows->text().isEmpty());
    // exec() returns after the menu has closed, so the menu can live on the stack.
    menu.exec(event->globalPos());
}

} // namespace brindlet
