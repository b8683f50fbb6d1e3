#include "quick-insert/QuickInsertView.h"

#include "editors/web/Language.h"
#include "foundation/Scheduler.h"
#include "library/SnippetTitleColor.h"
#include "quick-insert/QuickInsertService.h"
#include "quick-insert/QuickInsertSnippetFragmentView.h"
#include "ui-kit/PlainText.h"
#include "ui-kit/SearchField.h"
#include "ui-kit/ViewModifiers.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QScrollBar>
#include <QVBoxLayout>

namespace brindlet {

QuickInsertView::SnippetRow::SnippetRow(const plimsworth::ObjectRef<Snippet>& snippet, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SnippetRow"));
    setFixedHeight(30);
    // Clicks go to the list under the row, so a click and Return open a row the same way.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 0, 6, 0);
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
    palette.setColor(QPalette::WindowText, SnippetTitleColor::shown(*snippet).toQColor());
    title->setPalette(palette);
    layout->addWidget(title, 1);
}

QuickInsertView::QuickInsertView(QuickInsertService& service, QWidget* parent)
    : QWidget(parent)
    , m_service(service)
    , m_search(new plimsworth::SearchField(QStringLiteral("Search"), this))
    , m_list(new QListWidget(this))
    , m_empty(new QLabel(QStringLiteral("No snippets found"), m_list))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    m_search->setText(service.searchText());
    m_search->setResultsView(m_list);
    layout->addWidget(m_search);
    m_list->setObjectName(QStringLiteral("quickInsertList"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setSpacing(0);
    // The rows lie on the panel's background; the current row is a light accent tint.
    plimsworth::accentSelectionList(m_list);
    layout->addWidget(m_list, 1);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setForegroundRole(QPalette::PlaceholderText);
    m_empty->setAttribute(Qt::WA_TransparentForMouseEvents);

    connect(m_search, &QLineEdit::textEdited, this, [this](const QString& text) { m_service.setSearchText(text); });
    connect(m_search, &plimsworth::SearchField::movingIntoResults, this, &QuickInsertView::searchIfPending);
    connect(m_search, &QLineEdit::returnPressed, this, [this] {
        searchIfPending();
        open(m_list->currentRow() >= 0 ? m_list->currentRow() : 0);
    });
    // Typing on the list goes on with the search, so going back to the list and typing a new
    // search needs no trip to the field first.
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { open(m_list->row(item)); });
    connect(m_list, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { open(m_list->row(item)); });
    connect(&m_service, &QuickInsertService::searchTextChanged, this, [this] {
        if (m_search->text() != m_service.searchText())
            m_search->setText(m_service.searchText());
        m_searchDebouncer.schedule([this] { m_service.search(); });
    });
    connect(&m_service, &QuickInsertService::snippetsChanged, this, &QuickInsertView::showSnippets);
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, &QuickInsertView::buildRowsInView);
    connect(&m_service, &QuickInsertService::selectedChanged, this, &QuickInsertView::showSelected);

    showSnippets();
}

QuickInsertSnippetFragmentView* QuickInsertView::sheet()
{
    if (m_sheet == nullptr) {
        m_sheet = new QuickInsertSnippetFragmentView(m_service, this);
        m_sheet->setObjectName(QStringLiteral("quickInsertSheet"));
        m_sheet->hide();
        placeSheet();
    }
    return m_sheet;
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

bool QuickInsertView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list->viewport() && event->type() == QEvent::Resize)
        buildRowsInView();
    if (watched == m_list->viewport() && event->type() == QEvent::Paint && m_rowsBelowWaiting) {
        m_rowsBelowWaiting = false;
        QPointer<QuickInsertView> self(this);
        plimsworth::runOnMainQueue([self] {
            if (self != nullptr)
                self->buildRows(2 * self->m_list->viewport()->height());
        });
    }
    if (watched != m_list || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool typing = !key->text().isEmpty() && key->text().front().isPrint()
        && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (!typing && key->key() != Qt::Key_Backspace)
        return false;
    m_search->setFocus(Qt::OtherFocusReason);
    m_search->deselect();
    m_search->end(false);
    QKeyEvent forwarded(QEvent::KeyPress, key->key(), key->modifiers(), key->text(), key->isAutoRepeat());
    QCoreApplication::sendEvent(m_search, &forwarded);
    return true;
}

void QuickInsertView::searchIfPending()
{
    if (!m_searchDebouncer.isPending())
        return;
    m_searchDebouncer.cancel();
    m_service.search();
}

void QuickInsertView::open(int row)
{
    if (row < 0 || row >= m_shown.size())
        return;
    m_list->setCurrentRow(row);
    m_service.setSelected(m_shown[row]);
}

void QuickInsertView::showSnippets()
{
    m_shown = m_service.snippets();
    m_list->clear();
    for (qsizetype i = 0; i < m_shown.size(); ++i) {
        auto* item = new QListWidgetItem(m_list);
        item->setSizeHint(QSize(0, 30));
    }
    buildRowsInView();
    m_empty->setGeometry(m_list->rect());
    m_empty->setVisible(m_shown.isEmpty());
    m_empty->raise();
}

void QuickInsertView::buildRowsInView()
{
    // The rows are built as they come into view: a first showing lays out one screenful, not 50.
    // The screenful below follows once the list has been painted, so scrolling finds it built.
    buildRows(m_list->viewport()->height());
    m_rowsBelowWaiting = true;
}

void QuickInsertView::buildRows(int height)
{
    // Which rows those are is read before any is built, as each row put in has the list lay all
    // its items out again before it can tell where the next one lies.
    const QRect wanted(0, 0, std::max(m_list->viewport()->width(), 1), std::max(height, 30));
    QList<int> coming;
    for (int row = 0; row < m_list->count() && row < m_shown.size(); ++row) {
        QListWidgetItem* item = m_list->item(row);
        if (m_list->itemWidget(item) == nullptr && m_list->visualItemRect(item).intersects(wanted))
            coming.append(row);
    }
    for (const int row : coming) {
        // Showing a row can have the list resized, which builds rows in turn.
        QListWidgetItem* item = m_list->item(row);
        if (m_list->itemWidget(item) == nullptr)
            m_list->setItemWidget(item, new SnippetRow(m_shown[row]));
    }
}

void QuickInsertView::showSelected()
{
    const bool picked = static_cast<bool>(m_service.selected());
    // Like a sheet: what lies beneath takes no keys or clicks while it is up.
    m_search->setEnabled(!picked);
    m_list->setEnabled(!picked);
    if (picked) {
        sheet()->present(m_service.selected());
        placeSheet();
        m_sheet->show();
        m_sheet->raise();
        m_sheet->focusContent();
        return;
    }
    const bool sheetHadFocus = m_sheet != nullptr && m_sheet->isAncestorOf(QApplication::focusWidget());
    if (m_sheet != nullptr)
        m_sheet->hide();
    // Back from the sheet: on the row that was opened, so the arrows go on from there.
    if (sheetHadFocus && m_list->currentRow() >= 0)
        m_list->setFocus(Qt::OtherFocusReason);
    else
        m_search->setFocus(Qt::OtherFocusReason);
}

void QuickInsertView::focusContent()
{
    if (m_service.selected())
        sheet()->focusContent();
    else
        m_search->setFocus(Qt::OtherFocusReason);
}

void QuickInsertView::placeSheet()
{
    if (m_sheet == nullptr)
        return;
    const QSize size(std::min(350, width()), std::min(350, height()));
    m_sheet->setGeometry(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
}

} // namespace brindlet
