#pragma once

#include "store/Folder.h"

#include <QObject>

namespace brindlet {

class Database;
class FolderLoader;
class RegularViewModel;

// The rules of the sidebar's "Folders" section: the folder editing sheet's state (create or edit
// one folder), moving a folder into another and deleting one. Nothing here saves: the changes
// wait for the Database's deferred save. Main thread only.
//
//     SidebarFoldersSection folders(FolderLoader::shared(), Database::shared(), vm);
//     folders.moveFolder(f, d);      // f becomes a subfolder of d; the loader reloads
//     folders.deleteFolder(f);       // selects "All" when f was the sidebar's selection
class SidebarFoldersSection : public QObject {
    Q_OBJECT
public:
    SidebarFoldersSection(
        FolderLoader& folderLoader, Database& database, RegularViewModel& vm, QObject* parent = nullptr);

    static QString header() { return QStringLiteral("Folders"); }
    static QString newFolderTitle() { return QStringLiteral("New Folder"); }
    // The leading inset of a folder row: 8 points per step from the folder up to its root.
    static constexpr int indentPerLevel = 8;

    // The number of steps from `folder` up its parent chain to a folder without a parent (a
    // cycle of parents in merged data ends the walk).
    static int depth(const Folder& folder);

    FolderLoader& folderLoader() const { return m_folderLoader; }

    // The editing sheet: open for a new folder (the plus button and "New Folder"), or for one
    // folder ("Edit"). Requests are announced with folderSheetRequested(); the one who shows the
    // sheet calls folderSheetClosed() when it closes.
    bool showsEditFolder() const { return m_showsEditFolder; }
    const ObjectRef<Folder>& editedFolder() const { return m_editedFolder; }
    void showNewFolder();
    void editFolder(const ObjectRef<Folder>& folder);
    void folderSheetClosed();

    // Makes `folder` a subfolder of `destination`, then reloads the folder loader. A destination
    // that is the folder itself or lies below it is refused (it would cut the branch off the
    // tree); returns whether the folder moved.
    bool moveFolder(const ObjectRef<Folder>& folder, const ObjectRef<Folder>& destination);
    // Deletes the folder from the view context (nothing without a container). When the sidebar
    // had this folder selected, "All" becomes the selection.
    void deleteFolder(const ObjectRef<Folder>& folder);

signals:
    // Show the folder editing sheet: for `folder`, or to create one when it is null.
    void folderSheetRequested(const brindlet::ObjectRef<brindlet::Folder>& folder);

private:
    FolderLoader& m_folderLoader;
    Database& m_database;
    RegularViewModel& m_vm;
    bool m_showsEditFolder = false;
    ObjectRef<Folder> m_editedFolder;
};

} // namespace brindlet
