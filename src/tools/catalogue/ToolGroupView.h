#pragma once

#include "tools/framework/AnyTool.h"
#include "tools/framework/ToolGroup.h"
#include "ui-kit/Binding.h"

#include <QSet>
#include <QString>
#include <QWidget>

#include <optional>

class QListWidget;
class QListWidgetItem;
class QMenu;

namespace plimsworth {
class NothingView;
class SearchField;
} // namespace plimsworth

namespace brindlet {

class Store;
class ToolGroupViewModel;
class ToolRow;

// The page listing the tools of one group: a search field over the list, one row per tool
// (sorted by name, filtered by the search), a "Favorite"/"Unfavorite" context menu on each row,
// and "No tools yet" over the list while it is empty.
//
// `selected` receives the tool of the chosen row, at each choice (a click or Return on a row,
// also on the marked one, or moving the mark with the keys); what it holds is the row the page
// marks (a binding that ignores writes and holds nothing where the page shows inside a
// navigation stack). Call showSelection() when what it holds changes elsewhere.
// Favourites are the `favoriteTools` of the store's preference: the page follows every change of
// it, and its context menu writes it.
class ToolGroupView : public QWidget {
    Q_OBJECT
public:
    ToolGroupView(const ToolGroup& group, plimsworth::Binding<std::optional<AnyTool>> selected, Store& store,
        QWidget* parent = nullptr);
    // The same over any set of favourite names; call reload() when it changes elsewhere.
    ToolGroupView(const ToolGroup& group, plimsworth::Binding<std::optional<AnyTool>> selected,
        plimsworth::Binding<QSet<QString>> favoriteTools, QWidget* parent = nullptr);

    // The tools `group` shows, sorted by name: every tool for "All", the favourites of the
    // shared store's preference for "Favorites", else the tools that list the group.
    static QList<AnyTool> tools(const ToolGroup& group);
    static QList<AnyTool> tools(const ToolGroup& group, const QSet<QString>& favoriteTools);

    // The favourite tool names of `store`'s preference; writing replaces them in the preference,
    // which announces and stores the change.
    static plimsworth::Binding<QSet<QString>> favoriteTools(Store& store);

    const ToolGroup& group() const { return m_group; }
    ToolGroupViewModel* viewModel() const { return m_vm; }
    plimsworth::SearchField* searchField() const { return m_search; }
    QListWidget* list() const { return m_list; }
    // The tools listed now, in order.
    QList<AnyTool> shownTools() const;
    ToolRow* row(int index) const;
    // "No tools yet", shown over the empty list.
    plimsworth::NothingView* emptyView() const { return m_empty; }
    // The context menu of a row (the caller owns it).
    QMenu* contextMenu(const AnyTool& tool, QWidget* parent = nullptr);

    void reload();
    // Marks the row of the tool `selected` holds now, or no row when it holds none of them.
    void showSelection();

signals:
    // A row was chosen (also the marked one, again).
    void toolActivated(const brindlet::AnyTool& tool);

private:
    void choose(QListWidgetItem* item);
    void toggleFavorite(const AnyTool& tool);

    ToolGroup m_group;
    plimsworth::Binding<std::optional<AnyTool>> m_selected;
    plimsworth::Binding<QSet<QString>> m_favoriteTools;
    ToolGroupViewModel* m_vm = nullptr;
    plimsworth::SearchField* m_search = nullptr;
    QListWidget* m_list = nullptr;
    plimsworth::NothingView* m_empty = nullptr;
    bool m_syncing = false;
};

} // namespace brindlet
