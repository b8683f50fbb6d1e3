/*
 * Lays out a long form with few widgets: m_geometry holds the place of every mark, m_shown maps a
 * mark's index to its row, and rows with a negative index wait in m_rows for reuse. Scrolling,
 * resizing, restyling and moving the keyboard all lead to layoutRows. Values are read from the
 * service's filler when a row is bound and written back on each edit, so a freed row loses
 * nothing. When the marks change, heights must be measured before the scroll range is set, and the
 * range before rows are placed.
 */
#include "quick-insert/QuickInsertPlaceholderView.h"

#include "quick-insert/QuickInsertPlaceholderRow.h"
#include "quick-insert/QuickInsertService.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QScrollBar>

#include <algorithm>

namespace brindlet {

namespace {
constexpr int rowSpacing = 8;
constexpr int formMargin = 4;
} // namespace

QuickInsertPlaceholderView::QuickInsertPlaceholderView(QuickInsertService& service, QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_service(&service)
    , m_empty(new QLabel(QStringLiteral("No placeholders found"), viewport()))
{
    setFrameShape(QFrame::NoFrame);
    // The rows take the form's width; only a long form scrolls, vertically.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setBackgroundRole(QPalette::NoRole);
    verticalScrollBar()->setSingleStep(20);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setForegroundRole(QPalette::PlaceholderText);
    setFocusPolicy(Qt::NoFocus);
}

void QuickInsertPlaceholderView::rebuild(const QDateTime& appearedAt, QWidget* before, QWidget* after)
{
    // Read before m_matches is replaced, since the rows' indexes refer to the old list.
    QuickInsertPlaceholderRow* focused = focusedRow();
    const qsizetype focusedIndex = focused != nullptr ? focused->index() : -1;
    m_matches = m_service ? m_service->placeholderInfo().matches : QList<Placeholder::Match>();
    m_appearedAt = appearedAt;
    // The keyboard stays in the form, on the mark in the same place, when there is one.
    const bool keepsKeyboard = focused != nullptr && !m_matches.isEmpty();
    letGoRows(keepsKeyboard ? focused : nullptr);
    measureRows();
    // Binds the kept row again, since letGoRows emptied m_shown; otherwise layoutRows would give
    // that mark a second row. With the keyboard on index 5 and 3 marks now, it goes to min(5, 2) =
    // 2.
    if (keepsKeyboard)
        showMark(focused, std::min(focusedIndex, m_matches.size() - 1));
    m_empty->setVisible(m_matches.isEmpty());
    takePlaceInTabOrder(before, after);
    updateScrollRange();
    verticalScrollBar()->setValue(0);
    if (keepsKeyboard)
        focusField(focused->index());
    // setValue(0) triggers no layout when the bar is already at 0, so it is asked for here.
    layoutRows();
}

// Drops even `kept` from m_shown; its old index stays until the caller binds it again with
// showMark.
void QuickInsertPlaceholderView::letGoRows(const QuickInsertPlaceholderRow* kept)
{
    m_shown.clear();
    for (QuickInsertPlaceholderRow* row : std::as_const(m_rows)) {
        if (row != kept)
            letGo(row);
    }
}

void QuickInsertPlaceholderView::takePlaceInTabOrder(QWidget* before, QWidget* after)
{
    // The form is one stop, which hands the keyboard on to the first field (or to the last one,
    // from behind); without marks, none.
    setFocusPolicy(m_matches.isEmpty() ? Qt::NoFocus : Qt::TabFocus);
    if (m_matches.isEmpty()) {
        if (before != nullptr && after != nullptr)
            QWidget::setTabOrder(before, after);
        return;
    }
    if (before != nullptr)
        QWidget::setTabOrder(before, this);
    if (after != nullptr)
        QWidget::setTabOrder(this, after);
}

QWidget* QuickInsertPlaceholderView::focusField(qsizetype index, Qt::FocusReason reason)
{
    if (index < 0 || index >= m_matches.size())
        return nullptr;
    QScrollBar* bar = verticalScrollBar();
    // Scrolling comes first: the layout it triggers spares the row that still has the keyboard, so
    // that row is hidden only after the keyboard has moved on.
    bar->setValue(m_geometry.offsetShowing(index, bar->value(), viewport()->height()));
    QWidget* input = rowFor(index)->input();
    input->setFocus(reason);
    layoutRows(); // lets go of the row that had the keyboard, if out of view now
    return input;
}

QWidget* QuickInsertPlaceholderView::field(qsizetype index) const
{
    QuickInsertPlaceholderRow* row = m_shown.value(index);
    return row != nullptr ? row->input() : nullptr;
}

bool QuickInsertPlaceholderView::focusNextPrevChild(bool next)
{
    // Tab from a field (or from the form itself) goes to the next mark, whose row may not be made yet.
    const QuickInsertPlaceholderRow* row = focusedRow();
    // Without a focused row the start lies just outside the list: with 3 marks, Tab goes from -1
    // to 0 and Shift+Tab from 3 to 2. Tab on mark 2 gives 3, which leaves the form.
    const qsizetype from = row != nullptr ? row->index() : (next ? -1 : m_matches.size());
    const qsizetype to = from + (next ? 1 : -1);
    if (to >= 0 && to < m_matches.size()) {
        focusField(to, next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    return leaveForm(next);
}

// Walks the circular focus chain from the form, not from the focused input, whose place in the
// chain depends on when its row was made. Coming back round to the form means nothing else takes
// Tab, and the result is false.
bool QuickInsertPlaceholderView::leaveForm(bool next)
{
    for (QWidget* widget = next ? nextInFocusChain() : previousInFocusChain(); widget != nullptr && widget != this;
         widget = next ? widget->nextInFocusChain() : widget->previousInFocusChain()) {
        const bool takesTab = (widget->focusPolicy() & Qt::TabFocus) != 0 && widget->focusProxy() == nullptr;
        if (takesTab && widget->window() == window() && !isAncestorOf(widget) && widget->isEnabled()
            && widget->isVisibleTo(window())) {
            widget->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

void QuickInsertPlaceholderView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    // The form's stop in the tab order: on to the first field, or the last one from behind.
    if (!m_matches.isEmpty())
        focusField(event->reason() == Qt::BacktabFocusReason ? m_matches.size() - 1 : 0, event->reason());
}

// The distances are not needed: each row is placed afresh from the bar's value.
void QuickInsertPlaceholderView::scrollContentsBy(int, int)
{
    layoutRows();
}

void QuickInsertPlaceholderView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    m_empty->setGeometry(viewport()->rect());
    // A taller viewport shortens the range, which can pull the bar's value back, so this precedes
    // the layout. Row heights do not depend on the width, so nothing is measured again.
    updateScrollRange();
    layoutRows();
}

void QuickInsertPlaceholderView::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    const bool restyled = event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange;
    if (restyled && !m_matches.isEmpty()) {
        measureRows();
        updateScrollRange();
        layoutRows();
    }
}

void QuickInsertPlaceholderView::measureRows()
{
    // A child of the viewport, so it inherits the same font as the rows, but kept out of m_rows so
    // that it is never given to a mark.
    if (m_probe == nullptr) {
        m_probe = new QuickInsertPlaceholderRow(viewport());
        m_probe->hide();
    }
    // Two measurements serve any number of marks; an unknown mark counts as text, as it does in
    // the row.
    const int textHeight = m_probe->heightFor(Placeholder::Tag::text);
    const int dateHeight = m_probe->heightFor(Placeholder::Tag::date);
    QList<int> heights;
    heights.reserve(m_matches.size());
    for (const Placeholder::Match& match : std::as_const(m_matches))
        heights.append(match.detail.tag == Placeholder::Tag::date ? dateHeight : textHeight);
    m_geometry.reset(heights, rowSpacing, formMargin);
}

void QuickInsertPlaceholderView::updateScrollRange()
{
    const int height = viewport()->height();
    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(height);
    // Content of 1200 in a viewport of 500 gives 0 to 700; content that fits gives 0 to 0.
    bar->setRange(0, std::max(0, m_geometry.contentHeight() - height));
}

void QuickInsertPlaceholderView::layoutRows()
{
    const auto [first, end] = m_geometry.rowsIn(verticalScrollBar()->value(), viewport()->height());
    const QuickInsertPlaceholderRow* focused = focusedRow();
    // Rows are freed before the next loop asks for some, so one leaving at one edge can serve a
    // mark entering at the other. The focused row is spared, or scrolling would take the keyboard
    // from the user.
    for (QuickInsertPlaceholderRow* row : std::as_const(m_rows)) {
        const qsizetype index = row->index();
        if (index >= 0 && (index < first || index >= end) && row != focused) {
            m_shown.remove(index);
            letGo(row);
        }
    }
    for (qsizetype index = first; index < end; ++index)
        rowFor(index);
    for (QuickInsertPlaceholderRow* row : std::as_const(m_shown))
        place(row);
}

QuickInsertPlaceholderRow* QuickInsertPlaceholderView::rowFor(qsizetype index)
{
    // A bound row is returned untouched, so its cursor and selection survive scrolling.
    if (QuickInsertPlaceholderRow* shown = m_shown.value(index))
        return shown;
    const auto free = std::find_if(
        m_rows.cbegin(), m_rows.cend(), [](const QuickInsertPlaceholderRow* row) { return row->index() < 0; });
    QuickInsertPlaceholderRow* row = free != m_rows.cend() ? *free : nullptr;
    if (row == nullptr) {
        row = new QuickInsertPlaceholderRow(viewport());
        m_rows.append(row);
        // Connected once, when the row is made: the index comes with the signal, so the handlers
        // stay right whichever mark the row stands for later.
        connect(row, &QuickInsertPlaceholderRow::textEdited, this, [this](qsizetype index, const QString& text) {
            if (m_service && index < m_matches.size())
                m_service->filler.setText(text, m_matches.at(index));
        });
        connect(row, &QuickInsertPlaceholderRow::datePicked, this, [this](qsizetype index, const QDateTime& date) {
            if (m_service && index < m_matches.size())
                m_service->filler.setDate(date, m_matches.at(index));
        });
    }
    showMark(row, index);
    place(row);
    row->show();
    return row;
}

// Leaves m_shown alone: the caller takes the entry out first, since release() forgets the index.
void QuickInsertPlaceholderView::letGo(QuickInsertPlaceholderRow* row)
{
    row->release();
    row->hide();
    // The form remembers the field that last had the keyboard, and gives it back when its page is
    // shown again: never a row that stands for no mark, or for another one by then.
    QWidget* remembered = viewport()->focusWidget();
    if (remembered != nullptr && row->isAncestorOf(remembered))
        remembered->clearFocus();
}

void QuickInsertPlaceholderView::showMark(QuickInsertPlaceholderRow* row, qsizetype index)
{
    const Placeholder::Match& match = m_matches.at(index);
    const QString text = m_service ? m_service->filler.text(match) : QString();
    const std::optional<QDateTime> date = m_service ? m_service->filler.date(match) : std::nullopt;
    row->showMark(index, match.detail, text, date.value_or(m_appearedAt));
    m_shown.insert(index, row);
}

void QuickInsertPlaceholderView::place(QuickInsertPlaceholderRow* row)
{
    const qsizetype index = row->index();
    // At scroll value 300 a row whose top is 120 goes to y = -180: a focused row scrolled out of
    // view is merely clipped.
    row->setGeometry(
        0, m_geometry.top(index) - verticalScrollBar()->value(), viewport()->width(), m_geometry.height(index));
}

QuickInsertPlaceholderRow* QuickInsertPlaceholderView::focusedRow() const
{
    // The window remembers its focus widget even while inactive. That widget may sit deep inside a
    // row, so the loop climbs to the viewport's direct child.
    QWidget* widget = window()->focusWidget();
    while (widget != nullptr && widget->parentWidget() != viewport())
        widget = widget->parentWidget();
    auto* row = qobject_cast<QuickInsertPlaceholderRow*>(widget);
    // isHidden() tests the row's own state, so a bound row still counts while the whole panel is
    // hidden.
    return row != nullptr && row != m_probe && row->index() >= 0 && !row->isHidden() ? row : nullptr;
}

} // namespace brindlet
