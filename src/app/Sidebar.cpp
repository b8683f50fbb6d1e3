/*
 * Keeps one list in step with the folder and tag loaders and with the navigation model's tag.
 * Loader signals queue a reload that builds the lines and hands them to the SidebarModel, while
 * object changes refresh the rows already there. Choosing a row writes its route to the navigation
 * model, whose tagChanged brings the selection back through showSelection(); m_syncing marks moves
 * made by the code, so that these are not written back. Header buttons and context menus act
 * through the folder and tag sections, and the sheets open window-modal and finish in callbacks.
 */
#include "app/Sidebar.h"

#include "app/SidebarDelegate.h"
#include "app/SidebarFoldersSection.h"
#include "app/SidebarModel.h"
#include "app/SidebarTagsSection.h"
#include "app/navigation/RegularViewModel.h"
#include "foundation/NotificationCenter.h"
#include "foundation/objects/ManagedObjectContext.h"
#include "library/EditFolderView.h"
#include "library/ManageTagsView.h"
#include "library/MoveToFoldersMenu.h"
#include "library/SnippetListView.h"
#include "store/Database.h"
#include "store/FolderLoader.h"
#include "store/SnippetDetail.h"
#include "store/StoreNotifications.h"
#include "store/TagLoader.h"
#include "tools/catalogue/SidebarToolsSection.h"
#include "ui-kit/Appearance.h"
#include "ui-kit/SymbolIcons.h"
#include "ui-kit/ViewModifiers.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QVBoxLayout>

namespace brindlet {

using namespace plimsworth::symbol_literals;

namespace {

// A list that keeps its selection on a right-click (the context menu acts on the clicked line
// without choosing it) and lets Tab visit the header buttons after the rows: Tab from the list
// focuses the first button, then the next, then leaves; Shift+Tab goes back; Space or Enter
// presses the focused button.
class SidebarListView : public SnippetListView {
public:
    SidebarListView(SidebarDelegate& delegate, std::function<void(int)> press, QWidget* parent)
        : SnippetListView(parent)
        , m_delegate(delegate)
        , m_press(std::move(press))
    {
    }

protected:
    bool focusNextPrevChild(bool next) override
    {
        if (hasFocus()) {
            const QList<int> rows = buttonRows();
            // No focused button gives -1, so at + 1 is the first button. With no folders the
            // buttons sit at rows 2 and 3: Tab goes from the rows to 2, then to 3, and then finds
            // no further entry, clears the button and moves on to the next widget.
            const qsizetype at = rows.indexOf(m_delegate.focusedButtonRow());
            if (next && at + 1 < rows.size()) {
                focusButton(rows[at + 1]);
                return true;
            }
            if (!next && at >= 0) {
                focusButton(at > 0 ? rows[at - 1] : -1);
                return true;
            }
            focusButton(-1);
        }
        return QListView::focusNextPrevChild(next);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        const int row = m_delegate.focusedButtonRow();
        if (row >= 0) {
            switch (event->key()) {
            case Qt::Key_Space:
            case Qt::Key_Return:
            case Qt::Key_Enter:
                event->accept();
                m_press(row);
                return;
            default:
                focusButton(-1);
                break;
            }
        }
        QListView::keyPressEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        // Without this the ring would stay on a button of a list that no longer has the keyboard.
        focusButton(-1);
        QListView::focusOutEvent(event);
    }

private:
    QList<int> buttonRows() const
    {
        // Gathered afresh on each call, because the "Tags" header moves down as folders are added
        // above it.
        QList<int> rows;
        for (int row = 0; row < model()->rowCount(); ++row) {
            if (!SidebarDelegate::buttonSymbol(model()->index(row, 0)).isEmpty()) {
                rows << row;
            }
        }
        return rows;
    }
    void focusButton(int row)
    {
        if (row == m_delegate.focusedButtonRow()) {
            return;
        }
        m_delegate.setFocusedButtonRow(row);
        // A header may be scrolled out of view when Tab reaches it; -1 means no button and needs
        // no scrolling.
        if (row >= 0) {
            scrollTo(model()->index(row, 0));
        }
        viewport()->update();
    }

