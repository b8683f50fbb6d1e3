#include "quick-insert/QuickInsertPlaceholderView.h"

#include "quick-insert/QuickInsertService.h"
#include "ui-kit/PlainText.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace brindlet {

QuickInsertPlaceholderView::QuickInsertPlaceholderView(QuickInsertService& service, QWidget* parent)
    : QWidget(parent)
    , m_service(service)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
}

bool QuickInsertPlaceholderView::DateField::focusNextPrevChild(bool next)
{
    // The date edit's own version steps through its sections first.
    return QWidget::focusNextPrevChild(next);
}

void QuickInsertPlaceholderView::DateField::keyPressEvent(QKeyEvent* event)
{
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
        const int index = currentSectionIndex() + (event->key() == Qt::Key_Right ? 1 : -1);
        if (index >= 0 && index < sectionCount()) {
            setCurrentSectionIndex(index);
            setSelectedSection(currentSection());
        }
        event->accept();
        return;
    }
    QDateTimeEdit::keyPressEvent(event);
}

void QuickInsertPlaceholderView::rebuild(const QDateTime& appearedAt)
{
    delete m_content;
    m_fields.clear();
    const QList<Placeholder::Match> matches = m_service.placeholderInfo().matches;
    if (matches.isEmpty()) {
        auto* empty = new QLabel(QStringLiteral("No placeholders found"), this);
        empty->setAlignment(Qt::AlignCenter);
        empty->setForegroundRole(QPalette::PlaceholderText);
        m_content = empty;
        m_layout->addWidget(empty);
        return;
    }
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The rows take the form's width; only a long form scrolls, vertically.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* rows = new QWidget(scroll);
    auto* stack = new QVBoxLayout(rows);
    stack->setSpacing(8);
    stack->setContentsMargins(0, 4, 0, 4);
    for (const Placeholder::Match& match : matches) {
        auto* row = new QVBoxLayout;
        row->setSpacing(4);
        row->addWidget(plimsworth::PlainText::label(match.detail.name, rows));
        QPointer<QuickInsertService> service(&m_service);
        if (match.detail.tag == Placeholder::Tag::date) {
            auto* picker = new DateField(m_service.filler.date(match).value_or(appearedAt), rows);
            picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm"));
            picker->setCalendarPopup(true);
            picker->setAccessibleName(match.detail.name);
            connect(picker, &QDateTimeEdit::dateTimeChanged, picker, [service, match](const QDateTime& picked) {
                if (service)
                    service->filler.setDate(picked, match);
            });
            row->addWidget(picker);
            m_fields << picker;
        } else {
            auto* field = new QLineEdit(m_service.filler.text(match), rows);
            field->setPlaceholderText(match.detail.name);
            field->setAccessibleName(match.detail.name);
            connect(field, &QLineEdit::textEdited, field, [service, match](const QString& text) {
                if (service)
                    service->filler.setText(text, match);
            });
            row->addWidget(field);
            m_fields << field;
        }
        stack->addLayout(row);
    }
    stack->addStretch(1);
    scroll->setWidget(rows);
    m_content = scroll;
    m_layout->addWidget(scroll);
}

} // namespace brindlet
