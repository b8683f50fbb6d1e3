#include "app/Sidebar.h"

#include "app/SidebarFoldersSection.h"
#include "app/SidebarTagsSection.h"
#include "app/state/RegularViewModel.h"
#include "foundation/NotificationCenter.h"
#include "foundation/objects/ManagedObjectContext.h"
#include "snippets/library/EditFolderView.h"
#include "snippets/library/ManageTagsView.h"
#include "snippets/library/MoveToFoldersMenu.h"
#include "snippets/store/Database.h"
#include "snippets/store/FolderLoader.h"
#include "snippets/store/SnippetDetail.h"
#include "snippets/store/StoreNotifications.h"
#include "snippets/store/TagLoader.h"
#include "tools/catalogue/SidebarToolsSection.h"
#include "ui-kit/Appearance.h"
#include "ui-kit/Color.h"
#include "ui-kit/PlainText.h"
#include "ui-kit/SymbolIcons.h"
#include "ui-kit/TextStyle.h"
#include "ui-kit/ViewModifiers.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

namespace brindlet {

using namespace plimsworth::symbol_literals;
using plimsworth::Color;

namespace {

constexpr int kItemRole = Qt::UserRole + 1;

// A list that keeps its selection on a right-click: the context menu acts on the clicked
// line without choosing it.
class SidebarListWidget : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::RightButton) {
            event->accept();
            return;
        }
        QListWidget::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::RightButton) {
            event->accept();
            return;
        }
        QListWidget::mouseReleaseEvent(event);
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QListWidget::resizeEvent(event);
        // A narrower list keeps its lines' old width until they are laid out again.
        if (event->size().width() != event->oldSize().width()) {
            doItemsLayout();
        }
    }
};

// Rows are widgets placed exactly on their line: the default delegate widens a widget to its
// minimum size, which pushed counts and header buttons past the list's right edge.
class SidebarRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        editor->setGeometry(option.rect);
    }
};

// A row of a symbol in the accent colour and a text.
QWidget* labelRow(const QString& symbol, const QString& text)
{
    auto* widget = new QWidget;
    auto* row = new QHBoxLayout(widget);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto* icon = new QLabel(widget);
    icon->setFixedWidth(20);
    icon->setAlignment(Qt::AlignCenter);
    const auto paintIcon = [icon, symbol] {
        icon->setPixmap(QPixmap::fromImage(plimsworth::SymbolIcons::image(
            symbol, QSize(16, 16), Color::accentColor().toQColor(), icon->devicePixelRatioF())));
    };
    paintIcon();
    QObject::connect(&plimsworth::Appearance::shared(), &plimsworth::Appearance::changed, icon, paintIcon);
    row->addWidget(icon);
    row->addWidget(plimsworth::PlainText::label(text, widget), 1);
    return widget;
}

} // namespace

QList<SidebarItem> SidebarItem::items(const QList<ObjectRef<Folder>>& flattenedFolders,
    const QList<ObjectRef<Tag>>& tags, const QList<ToolGroup>& toolGroups)
{
    QList<SidebarItem> items;
    const auto header = [&items](Section section, const QString& title) {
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
        if (!folder) {
            continue;
        }
        SidebarItem item;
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
    m_list = new SidebarListWidget(this);
    m_list->setObjectName(QStringLiteral("sidebarList"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setItemDelegate(new SidebarRowDelegate(m_list));
    plimsworth::accentSelectionList(m_list, QStringLiteral("4px 8px"));
    column->addWidget(m_list);

    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (m_syncing || row < 0 || row >= m_items.size() || !m_items[row].route) {
            return;
        }
        m_vm.setTag(m_items[row].route);
    });
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        const int row = m_list->row(m_list->itemAt(position));
        if (QMenu* menu = contextMenu(row, this)) {
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(m_list->viewport()->mapToGlobal(position));
        }
    });
    connect(&m_vm, &RegularViewModel::tagChanged, this, &Sidebar::showSelection);
    connect(&m_vm, &RegularViewModel::showsManageTagsChanged, this, [this] {
        if (m_vm.showsManageTags()) {
            presentManageTags();
            emit manageTagsSheetRequested();
        }
    });
    connect(m_folders, &SidebarFoldersSection::folderSheetRequested, this, [this](const ObjectRef<Folder>& folder) {
        presentFolderSheet(folder);
        emit folderSheetRequested(folder);
    });
    connect(&m_folderLoader, &FolderLoader::foldersChanged, this, &Sidebar::reload);
    connect(&m_tagLoader, &TagLoader::tagsChanged, this, &Sidebar::reload);
    plimsworth::NotificationCenter::shared().observe(
        StoreNotifications::didSetupContainer, this, [this] { watchContext(); });
    watchContext();
    reload();
}

void Sidebar::watchContext()
{
    // Rows show names, colours and counts of live objects: redraw them after every change.
    disconnect(m_contextConnection);
    if (const auto context = m_database.viewContext()) {
        m_contextConnection = connect(context.get(), &plimsworth::ManagedObjectContext::objectsDidChange, this,
            [this, changed = context.get()](plimsworth::ObjectChanges changes) {
                // Typing changes only bodies, which no row shows.
                if (!SnippetDetail::onlyBodiesChanged(changes, *changed)) {
                    refreshRows();
                }
            });
    }
}

void Sidebar::presentManageTags()
{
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
    auto* sheet = new EditFolderView(folder, m_folderLoader, QString(), Language::text, false, window());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    connect(sheet, &QDialog::finished, m_folders, &SidebarFoldersSection::folderSheetClosed);
    sheet->open();
}

