/*
 * Joins a search field, a snippet list and an empty state around one view model, which holds the
 * group, the selection binding and the search. Rows reach the list through the list model, while
 * the selection runs both ways between list and binding, with m_syncingSelection keeping the
 * view's own updates from being written back. Store notifications start the fetching, and
 * watchContext() then follows the current view context for renamed folders. Drags that carry URLs
 * go to the view model, whose dropping state shows the frame.
 */
#include "library/SnippetGroupView.h"

#include "foundation/NotificationCenter.h"
#include "foundation/objects/ManagedObjectContext.h"
#include "library/MoveToFoldersMenu.h"
#include "library/SnippetGroupViewModel.h"
#include "library/SnippetListModel.h"
#include "library/SnippetListView.h"
#include "library/SnippetRowDelegate.h"
#include "preferences/Store.h"
#include "store/Database.h"
#include "store/Folder.h"
#include "store/FolderLoader.h"
#include "store/StoreNotifications.h"
#include "ui-kit/Appearance.h"
#include "ui-kit/Color.h"
#include "ui-kit/NothingView.h"
#include "ui-kit/SearchField.h"
#include "ui-kit/SymbolIcons.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace brindlet {

using namespace plimsworth::symbol_literals;
using plimsworth::Color;

SnippetGroupView::SnippetGroupView(const SnippetGroup& group, plimsworth::Binding<SnippetSet> selected, Store& store,
    FolderLoader& folderLoader, QWidget* parent)
    : SnippetGroupView(group, std::move(selected), store, folderLoader, Database::shared(), parent)
{
}

SnippetGroupView::SnippetGroupView(const SnippetGroup& group, plimsworth::Binding<SnippetSet> selected, Store& store,
    FolderLoader& folderLoader, Database& database, QWidget* parent)
    : QWidget(parent)
    , m_folderLoader(folderLoader)
    , m_database(database)
{
    m_vm = new SnippetGroupViewModel(database, this);
    // The selection has to be in place before rowsReset() reads it at the end of this constructor.
    m_vm->group = group;
    m_vm->selected = std::move(selected);
    // The store is captured by reference and must outlive the view model. The language is read at
    // each call, so a later change of the preference counts.
    m_vm->defaultLanguage = [&store] { return std::optional<QString>(store.preference().editor.language.rawValue()); };
    m_model = new SnippetListModel(*m_vm, this);
    setAcceptDrops(true);

    auto* stack = new QGridLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    stack->addLayout(column, 0, 0);

    // Search row.
    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(8, 8, 8, 8);
    m_search = new plimsworth::SearchField(QStringLiteral("Search"), this);
    searchRow->addWidget(m_search, 1);
    m_add = new QToolButton(this);
    m_add->setAutoRaise(true);
    m_add->setIcon(plimsworth::SymbolIcons::icon("plus"_sym));
    m_add->setToolTip(QStringLiteral("New Snippet"));
    searchRow->addWidget(m_add);
    column->addLayout(searchRow);

    // List.
    m_list = new SnippetListView(this);
    m_list->setObjectName(QStringLiteral("snippetList"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new SnippetRowDelegate(m_list));
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setUniformItemSizes(true);
    m_list->setAlternatingRowColors(false);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; outline: none; }"));
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_search->setResultsView(m_list);
    column->addWidget(m_list, 1);

    // Over the whole pane: the empty state and the drop frame.
    m_empty = new plimsworth::NothingView(QStringLiteral("No snippets found"), std::nullopt, "archivebox"_sym, this);
    // The overlay shares the grid cell with the list and lies above it; without this it would take
    // clicks meant for the rows beneath.
    m_empty->setAttribute(Qt::WA_TransparentForMouseEvents);
    stack->addWidget(m_empty, 0, 0, Qt::AlignCenter);
    m_dropFrame = new QFrame(this);
    m_dropFrame->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_dropFrame->setObjectName(QStringLiteral("dropFrame"));
    // The accent colour is written into the style sheet as text, so the sheet is built again
    // whenever the appearance changes. The frame is also the connection's context, which ends the
    // updates when it is destroyed.
    const auto styleFrame = [frame = m_dropFrame] {
        frame->setStyleSheet(QStringLiteral("#dropFrame { border: 2px solid %1; background: transparent; }")
                                 .arg(Color::accentColor().toQColor().name()));
    };
    styleFrame();
    connect(&plimsworth::Appearance::shared(), &plimsworth::Appearance::changed, m_dropFrame, styleFrame);
    stack->addWidget(m_dropFrame, 0, 0);
    m_dropFrame->hide();

    connect(m_search, &QLineEdit::textChanged, m_vm, &SnippetGroupViewModel::setSearchText);
    connect(m_search, &QLineEdit::returnPressed, m_vm, &SnippetGroupViewModel::refetch);
    connect(m_add, &QToolButton::clicked, m_vm, &SnippetGroupViewModel::addSnippet);
    connect(m_model, &QAbstractItemModel::modelReset, this, &SnippetGroupView::rowsReset);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &SnippetGroupView::rowsInserted);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &SnippetGroupView::showEmptyState);
    // setModel() above created this selection model. Giving the list another model would replace
    // it and leave this connection on the old one.
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        &SnippetGroupView::listSelectionChanged);
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        const QModelIndex index = m_list->indexAt(position);
        const ObjectRef<Snippet> snippet = m_model->snippet(index.row());
        // Over empty space the index is invalid, with row -1, and no menu opens.
        if (!index.isValid() || !snippet) {
            return;
        }
        QMenu* menu = contextMenu(snippet, this);
        // popup() returns at once, so the menu has to live on by itself; it is made for one
        // request and deleted when it closes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(m_list->viewport()->mapToGlobal(position));
    });
    connect(
        m_vm, &SnippetGroupViewModel::isDroppingChanged, this, [this] { m_dropFrame->setVisible(m_vm->isDropping()); });

    // The whole library's list is made as the library is read, off the main thread: its first
    // fetch then only takes it over.
    if (group.kind == SnippetGroup::Kind::all) {
        database.addFetchAhead(m_vm, m_vm->makeFetchRequest());
    }
    auto& center = plimsworth::NotificationCenter::shared();
    // The container exists from now on, so the empty state may show even if the library brings no
    // rows and the model reports no change.
    center.observe(StoreNotifications::didSetupContainer, this, [this] {
        startFetching();
        showEmptyState();
    });
    // A restored backup replaces the store under the query: start it again too.
    center.observe(StoreNotifications::didBackup, this, [this] { startFetching(); });

    // The model's signals were connected only above, so the first empty state and selection are
    // set by hand.
    rowsReset();
}

