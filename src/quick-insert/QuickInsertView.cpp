#include "quick-insert/QuickInsertView.h"

#include "editors/web/Language.h"
#include "quick-insert/QuickInsertService.h"
#include "quick-insert/QuickInsertSnippetFragmentView.h"
#include "ui-kit/PlainText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace brindlet {

QuickInsertView::SnippetRow::SnippetRow(const plimsworth::ObjectRef<Snippet>& snippet, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SnippetRow"));
    setFixedHeight(30);
    setCursor(Qt::PointingHandCursor);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (const std::optional<QString> language = snippet->language()) {
        if (const auto editorLanguage = Language::fromRawValue(language->toLower())) {
            auto* icon = new QLabel(this);
            icon->setPixmap(editorLanguage->iconImage().pixmap(18, 18));
            icon->setFixedSize(18, 18);
            layout->addWidget(icon);
        }
    }
    auto* title = plimsworth::PlainText::label(snippet->displayTitle(), this);
    title->setWordWrap(true);
    QPalette palette = title->palette();
    palette.setColor(QPalette::WindowText, snippet->titleColor().toQColor());
    title->setPalette(palette);
    layout->addWidget(title, 1);
}

void QuickInsertView::SnippetRow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && tapped)
        tapped();
    QWidget::mouseReleaseEvent(event);
}

QuickInsertView::QuickInsertView(QuickInsertService& service, QWidget* parent)
    : QWidget(parent)
    , m_service(service)
    , m_search(new QLineEdit(this))
    , m_list(new QScrollArea(this))
    , m_empty(new QLabel(QStringLiteral("No snippets found"), m_list))
    , m_sheet(new QuickInsertSnippetFragmentView(service, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    m_search->setPlaceholderText(QStringLiteral("Search"));
    m_search->setClearButtonEnabled(true);
    m_search->setText(service.searchText());
    layout->addWidget(m_search);
    m_list->setWidgetResizable(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->viewport()->setAutoFillBackground(false);
    layout->addWidget(m_list, 1);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setForegroundRole(QPalette::PlaceholderText);
    m_empty->setAttribute(Qt::WA_TransparentForMouseEvents);

    connect(m_search, &QLineEdit::textEdited, this, [this](const QString& text) { m_service.setSearchText(text); });
    connect(&m_service, &QuickInsertService::searchTextChanged, this, [this] {
        if (m_search->text() != m_service.searchText())
            m_search->setText(m_service.searchText());
        m_searchDebouncer.schedule([this] { m_service.search(); });
    });
    connect(&m_service, &QuickInsertService::snippetsChanged, this, &QuickInsertView::showSnippets);
    connect(&m_service, &QuickInsertService::selectedChanged, this, &QuickInsertView::showSelected);

    m_sheet->hide();
    showSnippets();
}

void QuickInsertView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_appeared)
        return;
    m_appeared = true;
    m_service.search();
    // The debounced search text is delivered once when the list first shows.
    m_searchDebouncer.schedule([this] { m_service.search(); });
}

void QuickInsertView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_empty->setGeometry(m_list->rect());
    placeSheet();
}

void QuickInsertView::showSnippets()
{
    auto* rows = new QWidget;
    auto* stack = new QVBoxLayout(rows);
    stack->setContentsMargins(0, 0, 0, 0);
    for (const auto& snippet : m_service.snippets()) {
        auto* row = new SnippetRow(snippet, rows);
        row->tapped = [this, snippet] { m_service.setSelected(snippet); };
        stack->addWidget(row);
    }
    stack->addStretch(1);
    delete m_list->takeWidget();
    m_list->setWidget(rows);
    rows->setAutoFillBackground(false); // the rows lie on the panel's background
    m_rows = rows;
    m_empty->setGeometry(m_list->rect());
    m_empty->setVisible(m_service.snippets().isEmpty());
    m_empty->raise();
}

void QuickInsertView::showSelected()
{
    if (const auto& selected = m_service.selected()) {
        m_sheet->present(selected);
        placeSheet();
        m_sheet->show();
        m_sheet->raise();
    } else {
        m_sheet->hide();
    }
    focusContent();
}

void QuickInsertView::focusContent()
{
    if (m_service.selected())
        m_sheet->setFocus(Qt::OtherFocusReason);
    else
        m_search->setFocus(Qt::OtherFocusReason);
}

void QuickInsertView::placeSheet()
{
    const QSize size(std::min(350, width()), std::min(350, height()));
    m_sheet->setGeometry(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
}

} // namespace brindlet
