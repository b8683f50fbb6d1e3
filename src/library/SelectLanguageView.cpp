/*
 * Fills a list with the languages that match the search text and keeps its check mark and current
 * row in step with a bound language. Typing runs rebuild(), which refills the rows and then calls
 * refresh() to mark the one the binding holds. Clicks, activation, keyboard moves and Return in
 * the search field all end in choose(), which writes the binding, refreshes and may dismiss. Each
 * item carries its language as a raw value and is parsed back from it when needed, while
 * m_updating silences the current-row handler during the view's own changes.
 */
#include "library/SelectLanguageView.h"

#include "library/LanguageSearch.h"
#include "ui-kit/SearchField.h"
#include "ui-kit/SymbolIcons.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

namespace brindlet {

using namespace plimsworth::symbol_literals;

namespace {

// The raw value is set once when rebuild() makes an item; the selected flag is rewritten by each
// refresh() and read back by the delegate when it paints.
constexpr int kRawValueRole = Qt::UserRole;
constexpr int kSelectedRole = Qt::UserRole + 1;
constexpr int kIconSize = 18;
constexpr int kRowPadding = 8;
constexpr int kVerticalPadding = 2;

// One language row: icon, title, flexible space, and a check mark when it is the bound language.
class LanguageRow : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The height is the taller of icon and text plus 2 * 2 + 6 = 10 pixels: a 16 pixel font gives
    // 18 + 10 = 28, a 22 pixel font gives 32.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QSize base = QStyledItemDelegate::sizeHint(option, index);
        const int content = std::max(kIconSize, option.fontMetrics.height());
        return { base.width(), content + 2 * kVerticalPadding + 6 };
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem background = option;
        initStyleOption(&background, index);
        // With text and icon emptied, the style draws just the row's background and state. Both
        // are painted by hand below and would otherwise show twice.
        background.text.clear();
        background.icon = QIcon();
        const QWidget* widget = option.widget;
        QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRect row = option.rect.adjusted(kRowPadding, 0, -kRowPadding, 0);
        // QRect::center() rounds down, hence the + 1. A row 28 high at y 0 has its center at 13,
        // so the icon starts at 13 - 9 + 1 = 5 and leaves 5 pixels above and below.
        const QRect iconRect(row.left(), row.center().y() - kIconSize / 2 + 1, kIconSize, kIconSize);
        const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
        icon.paint(painter, iconRect);

        // The view's selection decides the text colour alone; the check mark depends on
        // kSelectedRole.
        const bool highlighted = option.state & QStyle::State_Selected;
        const QColor textColor
            = option.palette.color(option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive,
                highlighted ? QPalette::HighlightedText : QPalette::Text);
        const bool selected = index.data(kSelectedRole).toBool();
        QRect textRect = row.adjusted(kIconSize + 8, 0, 0, 0);
        if (selected) {
            const int mark = 14;
            const QRect markRect(row.right() - mark, row.center().y() - mark / 2 + 1, mark, mark);
            painter->drawImage(markRect,
                plimsworth::SymbolIcons::image(
                    "checkmark"_sym, markRect.size(), textColor, painter->device()->devicePixelRatioF()));
            // The title gives up the mark's width and a gap of 8 pixels, so a long one is elided
            // before it reaches the check mark.
            textRect.setRight(markRect.left() - 8);
        }
        painter->setPen(textColor);
        painter->setFont(option.font);
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, textRect.width()));
        painter->restore();
    }
};

// The list remembers whether a change of its current row comes from a key press, so that only
// keyboard moves (not focus or programmatic changes) write the language.
class LanguageList : public QListWidget {
public:
    using QListWidget::QListWidget;
    bool isHandlingKey() const { return m_handlingKey; }

protected:
    // The base class moves the current row and emits currentItemChanged within this call, so the
    // handler connected in the view finds the flag set. A change made at another time finds it
    // false.
    void keyPressEvent(QKeyEvent* event) override
    {
        m_handlingKey = true;
        QListWidget::keyPressEvent(event);
        m_handlingKey = false;
    }

private:
    bool m_handlingKey = false;
};

} // namespace