void Sidebar::reload()
{
    m_items = SidebarItem::items(m_folderLoader.flattenedFolders(), m_tagLoader.tags(), SidebarToolsSection::groups());
    m_syncing = true;
    m_list->clear();
    for (const SidebarItem& item : std::as_const(m_items)) {
        auto* listItem = new QListWidgetItem(m_list);
        QWidget* widget = item.kind == SidebarItem::Kind::header ? makeHeader(item) : makeRow(item);
        if (item.kind == SidebarItem::Kind::header) {
            listItem->setFlags(Qt::ItemIsEnabled);
        }
        listItem->setSizeHint(QSize(0, item.kind == SidebarItem::Kind::header ? 30 : 28));
        m_list->setItemWidget(listItem, widget);
    }
    m_syncing = false;
    showSelection();
}

QWidget* Sidebar::makeHeader(const SidebarItem& item)
{
    auto* widget = new QWidget;
    auto* row = new QHBoxLayout(widget);
    row->setContentsMargins(4, 8, 8, 0);
    auto* title = plimsworth::PlainText::label(item.title, widget);
    QFont font = plimsworth::font(plimsworth::TextStyle::caption);
    font.setWeight(QFont::DemiBold);
    title->setFont(font);
    const auto paintTitle = [title] {
        QPalette palette = title->palette();
        palette.setColor(QPalette::WindowText, Color::secondaryLabel().toQColor());
        title->setPalette(palette);
    };
    paintTitle();
    connect(&plimsworth::Appearance::shared(), &plimsworth::Appearance::changed, title, paintTitle);
    row->addWidget(title, 1);

    const auto addButton = [widget, row](const QString& symbol, const QString& tip) {
        auto* button = new QToolButton(widget);
        button->setAutoRaise(true);
        button->setIcon(plimsworth::SymbolIcons::icon(symbol, Color::secondaryLabel()));
        button->setIconSize(QSize(14, 14));
        button->setToolTip(tip);
        button->setFixedSize(20, 20);
        row->addWidget(button);
        return button;
    };
    if (item.section == SidebarItem::Section::folders) {
        QToolButton* button = addButton("plus"_sym, SidebarFoldersSection::newFolderTitle());
        button->setObjectName(QStringLiteral("newFolderButton"));
        connect(button, &QToolButton::clicked, m_folders, &SidebarFoldersSection::showNewFolder);
    } else if (item.section == SidebarItem::Section::tags) {
        QToolButton* button = addButton("tag.circle"_sym, SidebarTagsSection::manageTagsTitle());
        button->setObjectName(QStringLiteral("manageTagsButton"));
        connect(button, &QToolButton::clicked, m_tags, &SidebarTagsSection::showManageTags);
    }
    return widget;
}

QWidget* Sidebar::makeRow(const SidebarItem& item)
{
    QWidget* content = nullptr;
    switch (item.kind) {
    case SidebarItem::Kind::all:
        content = labelRow("house.fill"_sym, item.title);
        break;
    case SidebarItem::Kind::folder:
        content = new SidebarFolderCell(item.folder);
        break;
    case SidebarItem::Kind::tag:
        content = new SidebarTagRow(item.tag);
        break;
    case SidebarItem::Kind::toolGroup:
        content = new SidebarToolGroupRow(item.toolGroup);
        break;
    case SidebarItem::Kind::header:
        return makeHeader(item);
    }
    // Folders are inset by their depth.
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(4 + SidebarFoldersSection::indentPerLevel * item.depth, 0, 8, 0);
    row->addWidget(content);
    return holder;
}

int Sidebar::rowOf(const Route& route) const
{
    for (qsizetype row = 0; row < m_items.size(); ++row) {
        if (m_items[row].route && *m_items[row].route == route) {
            return static_cast<int>(row);
        }
    }
    return -1;
}

QWidget* Sidebar::rowWidget(int row) const
{
    QWidget* holder = m_list->itemWidget(m_list->item(row));
    if (holder == nullptr || row < 0 || row >= m_items.size() || m_items[row].kind == SidebarItem::Kind::header) {
        return holder;
    }
    // The row's own widget inside its inset holder.
    return holder->layout() && holder->layout()->count() > 0 ? holder->layout()->itemAt(0)->widget() : holder;
}

void Sidebar::showSelection()
{
    const int row = m_vm.tag() ? rowOf(*m_vm.tag()) : -1;
    m_syncing = true;
    if (row >= 0) {
        m_list->setCurrentRow(row);
    } else {
        m_list->clearSelection();
        m_list->setCurrentRow(-1);
    }
    m_syncing = false;
}

void Sidebar::refreshRows()
{
    // A folder or tag deleted elsewhere (the tag sheet, a restore) may be the selection.
    m_vm.selectAllIfSelectedGroupDeleted();
    for (int row = 0; row < m_items.size(); ++row) {
        if (auto* folder = qobject_cast<SidebarFolderCell*>(rowWidget(row))) {
            folder->refresh();
        } else if (auto* tag = qobject_cast<SidebarTagRow*>(rowWidget(row))) {
            tag->refresh();
        }
    }
}

QMenu* Sidebar::contextMenu(int row, QWidget* parent)
{
    if (row < 0 || row >= m_items.size()) {
        return nullptr;
    }
    const SidebarItem item = m_items[row];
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
    delete menu;
    return nullptr;
}

} // namespace brindlet
