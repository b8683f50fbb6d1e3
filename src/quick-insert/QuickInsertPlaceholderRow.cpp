/*
 * Holds both kinds of input and shows the one that suits the mark's tag, so a row can pass from a
 * text mark to a date mark without being rebuilt. showMark sets the index and the values; user
 * edits then leave through signals carrying that index, and are dropped while it is negative.
 * heightFor measures by way of showMark, with index -1.
 */
#include "quick-insert/QuickInsertPlaceholderRow.h"

#include "ui-kit/PlainText.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace brindlet {

bool QuickInsertPlaceholderRow::DateField::focusNextPrevChild(bool next)
{
    // The date edit's own version steps through its sections first.
    return QWidget::focusNextPrevChild(next);
}

void QuickInsertPlaceholderRow::DateField::keyPressEvent(QKeyEvent* event)
{
    // Arrow keys can carry the keypad modifier, so it is masked out; with Shift, Ctrl or Alt held
    // the key goes to the base class.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
        // The format set below has five sections, 0 to 4: Right on 3 selects 4, while Right on 4
        // gives 5, which is refused, so the selection stays.
        const int index = currentSectionIndex() + (event->key() == Qt::Key_Right ? 1 : -1);
        if (index >= 0 && index < sectionCount()) {
            setCurrentSectionIndex(index);
            setSelectedSection(currentSection());
        }
        // Accepted at either end too, so the key does not travel on to the parent widgets.
        event->accept();
        return;
    }
    QDateTimeEdit::keyPressEvent(event);
}

QuickInsertPlaceholderRow::QuickInsertPlaceholderRow(QWidget* parent)
    : QWidget(parent)
    , m_name(plimsworth::PlainText::label(QString(), this))
    , m_text(new QLineEdit(this))
    , m_date(new DateField(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    layout->addWidget(m_name);
    layout->addWidget(m_text);
    layout->addWidget(m_date);
    m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm"));
    m_date->setCalendarPopup(true);
    m_date->hide();
    // Tab reaches the inputs through the form, which goes from mark to mark whether its row is
    // made or not; a click still gives them the keyboard.
    m_text->setFocusPolicy(Qt::ClickFocus);
    m_date->setFocusPolicy(Qt::ClickFocus);
    connect(m_text, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_index >= 0)
            emit textEdited(m_index, text);
    });
    connect(m_date, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime& picked) {
        if (m_index >= 0)
            emit datePicked(m_index, picked);
    });
}

void QuickInsertPlaceholderRow::showMark(
    qsizetype index, const Placeholder::Match::Detail& detail, const QString& text, const QDateTime& date)
{
    m_index = index;
    m_name->setText(detail.name);
    const bool isDate = detail.tag == Placeholder::Tag::date;
    if (isDate) {
        // Unlike the line edit's textEdited, dateTimeChanged also fires for values set by code,
        // and m_index is already the new mark's: unblocked, this would report a pick the user
        // never made.
        const QSignalBlocker quiet(m_date);
        m_date->setDateTime(date);
        m_date->setAccessibleName(detail.name);
    } else {
        m_text->setText(text);
        m_text->setPlaceholderText(detail.name);
        m_text->setAccessibleName(detail.name);
    }
    m_text->setVisible(!isDate);
    m_date->setVisible(isDate);
}

QWidget* QuickInsertPlaceholderRow::input() const
{
    // Asked relative to the row, so the answer holds while the row or its window is still hidden.
    return m_date->isVisibleTo(this) ? static_cast<QWidget*>(m_date) : m_text;
}

int QuickInsertPlaceholderRow::heightFor(Placeholder::Tag tag)
{
    // Any name will do: it takes one line.
    showMark(-1, { QStringLiteral("Name"), tag }, QString(), QDateTime::currentDateTime());
    // The layout leaves out the hidden input, so only the one for `tag` counts.
    return sizeHint().height();
}

} // namespace brindlet