SnippetGroupView::~SnippetGroupView() = default;

const SnippetGroup& SnippetGroupView::group() const
{
    return m_vm->group;
}

// Reading gives an empty set and writing is ignored, so a view with this binding reports no
// selection to the outside.
plimsworth::Binding<SnippetSet> SnippetGroupView::fixedEmptySelection()
{
    return plimsworth::Binding<SnippetSet>([] { return SnippetSet(); }, [](const SnippetSet&) {});
}

// The handlers hold their own copy of the snippet reference, because the menu outlasts the call
// and the caller's reference may be gone when an item is chosen.
QMenu* SnippetGroupView::contextMenu(const ObjectRef<Snippet>& snippet, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    QAction* duplicate = menu->addAction(plimsworth::SymbolIcons::icon("doc.on.doc"_sym), QStringLiteral("Duplicate"));
    connect(duplicate, &QAction::triggered, this, [this, snippet] { m_vm->duplicate(snippet); });

    // This callback is a plain function without a receiver whose end would disconnect it, so it
    // watches the view model through a QPointer and does nothing once that is deleted.
    const MoveSnippetToFoldersMenu move { snippet, m_folderLoader.folders(),
        [vm = QPointer(m_vm), snippet](const ObjectRef<Folder>& folder) {
            if (vm) {
                vm->moveToFolder(snippet, folder);
            }
        } };
    menu->addMenu(move.makeMenu(menu));
    menu->addSeparator();

    QAction* remove
        = menu->addAction(plimsworth::SymbolIcons::icon("trash"_sym, Color::systemRed()), QStringLiteral("Delete"));
    connect(remove, &QAction::triggered, this, [this, snippet] { m_vm->deleteSnippet(snippet); });
    return menu;
}

// Setting up or restoring the store can bring a different view context, so the watch is renewed
// after every start.
void SnippetGroupView::startFetching()
{
    m_vm->startFetching();
    watchContext();
}

// May be called repeatedly: the earlier connection is dropped first, so one change is not handled
// twice. While there is no view context nothing is watched, and the next start or showing tries
// again.
void SnippetGroupView::watchContext()
{
    // A snippet's own changes (title, language, folder) reach its row through the list model,
    // which names the rows that changed. What the model cannot know is a folder's new name, shown
    // in the rows of its snippets: those rows on screen are drawn again, and only those.
    disconnect(m_contextConnection);
    if (const auto context = m_database.viewContext()) {
        // The raw context pointer holds here because the handler runs only when that same context
        // emits.
        m_contextConnection = connect(context.get(), &plimsworth::ManagedObjectContext::objectsDidChange, m_list,
            [list = m_list, changed = context.get()](const plimsworth::ObjectChanges& changes) {
                // Such a change is not narrowed down to single folders, so the whole viewport is
                // drawn again.
                if (changes.everything) {
                    list->viewport()->update();
                    return;
                }
                const QSet<const plimsworth::ManagedObject*> folders = changedFolders(changes, *changed);
                if (!folders.isEmpty()) {
                    list->updateVisibleRows([&folders](const Snippet& snippet) {
                        const ObjectRef<Folder> folder = snippet.folder();
                        return folder && folders.contains(folder.get());
                    });
                }
            });
    }
}

