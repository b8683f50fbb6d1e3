#pragma once

#include "editing/Placeholder.h"

#include <QDateTime>
#include <QDateTimeEdit>
#include <QPointer>
#include <QWidget>

class QKeyEvent;
class QVBoxLayout;

namespace brindlet {

class QuickInsertService;

// The placeholder form: one row per mark of the picked snippet, in text order, each a label and
// its input (a text field, or a date-and-time picker for date marks), bound to the filler. The
// first rowsPerTurn rows are made at once, the others rowsPerTurn per turn of the main queue, so
// that a snippet with thousands of marks never holds the panel; the filler holds every mark's
// value whether its row is made yet or not.
class QuickInsertPlaceholderView : public QWidget {
    Q_OBJECT
public:
    explicit QuickInsertPlaceholderView(QuickInsertService& service, QWidget* parent = nullptr);

    static constexpr qsizetype rowsPerTurn = 100;

    // Rebuilds the rows from the service's matches; date pickers start at `appearedAt`. Tab goes
    // from `before` through the fields to `after`.
    void rebuild(const QDateTime& appearedAt, QWidget* before = nullptr, QWidget* after = nullptr);
    // Whether rows are still to be made.
    bool isBuilding() const { return m_next < m_matches.size(); }
    // The inputs of the rows, in text order.
    const QList<QWidget*>& fields() const { return m_fields; }

    // A date row's input. Tab and Shift+Tab go to the next and previous field as in any form,
    // never through the date's parts; Left and Right move between its parts, Up and Down change
    // the part they are on.
    class DateField : public QDateTimeEdit {
    public:
        using QDateTimeEdit::QDateTimeEdit;

    protected:
        bool focusNextPrevChild(bool next) override;
        void keyPressEvent(QKeyEvent* event) override;
    };

private:
    // Makes the next rowsPerTurn rows, then schedules the rest; `generation` tells a batch of an
    // older rebuild.
    void addRows(quint64 generation);
    // Takes a form that was shown out of the view and deletes it over several turns.
    void retire(QWidget* content);
    // Deletes one of `batches` per turn, then `content`.
    static void removeBatches(QPointer<QWidget> content, QList<QPointer<QWidget>> batches);

    QuickInsertService& m_service;
    QVBoxLayout* m_layout;
    QWidget* m_content = nullptr;
    QWidget* m_rows = nullptr;
    QVBoxLayout* m_stack = nullptr;
    QList<QWidget*> m_fields;
    QList<Placeholder::Match> m_matches;
    qsizetype m_next = 0;
    QDateTime m_appearedAt;
    QPointer<QWidget> m_before;
    QPointer<QWidget> m_after;
    quint64 m_generation = 0;
};

} // namespace brindlet
