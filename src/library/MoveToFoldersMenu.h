#pragma once

#include "store/Folder.h"
#include "store/Snippet.h"

#include <QList>
#include <QString>

#include <functional>

class QMenu;

namespace brindlet {

// One entry of a move menu: a folder, its title, and the entries of its sub-folders (a nested
// menu when there are any). Every entry can be chosen.
struct FolderMenuEntry {
    QString title;
    ObjectRef<Folder> folder;
    QList<FolderMenuEntry> children;
};

using FolderSelectHandler = std::function<void(const ObjectRef<Folder>&)>;

// Adds the entries to `menu`: a plain action per entry without children, a submenu per entry
// with children. An entry with children is also the first action of its own submenu (a submenu
// title cannot be chosen), followed by a separator and the children.
void populateFolderMenu(QMenu& menu, const QList<FolderMenuEntry>& entries, const FolderSelectHandler& onSelect);

// "Move To Folder" in a snippet's context menu: every folder of the tree; the snippet's own
// folder is marked with "✓ ". Choosing an entry calls onSelect with its folder; the caller moves.
struct MoveSnippetToFoldersMenu {
    ObjectRef<Snippet> snippet;
    QList<ObjectRef<Folder>> folders;
    FolderSelectHandler onSelect;

    static QString title();
    QList<FolderMenuEntry> entries() const;
    // A new menu titled title() with the "folder" icon; the caller owns it.
    QMenu* makeMenu(QWidget* parent = nullptr) const;
};

// "Move To" in a folder's context menu: every folder except `source` and the folders below it.
// A folder with eligible sub-folders opens a submenu whose first entry chooses the folder itself.
struct MoveFolderToFoldersMenu {
    ObjectRef<Folder> source;
    QList<ObjectRef<Folder>> folders;
    FolderSelectHandler onSelect;

    static QString title();
    // The folders of `folders` that are neither `source` nor below it, in order.
    QList<ObjectRef<Folder>> eligibleFolders(const QList<ObjectRef<Folder>>& folders) const;
    QList<FolderMenuEntry> entries() const;
    QMenu* makeMenu(QWidget* parent = nullptr) const;
};

} // namespace brindlet