QSet<const plimsworth::ManagedObject*> SnippetGroupView::changedFolders(
    const plimsworth::ObjectChanges& changes, const plimsworth::ManagedObjectContext& context)
{
    QSet<const plimsworth::ManagedObject*> folders;
    const plimsworth::EntityDescription* folder = context.model().entity(Folder::entityName);
    // Asking this first spares the walk over the changed objects when no folder is among them.
    if (folder == nullptr || !changes.touches(*folder)) {
        return folders;
    }
    for (const plimsworth::ManagedObject* object : changes.objects) {
        // Entities are matched by their index in the model. The collected pointers serve the
        // caller for comparing identity and are not followed.
        if (object->entity().index == folder->index) {
            folders.insert(object);
        }
    }
    return folders;
}

void SnippetGroupView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, as when a minimized window is restored,
    // and do not count as appearing.
    if (event->spontaneous()) {
        return;
    }
    m_vm->appear();
    watchContext();
}

// A model reset empties the view's selection without emitting selectionChanged, so the binding
// still holds the selected snippets and the rows can be marked from it.
void SnippetGroupView::rowsReset()
{
    showEmptyState();
    showSelection(m_vm->selected.get());
}

void SnippetGroupView::showEmptyState()
{
    // Until the library is in (it is read while the window comes up) the list is empty, but not
    // because nothing is found.
    m_empty->setVisible(m_model->rowCount() == 0 && m_database.container() != nullptr);
}

void SnippetGroupView::rowsInserted(const QModelIndex&, int first, int last)
{
    showEmptyState();
    // A selected snippet that comes back (or moves) is shown selected again.
    const SnippetSet selection = m_vm->selected.get();
    // Matches are gathered first and applied in one step. If rows 3 to 5 come in and only row 4
    // holds a selected snippet, the selection gets that one row.
    QItemSelection items;
    for (int row = first; row <= last; ++row) {
        const ObjectRef<Snippet> snippet = m_model->snippet(row);
        if (snippet && selection.contains(snippet.get())) {
            items.select(m_model->index(row), m_model->index(row));
        }
    }
    if (!items.isEmpty()) {
        m_syncingSelection = true;
        // Select adds to what is already selected; clearing first would drop the selected rows
        // outside the inserted range.
        m_list->selectionModel()->select(items, QItemSelectionModel::Select);
        m_syncingSelection = false;
    }
}

// Makes the view's selection match the set exactly, and an empty set clears it. Selected snippets
// without a row here are passed over but stay in the binding, because the flag stops
// listSelectionChanged() from writing.
void SnippetGroupView::showSelection(const SnippetSet& selection)
{
    m_syncingSelection = true;
    QItemSelection items;
    // (Nothing selected, as when a list comes in: no pass over its rows.)
    for (int row = 0; !selection.isEmpty() && row < m_model->rowCount(); ++row) {
        const ObjectRef<Snippet> snippet = m_model->snippet(row);
        if (snippet && selection.contains(snippet.get())) {
            const QModelIndex index = m_model->index(row);
            items.select(index, index);
        }
    }
    m_list->selectionModel()->select(items, QItemSelectionModel::ClearAndSelect);
    m_syncingSelection = false;
}

void SnippetGroupView::listSelectionChanged()
{
    // Rows leaving the list leave the view's selection, not the snippets selected.
    if (m_syncingSelection || m_model->isUpdating()) {
        return;
    }
    // The set is built anew from the selected rows, so a choice by the user replaces the bound
    // selection. If snippet A is selected but filtered out and the user clicks B, the binding then
    // holds B alone.
    SnippetSet selection;
    for (const QModelIndex& index : m_list->selectionModel()->selectedIndexes()) {
        selection.insert(m_model->snippet(index.row()));
    }
    m_vm->selected.set(selection);
}

void SnippetGroupView::dragEnterEvent(QDragEnterEvent* event)
{
    // A drag left unaccepted on entering brings this widget no move or drop events, and the view
    // model does not hear of it.
    if (!event->mimeData()->hasUrls()) {
        return;
    }
    event->acceptProposedAction();
    m_vm->dropEntered();
}

void SnippetGroupView::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
    }
}

void SnippetGroupView::dragLeaveEvent(QDragLeaveEvent* event)
{
    QWidget::dragLeaveEvent(event);
    m_vm->dropExited();
}

void SnippetGroupView::dropEvent(QDropEvent* event)
{
    // A drop arrives in place of a leave event, so the dropping state has to end here too, whether
    // or not the data is taken. The action is accepted only when performDrop() reports success.
    m_vm->dropExited();
    if (m_vm->performDrop(*event->mimeData())) {
        event->acceptProposedAction();
    }
}

} // namespace brindlet
