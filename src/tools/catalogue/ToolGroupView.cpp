/*
 * Shows a group's tools as list rows and passes choices and favourites on through two bindings.
 * reload() rebuilds the rows from the group, the favourites and the search text, then
 * showSelection() marks the row that the selection binding holds. A user's choice runs the other
 * way: choose() writes the binding, emits toolActivated and marks again from the binding.
 * m_syncing is set while code changes the list, so that those changes aren't taken for choices.
 */
#include "tools/catalogue/ToolGroupView.h"

#include "preferences/Store.h"
#include "tools/framework/ToolGroupViewModel.h"
#include "tools/framework/ToolRow.h"
#include "ui-kit/NothingView.h"
#include "ui-kit/SearchField.h"
#include "ui-kit/SymbolIcons.h"
#include "ui-kit/TextLabel.h"
#include "ui-kit/TextStyle.h"
#include "ui-kit/ViewModifiers.h"

#include <QAction>
#include <QGridLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QVBoxLayout>

namespace brindlet {

using namespace plimsworth::symbol_literals;

namespace {

// Holds the row's AnyTool; reload() writes it, and everything that turns a row back into a tool
// reads it.
constexpr int kToolRole = Qt::UserRole + 1;

} // namespace

ToolGroupView::ToolGroupView(const ToolGroup& group, plimsworth::Binding<std::optional<AnyTool>> selected,
    plimsworth::Binding<QSet<QString>> favoriteTools, QWidget* parent)
    : QWidget(parent)
    , m_group(group)
    , m_selected(std::move(selected))
    , m_favoriteTools(std::move(favoriteTools))
{
    m_vm = new ToolGroupViewModel(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* searchRow = new QVBoxLayout;
    searchRow->setContentsMargins(8, 8, 8, 8);
    m_search = new plimsworth::SearchField(QStringLiteral("Search"), this);
    searchRow->addWidget(m_search);
    column->addLayout(searchRow);

    auto* stack = new QGridLayout;
    m_list = new QListWidget(this);
    m_list->setAlternatingRowColors(false);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->setSpacing(0);
    m_search->setResultsView(m_list);
    // A light accent tint marks the chosen row, so its accent-coloured symbol stays visible.
    plimsworth::accentSelectionList(m_list, QStringLiteral("0 8px"));
    stack->addWidget(m_list, 0, 0);
    m_empty = new plimsworth::NothingView(QStringLiteral("No tools yet"), std::nullopt, "archivebox"_sym, this);
    // The label lies over the list in the same grid cell, so mouse events must pass through it to
    // the list.
    m_empty->setAttribute(Qt::WA_TransparentForMouseEvents);
    stack->addWidget(m_empty, 0, 0, Qt::AlignCenter);
    column->addLayout(stack, 1);

    connect(m_search, &QLineEdit::textChanged, m_vm, &ToolGroupViewModel::setSearchText);
    // Typing reaches the list by way of the view model: the field sets its search text, and its
    // change signal triggers the rebuild.
    connect(m_vm, &ToolGroupViewModel::searchTextChanged, this, &ToolGroupView::reload);
    // A row is chosen when it becomes the marked one (a click, the arrow keys) and when it is
    // clicked or activated (Return) while marked already: each choice shows the tool's page.
    // Only a marked row counts: the row the list makes current on taking the focus is not chosen.
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> marked = m_list->selectedItems();
        if (!m_syncing && !marked.isEmpty()) {
            choose(marked.first());
        }
    });
    connect(m_list, &QListWidget::itemClicked, this, &ToolGroupView::choose);
    connect(m_list, &QListWidget::itemActivated, this, &ToolGroupView::choose);
    connect(m_list, &QListWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        QListWidgetItem* item = m_list->itemAt(position);
        // A click below the last row hits no item and opens no menu.
        if (item == nullptr) {
            return;
        }
        QMenu* menu = contextMenu(item->data(kToolRole).value<AnyTool>(), this);
        // popup() returns at once, so the menu has to live on the heap and delete itself when
        // closed.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        // The position is in viewport coordinates, so it is mapped from the viewport, not from the
        // list's frame.
        menu->popup(m_list->viewport()->mapToGlobal(position));
    });
    // Comes last, as it uses the view model, the list and the empty label made above.
    reload();
}

ToolGroupView::ToolGroupView(
    const ToolGroup& group, plimsworth::Binding<std::optional<AnyTool>> selected, Store& store, QWidget* parent)
    : ToolGroupView(group, std::move(selected), favoriteTools(store), parent)
{
    // Fires for a change to any preference, not only the favourites; each one rebuilds the list.
    connect(&store, &Store::preferenceChanged, this, &ToolGroupView::reload);
}