    // Holds the focused button's row, so the keys handled here and the ring painted there go by
    // the same value.
    SidebarDelegate& m_delegate;
    std::function<void(int)> m_press;
};

} // namespace

QList<SidebarItem> SidebarItem::items(const QList<ObjectRef<Folder>>& flattenedFolders,
    const QList<ObjectRef<Tag>>& tags, const QList<ToolGroup>& toolGroups)
{
    // Two folders, one tag and three tool groups give 11 lines: "Snippets" 0, "All" 1, "Folders" 2
    // with rows 3 and 4, "Tags" 5 with row 6, "Tools" 7 with rows 8 to 10. A header is added even
    // when its section is empty, so its button and menu stay within reach.
    QList<SidebarItem> items;
    const auto header = [&items](Section section, const QString& title) {
        // Kind stays at its default, header, and the route stays empty, which is how the selection
        // handler and rowOf() pass over these lines.
        SidebarItem item;
        item.section = section;
        item.title = title;
        items.append(item);
    };

    header(Section::snippets, QStringLiteral("Snippets"));
    SidebarItem all;
    all.kind = Kind::all;
    all.section = Section::snippets;
    all.title = QStringLiteral("All");
    all.route = Route::snippetGroup(SnippetGroup::all());
    items.append(all);

    header(Section::folders, SidebarFoldersSection::header());
    for (const ObjectRef<Folder>& folder : flattenedFolders) {
        // A null reference gets no line; depth() below dereferences the folder.
        if (!folder) {
            continue;
        }
        SidebarItem item;
        // Folder and tag lines carry the object itself and leave the title empty.
        item.kind = Kind::folder;
        item.section = Section::folders;
        item.folder = folder;
        item.depth = SidebarFoldersSection::depth(*folder);
        item.route = Route::snippetGroup(SnippetGroup::folder(folder));
        items.append(item);
    }

    header(Section::tags, SidebarTagsSection::header());
    for (const ObjectRef<Tag>& tag : tags) {
        if (!tag) {
            continue;
        }
        SidebarItem item;
        item.kind = Kind::tag;
        item.section = Section::tags;
        item.tag = tag;
        item.route = Route::snippetGroup(SnippetGroup::tag(tag));
        items.append(item);
    }

    header(Section::tools, SidebarToolsSection::header());
    for (const ToolGroup& group : toolGroups) {
        SidebarItem item;
        item.kind = Kind::toolGroup;
        item.section = Section::tools;
        item.toolGroup = group;
        item.title = group.name();
        item.route = Route::toolGroup(group);
        items.append(item);
    }
    return items;
}

Sidebar::Sidebar(RegularViewModel& vm, FolderLoader& folderLoader, TagLoader& tagLoader, QWidget* parent)
    : Sidebar(vm, folderLoader, tagLoader, Database::shared(), parent)
{
}

Sidebar::Sidebar(
    RegularViewModel& vm, FolderLoader& folderLoader, TagLoader& tagLoader, Database& database, QWidget* parent)
    : QWidget(parent)
    , m_vm(vm)
    , m_folderLoader(folderLoader)
    , m_tagLoader(tagLoader)
    , m_database(database)
{
    m_folders = new SidebarFoldersSection(folderLoader, database, vm, this);
    m_tags = new SidebarTagsSection(tagLoader, database, vm, this);
    setMinimumWidth(250);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The model and delegate come before the list, whose constructor takes the delegate by
    // reference.
    m_model = new SidebarModel(this);
    m_delegate = new SidebarDelegate(this);
    m_list = new SidebarListView(
        *m_delegate, [this](int row) { pressHeaderButton(row); }, this);
    m_list->setObjectName(QStringLiteral("sidebarList"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    m_list->setMouseTracking(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    plimsworth::accentSelectionList(m_list, QStringLiteral("4px 8px"));
    column->addWidget(m_list);

    // setModel() gives the list a new selection model, so this connection has to follow it. The
    // handler ignores moves made by the code, a cleared current index (row -1) and headers, which
    // have no route; in these cases the navigation model keeps its tag.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        const int row = current.row();
        if (m_syncing || row < 0 || row >= items().size() || !items()[row].route) {
            return;
        }
        m_vm.setTag(items()[row].route);
    });
    // Mouse clicks arrive here and key presses through the list's callback; both end in
    // pressHeaderButton().
    connect(m_delegate, &SidebarDelegate::headerButtonClicked, this, &Sidebar::pressHeaderButton);
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        // A click below the last line has no index and gives row -1, for which contextMenu()
        // returns null. popup() returns at once, so the menu has to delete itself when it closes.
        const int row = m_list->indexAt(position).row();
        if (QMenu* menu = contextMenu(row, this)) {
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(m_list->viewport()->mapToGlobal(position));
        }
    });
    connect(&m_vm, &RegularViewModel::tagChanged, this, &Sidebar::showSelection);
    connect(&m_vm, &RegularViewModel::showsManageTagsChanged, this, [this] {
        // Closing the sheet sets the flag back to false, and that change must not open another
        // one.
        if (m_vm.showsManageTags()) {
            presentManageTags();
            emit manageTagsSheetRequested();
        }
    });
    connect(m_folders, &SidebarFoldersSection::folderSheetRequested, this, [this](const ObjectRef<Folder>& folder) {
        presentFolderSheet(folder);
        emit folderSheetRequested(folder);
    });
    connect(&m_folderLoader, &FolderLoader::foldersChanged, this, &Sidebar::scheduleReload);
    connect(&m_tagLoader, &TagLoader::tagsChanged, this, &Sidebar::scheduleReload);
    // A repaint is enough here, because the delegate asks for its colours each time it paints.
    connect(&plimsworth::Appearance::shared(), &plimsworth::Appearance::changed, m_list->viewport(),
        qOverload<>(&QWidget::update));
    // The database may set up its container after the sidebar is built, so the context is looked
    // up again then, besides the direct call below.
    plimsworth::NotificationCenter::shared().observe(
        StoreNotifications::didSetupContainer, this, [this] { watchContext(); });
    watchContext();
    reload();
}