SelectLanguageView::SelectLanguageView(
    plimsworth::Binding<std::optional<Language>> language, std::function<void()> dismiss, QWidget* parent)
    : QWidget(parent)
    , m_language(std::move(language))
    , m_dismiss(std::move(dismiss))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_search = new plimsworth::SearchField(QStringLiteral("Search"), this);
    auto* searchRow = new QVBoxLayout;
    searchRow->setContentsMargins(8, 8, 8, 8);
    searchRow->addWidget(m_search);
    layout->addLayout(searchRow);

    // The typed pointer is kept for the handler below that asks isHandlingKey(), which m_list, a
    // plain QListWidget pointer, does not offer.
    auto* list = new LanguageList(this);
    m_list = list;
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setUniformItemSizes(true);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setItemDelegate(new LanguageRow(m_list));
    m_search->setResultsView(m_list);
    layout->addWidget(m_list, 1);

    connect(m_search, &QLineEdit::textChanged, this, [this] { rebuild(); });
    connect(m_search, &QLineEdit::returnPressed, this, &SelectLanguageView::chooseOnlyMatch);
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (auto chosen = Language::fromRawValue(item->data(kRawValueRole).toString())) {
            choose(*chosen, true);
        }
    });
    connect(m_list, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        if (auto chosen = Language::fromRawValue(item->data(kRawValueRole).toString())) {
            choose(*chosen, true);
        }
    });
    // Dropped here are changes made by rebuild() and refresh(), a list left without a current row,
    // and moves without a key press, such as a click, which itemClicked handles. The refresh()
    // inside choose() does not come back here, because m_updating is set by then.
    connect(m_list, &QListWidget::currentItemChanged, this, [this, list](QListWidgetItem* current) {
        if (m_updating || current == nullptr || !list->isHandlingKey()) {
            return;
        }
        if (auto chosen = Language::fromRawValue(current->data(kRawValueRole).toString())) {
            choose(*chosen, false);
        }
    });
    setFocusProxy(m_search);
    rebuild();
}

QString SelectLanguageView::searchText() const
{
    return m_search->text();
}

// QLineEdit emits textChanged only for a text that differs, so setting the same text again does
// not rebuild the list.
void SelectLanguageView::setSearchText(const QString& text)
{
    m_search->setText(text);
}

QList<Language> SelectLanguageView::shownLanguages() const
{
    QList<Language> shown;
    for (int row = 0; row < m_list->count(); ++row) {
        if (auto language = Language::fromRawValue(m_list->item(row)->data(kRawValueRole).toString())) {
            shown.append(*language);
        }
    }
    return shown;
}

// Clearing and filling can change the current row, so the handler is silenced meanwhile. The flag
// is a plain bool and does not nest: it is lowered before refresh(), which raises and lowers it
// itself.
void SelectLanguageView::rebuild()
{
    m_updating = true;
    m_list->clear();
    for (const Language language : LanguageSearch::filtered(m_search->text())) {
        auto* item = new QListWidgetItem(language.iconImage(), language.title());
        item->setData(kRawValueRole, language.rawValue());
        m_list->addItem(item);
    }
    m_updating = false;
    refresh();
}

void SelectLanguageView::refresh()
{
    const std::optional<Language> bound = m_language.get();
    m_updating = true;
    QListWidgetItem* current = nullptr;
    for (int row = 0; row < m_list->count(); ++row) {
        QListWidgetItem* item = m_list->item(row);
        const bool selected = bound && item->data(kRawValueRole).toString() == bound->rawValue();
        item->setData(kSelectedRole, selected);
        if (selected) {
            current = item;
        }
    }
    // Without a bound language, or when the search has filtered its row out, no row is current.
    // The binding keeps its value in both cases, and the mark returns once the row is listed
    // again.
    if (current != nullptr) {
        m_list->setCurrentItem(current);
        m_list->scrollToItem(current, QAbstractItemView::PositionAtCenter);
    } else {
        m_list->clearSelection();
        m_list->setCurrentItem(nullptr);
    }
    m_updating = false;
}

void SelectLanguageView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Rows have their places only once the list is laid out.
    if (QListWidgetItem* current = m_list->currentItem()) {
        m_list->scrollToItem(current, QAbstractItemView::PositionAtCenter);
    }
}

// No row or several rows leave the choice open, so Return then neither writes nor dismisses.
void SelectLanguageView::chooseOnlyMatch()
{
    if (m_list->count() != 1) {
        return;
    }
    if (auto only = Language::fromRawValue(m_list->item(0)->data(kRawValueRole).toString())) {
        choose(*only, true);
    }
}

// The binding is written first because refresh() reads it back, so the mark shows what the binding
// really holds. The dismiss callback may close the view and therefore comes last, with no member
// used after it.
void SelectLanguageView::choose(Language language, bool thenDismiss)
{
    m_language.set(language);
    refresh();
    if (thenDismiss && m_dismiss) {
        m_dismiss();
    }
}

} // namespace brindlet