plimsworth::Binding<QSet<QString>> ToolGroupView::favoriteTools(Store& store)
{
    // Both lambdas keep this plain pointer, so the store must outlive the binding and its copies.
    Store* target = &store;
    return plimsworth::Binding<QSet<QString>>([target] { return target->preference().favoriteTools; },
        [target](const QSet<QString>& names) {
            // The whole preference is read, changed in one field and written back, so the other
            // settings keep their values.
            Preference preference = target->preference();
            preference.favoriteTools = names;
            target->setPreference(preference);
        });
}

QList<AnyTool> ToolGroupView::tools(const ToolGroup& group)
{
    return tools(group, Store::shared().preference().favoriteTools);
}

QList<AnyTool> ToolGroupView::tools(const ToolGroup& group, const QSet<QString>& favoriteTools)
{
    return ToolGroupViewModel::members(AnyTool::all(), group, favoriteTools);
}

QList<AnyTool> ToolGroupView::shownTools() const
{
    QList<AnyTool> shown;
    for (int i = 0; i < m_list->count(); ++i) {
        shown.append(m_list->item(i)->data(kToolRole).value<AnyTool>());
    }
    return shown;
}

ToolRow* ToolGroupView::row(int index) const
{
    QListWidgetItem* item = m_list->item(index);
    // An index out of range gives no item and therefore null.
    return item ? qobject_cast<ToolRow*>(m_list->itemWidget(item)) : nullptr;
}

void ToolGroupView::reload()
{
    const QSet<QString> favorites = m_favoriteTools.get();
    const QList<AnyTool> shown = m_vm->filter(tools(m_group, favorites));

    // Clearing a list with a marked row changes the selection, which would otherwise be taken for
    // a choice.
    m_syncing = true;
    m_list->clear();
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const AnyTool& tool = shown[i];
        // Passing the list appends the item at once; it must be in the list before setItemWidget()
        // can attach its row.
        auto* item = new QListWidgetItem(m_list);
        item->setData(kToolRole, QVariant::fromValue(tool));
        auto* row = new ToolRow(tool, favorites.contains(tool.tool().name()));
        row->setShowsTopSeparator(i == 0);
        // The item doesn't take its height from the widget, so the row's size is handed over.
        item->setSizeHint(row->sizeHint());
        m_list->setItemWidget(item, row);
    }
    m_syncing = false;
    m_empty->setVisible(shown.isEmpty());
    // The rebuild dropped the mark, so it is restored from the binding.
    showSelection();
}

void ToolGroupView::showSelection()
{
    const std::optional<AnyTool> selected = m_selected.get();
    QListWidgetItem* marked = nullptr;
    for (int i = 0; i < m_list->count() && selected; ++i) {
        if (m_list->item(i)->data(kToolRole).value<AnyTool>() == *selected) {
            marked = m_list->item(i);
        }
    }
    m_syncing = true;
    // A selected tool that the search hides has no row: the mark goes, but the binding keeps the
    // tool, and a later reload() that lists it marks it again.
    if (marked != nullptr) {
        // In single selection mode this selects the row as well as making it current.
        m_list->setCurrentItem(marked);
    } else {
        m_list->clearSelection();
        m_list->setCurrentItem(nullptr);
    }
    m_syncing = false;
}

void ToolGroupView::choose(QListWidgetItem* item)
{
    if (m_syncing || item == nullptr) {
        return;
    }
    // Copied out before the binding and the signal run: either may lead to reload(), which deletes
    // `item`.
    const AnyTool tool = item->data(kToolRole).value<AnyTool>();
    m_selected.set(tool);
    emit toolActivated(tool);
    // The mark follows what the binding holds now: the chosen row, or none where the binding
    // keeps no choice (a page inside a navigation stack).
    showSelection();
}

QMenu* ToolGroupView::contextMenu(const AnyTool& tool, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    const bool isFavorite = m_favoriteTools.get().contains(tool.tool().name());
    // Icon and label show what the action will do, not the present state: a favourite gets the
    // hollow star.
    QAction* action = isFavorite
        ? menu->addAction(plimsworth::SymbolIcons::icon("star"_sym), QStringLiteral("Unfavorite"))
        : menu->addAction(plimsworth::SymbolIcons::icon("star.fill"_sym), QStringLiteral("Favorite"));
    // The tool is captured by value, since the row it came from may be gone when the action
    // triggers.
    connect(action, &QAction::triggered, this, [this, tool] { toggleFavorite(tool); });
    return menu;
}

void ToolGroupView::toggleFavorite(const AnyTool& tool)
{
    // Read afresh, so the toggle acts on the favourites as they are now, even if they changed
    // after the menu was built.
    QSet<QString> favorites = m_favoriteTools.get();
    const QString name = tool.tool().name();
    if (favorites.contains(name)) {
        favorites.remove(name);
    } else {
        favorites.insert(name);
    }
    m_favoriteTools.set(favorites);
    // Needed for a binding that announces nothing when written. On the "Favorites" page, a tool
    // just removed loses its row here.
    reload();
}

} // namespace brindlet