void Sidebar::watchContext()
{
    // Rows show names, colours and counts of live objects: redraw them after every change.
    disconnect(m_contextConnection);
    // With no context yet nothing is connected, and the next didSetupContainer tries again.
    // Dropping the old connection first keeps repeated calls from refreshing the rows twice per
    // change.
    if (const auto context = m_database.viewContext()) {
        // The raw pointer is enough inside the callback: it runs on a signal of that same context,
        // and the connection does not have to own its sender.
        m_contextConnection = connect(context.get(), &plimsworth::ManagedObjectContext::objectsDidChange, this,
            [this, changed = context.get()](const plimsworth::ObjectChanges& changes) {
                // Typing changes only bodies, which no row shows.
                if (!SnippetDetail::onlyBodiesChanged(changes, *changed)) {
                    refreshRows(changes);
                }
            });
    }
}

void Sidebar::presentManageTags()
{
    // open() returns while the sheet is still showing, so the work that follows it sits in the
    // finished handler. That handler runs however the sheet is closed, and resetting the flag
    // there lets a later request count as a change again.
    auto* sheet = new ManageTagsView(m_tagLoader, m_database, window());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    connect(sheet, &QDialog::finished, this, [this] {
        m_vm.setShowsManageTags(false);
        // The sheet may have removed the tag the sidebar shows.
        m_vm.selectAllIfSelectedGroupDeleted();
    });
    sheet->open();
}

void Sidebar::presentFolderSheet(const ObjectRef<Folder>& folder)
{
    // A null folder asks for a new one. The folder section, not the sidebar, is told when the
    // sheet closes.
    auto* sheet = new EditFolderView(folder, m_folderLoader, QString(), Language::text, false, window());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    connect(sheet, &QDialog::finished, m_folders, &SidebarFoldersSection::folderSheetClosed);
    sheet->open();
}

const QList<SidebarItem>& Sidebar::items() const
{
    return m_model->items();
}

void Sidebar::reload()
{
    // Cleared first, so a direct call also settles a queued one: scheduleReload() sets the flag,
    // reload() clears it in the same turn, and the queued call then finds false and does nothing.
    m_reloadScheduled = false;
    // Rows going in and out can move the list's current index; the flag keeps such a move from
    // changing the navigation model's tag.
    m_syncing = true;
    m_model->setItems(
        SidebarItem::items(m_folderLoader.flattenedFolders(), m_tagLoader.tags(), SidebarToolsSection::groups()));
    m_syncing = false;
    // Comes last, as the chosen route may now sit on another row, and because showSelection() sets
    // and clears m_syncing itself.
    showSelection();
}

void Sidebar::scheduleReload()
{
    if (m_reloadScheduled) {
        return;
    }
    m_reloadScheduled = true;
    // Queued, so several loader signals in one turn end in a single rebuild after the code that
    // sent them has returned.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_reloadScheduled) {
                reload();
            }
        },
        Qt::QueuedConnection);
}

void Sidebar::pressHeaderButton(int row)
{
    // The row comes from a signal or a key press and is checked again here. The "Snippets" and
    // "Tools" headers pass this test but match neither branch below.
    if (row < 0 || row >= items().size() || items()[row].kind != SidebarItem::Kind::header) {
        return;
    }
    if (items()[row].section == SidebarItem::Section::folders) {
        m_folders->showNewFolder();
    } else if (items()[row].section == SidebarItem::Section::tags) {
        m_tags->showManageTags();
    }
}

