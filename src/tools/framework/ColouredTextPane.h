#pragma once

#include "foundation/MainQueueSteps.h"
#include "tools/framework/AttributedTextView.h"
#include "tools/framework/RowScrollSteps.h"
#include "ui-kit/Binding.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QTextLayout>

#include <memory>

namespace brindlet {

class ColouredTextRows;

// A read-only pane showing coloured text of any length (a comparison's sides): monospaced
// body-size text with 6 points of inset, the runs' colours over it. It holds the bound value and
// its rows (ColouredTextRows, made off the main thread for a long text) but never a document of
// it: it lays out only the rows it paints, each wrapped at the pane's width, keeping a few of them
// until the width, the font or the look changes. So a text of megabytes is shown about as soon as
// its rows are counted. It scrolls by visual line: its top is a row and one of that row's lines,
// so a row taller than the pane (a long line's part in a narrow pane) is shown a page at a time
// like any other text; the scroll bar counts rows, each in steps its lines share (RowScrollSteps),
// so its range needs no row laid out but the last page's.
// Its text can be selected by mouse (click, drag, Shift+click, double-click a word) and by
// keyboard (arrows, Home/End, pages, Ctrl+Home/End, with Shift to select, Ctrl+A), and copied
// (Ctrl+C, the context menu) exactly as the value has it, its own line breaks included.
// A new value from outside is taken one main-queue turn after reload(); while a newer value's rows
// are being made the pane shows the older one whole, and a newer value overtakes an older one
// still being counted. Screen readers read the whole text as its value.
class ColouredTextPane : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit ColouredTextPane(plimsworth::Binding<AttributedText> attributedText, QWidget* parent = nullptr);
    ~ColouredTextPane() override;

    // Texts up to this many units get their rows on the main thread, at once.
    static constexpr qsizetype rowsAtOnceUpTo = 256 * 1024;
    static constexpr int inset = 6;

    // Takes the bound value on the next turn of the main queue, if it differs from the shown one.
    void reload();
    // Whether the bound value taken last is shown (its rows made).
    bool isComplete() const;
    // The characters and runs shown.
    const AttributedText& shownText() const;

    qsizetype cursorPosition() const { return m_cursor; }
    qsizetype anchorPosition() const { return m_anchor; }
    void setSelection(qsizetype anchor, qsizetype cursor);
    QString selectedText() const;
    void selectAll();
    void copy() const;

    // The row at the top of the pane, and how many rows there are.
    qsizetype firstShownRow() const { return m_top.row; }
    qsizetype rowCount() const;
    // Where the visual lines in view whole begin and end (the top line at least).
    std::pair<qsizetype, qsizetype> shownRange() const;
    // How many rows were laid out since the pane was made (each only when it was to be painted or
    // its place measured).
    qsizetype rowsLaidOut() const { return m_rowsLaidOut; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Move { left, right, wordLeft, wordRight, up, down, lineStart, lineEnd, pageUp, pageDown, start, end };

    void take(const AttributedText& bound);
    void showRows(std::shared_ptr<const ColouredTextRows> rows);
    // The row laid out at the pane's width (from the few kept).
    std::shared_ptr<const QTextLayout> layoutOf(qsizetype row) const;
    void forgetLayouts();
    // The layouts forgotten (the width, font or look changed), the top kept on the text it showed.
    void wrapAnew();
    qreal layoutWidth() const;
    qreal rowHeight(qsizetype row) const;
    // Visual lines: how many a row has (one at least), where one lies in its row and how tall it is.
    int lineCountOf(qsizetype row) const;
    qreal lineTop(RowLine place) const;
    qreal lineHeight(RowLine place) const;
    // The visual line `lines` below (above, when negative) `from`, or the first or last there is.
    RowLine movedBy(RowLine from, int lines) const;
    // The visual line the position lies in.
    RowLine lineOf(qsizetype position) const;
    // The room for lines between the insets, and how many lines from `top` fit in it whole (one at least).
    qreal room() const;
    int linesFitting(RowLine top) const;
    // The top that shows the last line at the bottom of the pane.
    RowLine lastTop() const;
    // The pane scrolled to show `top` first (kept between the first line and lastTop()).
    void scrollTo(RowLine top);
    // The text position the top line starts at (the top kept there when the lines wrap anew).
    qsizetype topPosition() const;
    void updateScrollBar();
    // The scroll bar on the top line, without scrolling again.
    void syncScrollBar();
    // The bar's arrows and page clicks scroll by visual lines.
    void scrollByBarAction(int action);
    // The position at a point of the viewport.
    qsizetype positionAt(const QPointF& point) const;
    // Where `move` takes the cursor from `from`.
    qsizetype moved(qsizetype from, Move move);
    // The next (or previous) character or word, across a line break or a part's edge.
    qsizetype besideCursor(qsizetype from, bool forward, QTextLayout::CursorMode mode) const;
    // The visual line above or below, at the x up and down keep (from here on, the cursor's own).
    qsizetype onNextLine(qsizetype from, bool up);
    // The start or end of the cursor's visual line.
    qsizetype atLineEdge(qsizetype from, bool end) const;
    // A page of lines up or down, the pane scrolled as far.
    qsizetype pagedFrom(qsizetype from, bool up);
    // The position of `row`'s visual line `lineNumber` (the last when past it) nearest the x kept.
    qsizetype nearGoal(qsizetype row, int lineNumber) const;
    void moveCursor(qsizetype to, bool select);
    void ensureCursorVisible();
    // The visual line of `position` in its row's layout, and the x of the position there.
    std::pair<int, qreal> lineAndX(qsizetype position) const;

    plimsworth::Binding<AttributedText> m_attributedText;
    plimsworth::MainQueueSteps m_steps;
    std::shared_ptr<const ColouredTextRows> m_rows;
    // The value taken last (shown, or having its rows made), and its count among those taken.
    AttributedText m_taken;
    quint64 m_takenCount = 0;
    bool m_indexing = false;
    qsizetype m_anchor = 0;
    qsizetype m_cursor = 0;
    // Where up and down keep the cursor (x in the row), until it moves otherwise.
    qreal m_goalX = -1;
    mutable QHash<qsizetype, std::shared_ptr<const QTextLayout>> m_layouts;
    mutable qsizetype m_rowsLaidOut = 0;
    qreal m_laidOutWidth = -1;
    // The top of the pane: a row and the visual line of it shown first; the last there can be.
    RowLine m_top;
    RowLine m_lastTop;
    RowScrollSteps m_scrollSteps;
    // Set while the pane moves the scroll bar itself (the bar's value follows the top, not the reverse).
    bool m_settingBar = false;
    // Lines of wheel turns not scrolled yet (a fine wheel turns less than a line at a time).
    qreal m_wheelLines = 0;
};

} // namespace brindlet
