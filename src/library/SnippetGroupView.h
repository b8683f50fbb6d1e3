#pragma once

#include "library/SnippetGroup.h"
#include "library/SnippetListView.h"
#include "library/SnippetSet.h"
#include "ui-kit/Binding.h"

#include <QListView>
#include <QSet>
#include <QWidget>

#include <functional>

class QMenu;
class QToolButton;

namespace plimsworth {
class ManagedObject;
class ManagedObjectContext;
class NothingView;
struct ObjectChanges;
class SearchField;
} // namespace plimsworth

namespace brindlet {

class Database;
class FolderLoader;
class SnippetGroupViewModel;
class SnippetListModel;
class Store;

// The snippet list of one group (all snippets, a folder or a tag): a search row (search field
// and a plus button), the group's top-level snippets newest first with multiple selection, a
// context menu per row (Duplicate, Move To Folder, Delete), "No snippets found" over an empty
// list and an accent frame while files are dragged over it.
//
// The rules (the search, the selection, what the menu's actions do) are SnippetGroupViewModel's;
// the view hands it the search text, Return, the rows' selection and the actions. The search runs
// when Return is pressed; erasing the text brings the whole group back 1.0 s after the last
// keystroke. Each time the view is shown it clears `selected` and starts the query; every new
// container ("didSetupContainer") and every restored backup ("didBackup") starts it again.
//
// In the main window's content column (made anew for every group):
//
//     auto* list = new SnippetGroupView(group, RegularContentView::selection(vm), store,
//                                       FolderLoader::shared());
//
// As a pushed page, give it a selection that ignores writes: SnippetGroupView::fixedEmptySelection().
class SnippetGroupView : public QWidget {
    Q_OBJECT
public:
    // New snippets outside a folder take the editor language of `store`'s preference.
    SnippetGroupView(const SnippetGroup& group, plimsworth::Binding<SnippetSet> selected, Store& store,
        FolderLoader& folderLoader, Database& database, QWidget* parent = nullptr);
    // On the shared Database.
    SnippetGroupView(const SnippetGroup& group, plimsworth::Binding<SnippetSet> selected, Store& store,
        FolderLoader& folderLoader, QWidget* parent = nullptr);
    ~SnippetGroupView() override;

    // Always empty; writes are ignored.
    static plimsworth::Binding<SnippetSet> fixedEmptySelection();

    const SnippetGroup& group() const;
    SnippetGroupViewModel& viewModel() const { return *m_vm; }
    plimsworth::SearchField* searchField() const { return m_search; }
    QToolButton* addButton() const { return m_add; }
    QListView* list() const { return m_list; }
    SnippetListModel* listModel() const { return m_model; }
    plimsworth::NothingView* emptyView() const { return m_empty; }
    // The accent frame shown while files are dragged over the view.
    QWidget* dropFrame() const { return m_dropFrame; }

    // The context menu of a row's snippet (the caller owns it).
    QMenu* contextMenu(const ObjectRef<Snippet>& snippet, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void startFetching();
    void rowsReset();
    void showEmptyState();
    void rowsInserted(const QModelIndex& parent, int first, int last);
    void listSelectionChanged();
    void showSelection(const SnippetSet& selection);
    void watchContext();
    // The folders among the objects of one change.
    static QSet<const plimsworth::ManagedObject*> changedFolders(
        const plimsworth::ObjectChanges& changes, const plimsworth::ManagedObjectContext& context);

    FolderLoader& m_folderLoader;
    Database& m_database;
    SnippetGroupViewModel* m_vm = nullptr;
    SnippetListModel* m_model = nullptr;
    plimsworth::SearchField* m_search = nullptr;
    QToolButton* m_add = nullptr;
    SnippetListView* m_list = nullptr;
    plimsworth::NothingView* m_empty = nullptr;
    QWidget* m_dropFrame = nullptr;
    QMetaObject::Connection m_contextConnection;
    bool m_syncingSelection = false;
};

} // namespace brindlet