int Sidebar::rowOf(const Route& route) const
{
    for (qsizetype row = 0; row < items().size(); ++row) {
        // Headers hold no route, so the optional is tested before it is dereferenced.
        if (items()[row].route && *items()[row].route == route) {
            return static_cast<int>(row);
        }
    }
    return -1;
}

Sidebar::RowGeometry Sidebar::rowGeometry(int row) const
{
    const QModelIndex index = m_model->index(row);
    if (!index.isValid()) {
        return {};
    }
    // Rebuilds the style option outside painting and runs it through the delegate's own layout(),
    // so the rectangles follow the same rules as the drawing. visualRect() is in viewport
    // coordinates, and so are the results.
    QStyleOptionViewItem option;
    option.initFrom(m_list);
    option.font = m_list->font();
    option.rect = m_list->visualRect(index);
    const SidebarDelegate::Layout layout = m_delegate->layout(option, index);
    return { option.rect, layout.symbol, layout.name, layout.count, layout.button };
}

void Sidebar::showSelection()
{
    // No tag, or a route without a line, gives -1 and leaves the list with nothing chosen.
    const int row = m_vm.tag() ? rowOf(*m_vm.tag()) : -1;
    m_syncing = true;
    if (row >= 0) {
        m_list->setCurrentIndex(m_model->index(row));
    } else {
        // Qt keeps the current index apart from the selection. Were it left in place, a click on
        // that same row would raise no currentChanged and the choice would be lost.
        m_list->clearSelection();
        m_list->setCurrentIndex(QModelIndex());
    }
    m_syncing = false;
}

void Sidebar::refreshRows(const plimsworth::ObjectChanges& changes)
{
    // A folder or tag deleted elsewhere (the tag sheet, a restore) may be the selection.
    m_vm.selectAllIfSelectedGroupDeleted();
    m_model->refresh(changes);
}

QMenu* Sidebar::contextMenu(int row, QWidget* parent)
{
    if (row < 0 || row >= items().size()) {
        return nullptr;
    }
    const SidebarItem item = items()[row];
    // Made before the kind is known; the cases without actions leave the switch and delete it at
    // the end.
    auto* menu = new QMenu(parent);
    switch (item.kind) {
    case SidebarItem::Kind::header:
        if (item.section == SidebarItem::Section::folders) {
            connect(menu->addAction(plimsworth::SymbolIcons::icon("folder.badge.plus"_sym),
                        SidebarFoldersSection::newFolderTitle()),
                &QAction::triggered, m_folders, &SidebarFoldersSection::showNewFolder);
            return menu;
        }
        if (item.section == SidebarItem::Section::tags) {
            connect(
                menu->addAction(plimsworth::SymbolIcons::icon("tag.fill"_sym), SidebarTagsSection::manageTagsTitle()),
                &QAction::triggered, m_tags, &SidebarTagsSection::showManageTags);
            return menu;
        }
        break;
    case SidebarItem::Kind::folder: {
        // The actions capture the folder, not the row, so they still reach the right one if a
        // reload moves the lines while the menu is open. The tag case does the same.
        const ObjectRef<Folder> folder = item.folder;
        connect(menu->addAction(plimsworth::SymbolIcons::icon("pencil"_sym), QStringLiteral("Edit")),
            &QAction::triggered, this, [this, folder] { m_folders->editFolder(folder); });
        const MoveFolderToFoldersMenu move { folder, m_folderLoader.folders(),
            [this, folder](const ObjectRef<Folder>& destination) { m_folders->moveFolder(folder, destination); } };
        menu->addMenu(move.makeMenu(menu));
        menu->addSeparator();
        connect(menu->addAction(plimsworth::SymbolIcons::icon("trash"_sym), QStringLiteral("Delete")),
            &QAction::triggered, this, [this, folder] { m_folders->deleteFolder(folder); });
        return menu;
    }
    case SidebarItem::Kind::tag: {
        const ObjectRef<Tag> tag = item.tag;
        connect(menu->addAction(plimsworth::SymbolIcons::icon("trash"_sym), QStringLiteral("Delete")),
            &QAction::triggered, this, [this, tag] { m_tags->deleteTag(tag); });
        return menu;
    }
    case SidebarItem::Kind::all:
    case SidebarItem::Kind::toolGroup:
        break;
    }
    // Reached by "All", the tool groups and the headers of "Snippets" and "Tools". Deleting here
    // matters most with a null parent, where nothing else would free the menu.
    delete menu;
    return nullptr;
}

} // namespace brindlet
