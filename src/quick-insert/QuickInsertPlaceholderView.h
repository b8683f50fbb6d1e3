#pragma once

#include <QDateTime>
#include <QDateTimeEdit>
#include <QWidget>

class QKeyEvent;
class QVBoxLayout;

namespace brindlet {

class QuickInsertService;

// The placeholder form: one row per mark of the picked snippet, in text order, each a label and
// its input (a text field, or a date-and-time picker for date marks), bound to the filler.
class QuickInsertPlaceholderView : public QWidget {
    Q_OBJECT
public:
    explicit QuickInsertPlaceholderView(QuickInsertService& service, QWidget* parent = nullptr);

    // Rebuilds the rows from the service's matches; date pickers start at `appearedAt`.
    void rebuild(const QDateTime& appearedAt);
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
    QuickInsertService& m_service;
    QVBoxLayout* m_layout;
    QWidget* m_content = nullptr;
    QList<QWidget*> m_fields;
};

} // namespace brindlet
