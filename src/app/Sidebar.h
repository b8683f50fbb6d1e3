#pragma once

#include "app/navigation/Route.h"
#include "store/Folder.h"
#include "store/Tag.h"

#include <QListView>
#include <QWidget>

#include <optional>

namespace plimsworth {
struct ObjectChanges;
}

class QMenu;

namespace brindlet {

class Database;
class FolderLoader;
class RegularViewModel;
class SidebarDelegate;
class SidebarFoldersSection;
class SidebarModel;
class SidebarTagsSection;
class TagLoader;

// One line of the sidebar: a section header or a row that carries a route.
struct SidebarItem {
    enum class Kind { header, all, folder, tag, toolGroup };
    enum class Section { snippets, folders, tags, tools };

    Kind kind = Kind::header;
    Section section = Section::snippets;
    QString title; // headers and the "All" row
    std::optional<Route> route; // rows only
    ObjectRef<Folder> folder;
    ObjectRef<Tag> tag;
    ToolGroup toolGroup;
    int depth = 0; // folders: steps up to the root folder

    // The sidebar's lines, in order: "Snippets" with "All"; "Folders" with every folder of
    // `flattenedFolders` (tree order); "Tags" with every tag in the given order; "Tools" with
    // one row per tool group.
    static QList<SidebarItem> items(const QList<ObjectRef<Folder>>& flattenedFolders, const QList<ObjectRef<Tag>>& tags,
        const QList<ToolGroup>& toolGroups);
};

// The first column of the main window: one list (a SidebarModel painted by a SidebarDelegate)
// whose selection is the model's `tag`. Sections:
// "Snippets" (the "All" row), "Folders" (the folder tree, with a plus button and context menus
// to create, edit, move and delete folders), "Tags" (with a button and menu that open the tag
// management sheet, and a Delete menu per tag) and "Tools" (the tool groups).
//
//     auto* sidebar = new Sidebar(vm, FolderLoader::shared(), TagLoader::shared());
//
// The sidebar presents the tag management sheet (while the model's showsManageTags is true;
// closing it sets the flag back) and the folder editing sheet itself, window-modal over its
// window; the two signals only announce them. `vm` must outlive the sidebar.
//
// The loaders are loaded by whoever owns the window (at start, on "didSetupContainer" and
// "didBackup"); the sidebar follows what they publish, at most once per turn of the event loop,
// changing only the rows that differ. The header buttons are reached by mouse, by Tab from the
// list (Space or Enter presses the focused one) and through the headers' context menus.
class Sidebar : public QWidget {
    Q_OBJECT
public:
    Sidebar(RegularViewModel& vm, FolderLoader& folderLoader, TagLoader& tagLoader, Database& database,
        QWidget* parent = nullptr);
    // On the shared Database.
    Sidebar(RegularViewModel& vm, FolderLoader& folderLoader, TagLoader& tagLoader, QWidget* parent = nullptr);

    RegularViewModel& viewModel() const { return m_vm; }
    SidebarFoldersSection& foldersSection() const { return *m_folders; }
    SidebarTagsSection& tagsSection() const { return *m_tags; }
    QListView* list() const { return m_list; }
    SidebarModel& model() const { return *m_model; }
    SidebarDelegate& delegate() const { return *m_delegate; }

    // The lines shown now, in order (parallel to the list's rows).
    const QList<SidebarItem>& items() const;
    // The list row of a route; -1 when no row carries it.
    int rowOf(const Route& route) const;
    // Where the parts of a row are drawn, in the list's viewport.
    struct RowGeometry {
        QRect row;
        QRect symbol;
        QRect name;
        QRect count;
        QRect button;
    };
    RowGeometry rowGeometry(int row) const;
    // The context menu of a row (headers of "Folders" and "Tags" have one too); nullptr for
    // lines without one. The caller owns it.
    QMenu* contextMenu(int row, QWidget* parent = nullptr);

    // Rebuilds the lines from the loaders now: rows that stay are kept, the others go in and out.
    void reload();
    // Reloads once on the next turn, however often it is asked in this one.
    void scheduleReload();

signals:
    // The tag management sheet was opened (the model's showsManageTags became true).
    void manageTagsSheetRequested();
    // The folder editing sheet was opened, for `folder` or for a new folder when null.
    void folderSheetRequested(const brindlet::ObjectRef<brindlet::Folder>& folder);

private:
    void pressHeaderButton(int row);
    void presentManageTags();
    void presentFolderSheet(const ObjectRef<Folder>& folder);
    void showSelection();
    void refreshRows(const plimsworth::ObjectChanges& changes);
    void watchContext();

    RegularViewModel& m_vm;
    FolderLoader& m_folderLoader;
    TagLoader& m_tagLoader;
    Database& m_database;
    SidebarFoldersSection* m_folders = nullptr;
    SidebarTagsSection* m_tags = nullptr;
    QListView* m_list = nullptr;
    SidebarModel* m_model = nullptr;
    SidebarDelegate* m_delegate = nullptr;
    QMetaObject::Connection m_contextConnection;
    bool m_syncing = false;
    bool m_reloadScheduled = false;
};

} // namespace brindlet
