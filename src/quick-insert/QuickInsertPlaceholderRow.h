#pragma once

#include "editing/Placeholder.h"

#include <QDateTime>
#include <QDateTimeEdit>
#include <QWidget>

class QKeyEvent;
class QLabel;
class QLineEdit;

namespace brindlet {

// One row of the placeholder form: a mark's name above its input, a text field, or a
// date-and-time picker for a date mark. The form keeps a few rows and gives each in turn to a
// mark in view; what the user enters comes out of the row with that mark's index.
class QuickInsertPlaceholderRow : public QWidget {
    Q_OBJECT
public:
    explicit QuickInsertPlaceholderRow(QWidget* parent = nullptr);

    // Stands for the mark at `index`: its name, and its input holding `text` (a text or unknown
    // mark) or `date` (a date mark). Putting the values in reports nothing.
    void showMark(
        qsizetype index, const Placeholder::Match::Detail& detail, const QString& text, const QDateTime& date);
    // Stands for no mark.
    void release() { m_index = -1; }
    // The mark's index; -1 for a free row.
    qsizetype index() const { return m_index; }
    // The input shown: the text field or the date picker.
    QWidget* input() const;
    // The height of a row for a mark of `tag` (the name, 4 points, the input), measured on this
    // row, which then stands for no mark.
    int heightFor(Placeholder::Tag tag);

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

signals:
    void textEdited(qsizetype index, const QString& text);
    void datePicked(qsizetype index, const QDateTime& date);

private:
    static constexpr int spacing = 4;

    qsizetype m_index = -1;
    QLabel* m_name;
    QLineEdit* m_text;
    DateField* m_date;
};

} // namespace brindlet
