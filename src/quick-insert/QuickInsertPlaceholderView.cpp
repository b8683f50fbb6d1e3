#include "quick-insert/QuickInsertPlaceholderView.h"

#include "foundation/Scheduler.h"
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

void QuickInsertPlaceholderView::rebuild(const QDateTime& appearedAt, QWidget* before, QWidget* after)
{
    ++m_generation; // the batches of an earlier rebuild stop
    retire(m_content);
    m_content = nullptr;
    m_rows = nullptr;
    m_stack = nullptr;
    m_fields.clear();
    m_matches = m_service.placeholderInfo().matches;
    m_next = 0;
    m_appearedAt = appearedAt;
    m_before = before;
    m_after = after;
    if (m_matches.isEmpty()) {
        auto* empty = new QLabel(QStringLiteral("No placeholders found"), this);
        empty->setAlignment(Qt::AlignCenter);
        empty->setForegroundRole(QPalette::PlaceholderText);
        m_content = empty;
        m_layout->addWidget(empty);
        if (before != nullptr && after != nullptr)
            QWidget::setTabOrder(before, after);
        return;
    }
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The rows take the form's width; only a long form scrolls, vertically.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_rows = new QWidget(scroll);
    m_stack = new QVBoxLayout(m_rows);
    m_stack->setSpacing(8);
    m_stack->setContentsMargins(0, 4, 0, 4);
    m_stack->addStretch(1);
    scroll->setWidget(m_rows);
    m_content = scroll;
    m_layout->addWidget(scroll);
    // In the window already, so that the first fields take their place in its tab order.
    addRows(m_generation);
}

void QuickInsertPlaceholderView::retire(QWidget* content)
{
    if (content == nullptr)
        return;
    content->hide();
    m_layout->removeWidget(content);
    // A form of thousands of rows goes a batch per turn, as it came.
    QList<QPointer<QWidget>> batches;
    if (auto* scroll = qobject_cast<QScrollArea*>(content); scroll != nullptr && scroll->widget() != nullptr) {
        for (QWidget* batch : scroll->widget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            batches.append(batch);
    }
    removeBatches(QPointer<QWidget>(content), std::move(batches));
}

void QuickInsertPlaceholderView::removeBatches(QPointer<QWidget> content, QList<QPointer<QWidget>> batches)
{
    if (batches.isEmpty()) {
        delete content.data();
        return;
    }
    delete batches.takeLast().data();
    plimsworth::runOnMainQueue(
        [content, batches = std::move(batches)]() mutable { removeBatches(content, std::move(batches)); });
}

void QuickInsertPlaceholderView::addRows(quint64 generation)
{
    if (generation != m_generation || m_rows == nullptr)
        return;
    const qsizetype end = std::min(m_next + rowsPerTurn, m_matches.size());
    const qsizetype firstField = m_fields.size();
    QPointer<QuickInsertService> service(&m_service);
    // The batch is made apart and joins the form as one widget: the form is laid out once per
    // batch, not once per row shown.
    auto* batch = new QWidget;
    auto* batchRows = new QVBoxLayout(batch);
    batchRows->setSpacing(8);
    batchRows->setContentsMargins(0, 0, 0, 0);
    for (; m_next < end; ++m_next) {
        const Placeholder::Match& match = m_matches.at(m_next);
        auto* row = new QVBoxLayout;
        row->setSpacing(4);
        row->addWidget(plimsworth::PlainText::label(match.detail.name, batch));
        if (match.detail.tag == Placeholder::Tag::date) {
            auto* picker = new DateField(m_service.filler.date(match).value_or(m_appearedAt), batch);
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
            auto* field = new QLineEdit(m_service.filler.text(match), batch);
            field->setPlaceholderText(match.detail.name);
            field->setAccessibleName(match.detail.name);
            connect(field, &QLineEdit::textEdited, field, [service, match](const QString& text) {
                if (service)
                    service->filler.setText(text, match);
            });
            row->addWidget(field);
            m_fields << field;
        }
        batchRows->addLayout(row);
    }
    m_stack->insertWidget(m_stack->count() - 1, batch); // above the closing stretch
    // This batch's fields go in the tab order after the previous field (or `before`), and
    // `after` follows the last field made so far.
    QWidget* previous = firstField > 0 ? m_fields.at(firstField - 1) : m_before.data();
    for (qsizetype i = firstField; i < m_fields.size(); ++i) {
        if (previous != nullptr)
            QWidget::setTabOrder(previous, m_fields.at(i));
        previous = m_fields.at(i);
    }
    if (previous != nullptr && m_after != nullptr)
        QWidget::setTabOrder(previous, m_after);
    if (isBuilding()) {
        QPointer<QuickInsertPlaceholderView> self(this);
        plimsworth::runOnMainQueue([self, generation] {
            if (self)
                self->addRows(generation);
        });
    }
}

} // namespace brindlet
