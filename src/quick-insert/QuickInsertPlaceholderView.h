#pragma once

#include "editing/Placeholder.h"
#include "quick-insert/PlaceholderRowGeometry.h"

#include <QAbstractScrollArea>
#include <QDateTime>
#include <QHash>
#include <QPointer>

class QLabel;

namespace brindlet {

class QuickInsertPlaceholderRow;
class QuickInsertService;

// The placeholder form: one row per mark of the picked snippet, in text order, each its name above
// its input (a text field, or a date-and-time picker for date marks), bound to the filler. Only
// the rows in view are made, from a few row widgets given in turn to the marks that scroll into
// view, so a snippet of thousands of marks shows at once; the filler holds every mark's value.
// Tab and Shift+Tab go from mark to mark through all of them, scrolling each into view, and on
// past the first and the last as through any form.
class QuickInsertPlaceholderView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit QuickInsertPlaceholderView(QuickInsertService& service, QWidget* parent = nullptr);

    // Shows the service's matches, scrolled to the top; a date picker starts at `appearedAt`
    // unless a date was picked for its mark. Tab goes from `before` through every mark's input to
    // `after`.
    void rebuild(const QDateTime& appearedAt, QWidget* before = nullptr, QWidget* after = nullptr);
    // How many marks the form has, one row each.
    qsizetype rowCount() const { return m_matches.size(); }
    // Scrolls the mark at `index` into view and gives its input the keyboard; that input, or
    // nullptr when there is no such mark.
    QWidget* focusField(qsizetype index, Qt::FocusReason reason = Qt::OtherFocusReason);
    // The input of the mark at `index` while its row is made (in view, or holding the keyboard);
    // nullptr otherwise.
    QWidget* field(qsizetype index) const;

protected:
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The height of every row from the current style and font.
    void measureRows();
    void updateScrollRange();
    // Gives rows to the marks in view and places them; rows out of view are let go, but for the
    // one holding the keyboard.
    void layoutRows();
    // The row of the mark at `index`, given a free (or new) row when it has none.
    QuickInsertPlaceholderRow* rowFor(qsizetype index);
    void showMark(QuickInsertPlaceholderRow* row, qsizetype index);
    // Frees `row` and hides it.
    void letGo(QuickInsertPlaceholderRow* row);
    // Lets go of every row but `kept`.
    void letGoRows(const QuickInsertPlaceholderRow* kept);
    // Puts the form in the tab order between `before` and `after`.
    void takePlaceInTabOrder(QWidget* before, QWidget* after);
    void place(QuickInsertPlaceholderRow* row);
    // The shown row whose input has the window's keyboard, if any.
    QuickInsertPlaceholderRow* focusedRow() const;
    // Gives the keyboard to the widget after (or before) the form in the window's tab order.
    bool leaveForm(bool next);

    QPointer<QuickInsertService> m_service;
    QList<Placeholder::Match> m_matches;
    QDateTime m_appearedAt;
    PlaceholderRowGeometry m_geometry;
    QLabel* m_empty;
    // Never shown: the rows' heights are measured on it (made at the first measuring).
    QuickInsertPlaceholderRow* m_probe = nullptr;
    QList<QuickInsertPlaceholderRow*> m_rows;
    QHash<qsizetype, QuickInsertPlaceholderRow*> m_shown;
};

} // namespace brindlet
