/*
 * Builds the nested folder menus in two steps: entries() walks the folders into a plain tree of
 * FolderMenuEntry, and populateFolderMenu() turns that tree into actions and submenus. The snippet
 * variant marks the current folder, while the folder variant leaves out the source and what lies
 * below it. Both walks carry the path from the top folder down to the current one, which is how
 * they stop at a cycle. A choice is only passed on to onSelect.
 */
#include "library/MoveToFoldersMenu.h"

#include "ui-kit/PlainText.h"
#include "ui-kit/SymbolIcons.h"

#include <QAction>
#include <QMenu>

namespace brindlet {

namespace {

const QString checkMark = QStringLiteral("\u2713 ");

// A missing list counts as no sub-folders, so the walks need no case for it.
QList<ObjectRef<Folder>> childrenOf(const Folder& folder)
{
    return folder.subFoldersArray().value_or(QList<ObjectRef<Folder>>());
}

// Merged data may hold a cycle of folders: a folder already on the path is not entered again.
FolderMenuEntry snippetEntry(const Snippet* snippet, const ObjectRef<Folder>& folder, QList<const Folder*>& path)
{
    FolderMenuEntry entry;
    entry.folder = folder;
    entry.title = folder->name().value_or(QString());
    // Compares the objects, not the names, so of two folders with the same name only the snippet's
    // own is marked. A snippet without a folder marks nothing.
    if (snippet != nullptr && snippet->folder().get() == folder.get()) {
        entry.title.prepend(checkMark);
    }
    // The path holds only the folders above the current one, so it is extended before the children
    // and shortened after them. If A holds B and B holds A, the walk enters A, then B with the
    // path [A, B], finds A on it and leaves B without children, which makes B a plain action.
    path.append(folder.get());
    for (const ObjectRef<Folder>& child : childrenOf(*folder)) {
        if (child && !path.contains(child.get())) {
            entry.children.append(snippetEntry(snippet, child, path));
        }
    }
    path.removeLast();
    return entry;
}

QMenu* makeMenu(
    const QString& title, const QList<FolderMenuEntry>& entries, const FolderSelectHandler& onSelect, QWidget* parent)
{
    auto* menu = new QMenu(title, parent);
    menu->setIcon(plimsworth::SymbolIcons::icon(QStringLiteral("folder")));
    populateFolderMenu(*menu, entries, onSelect);
    return menu;
}

} // namespace

void populateFolderMenu(QMenu& menu, const QList<FolderMenuEntry>& entries, const FolderSelectHandler& onSelect)
{
    for (const FolderMenuEntry& entry : entries) {
        // The handler and the folder are copied into the lambda, because the menu outlives both
        // this call and the entries it was built from.
        auto choose = [onSelect, folder = entry.folder] {
            if (onSelect) {
                onSelect(folder);
            }
        };
        if (entry.children.isEmpty()) {
            QObject::connect(
                menu.addAction(plimsworth::PlainText::actionText(entry.title)), &QAction::triggered, &menu, choose);
            continue;
        }
        QMenu* submenu = menu.addMenu(plimsworth::PlainText::actionText(entry.title));
        QObject::connect(
            submenu->addAction(plimsworth::PlainText::actionText(entry.title)), &QAction::triggered, &menu, choose);
        submenu->addSeparator();
        populateFolderMenu(*submenu, entry.children, onSelect);
    }
}

QString MoveSnippetToFoldersMenu::title()
{
    return QStringLiteral("Move To Folder");
}

QList<FolderMenuEntry> MoveSnippetToFoldersMenu::entries() const
{
    QList<FolderMenuEntry> result;
    for (const ObjectRef<Folder>& folder : folders) {
        if (folder) {
            // Each top folder starts with an empty path, so one tree does not affect the next.
            QList<const Folder*> path;
            result.append(snippetEntry(snippet.get(), folder, path));
        }
    }
    return result;
}

QMenu* MoveSnippetToFoldersMenu::makeMenu(QWidget* parent) const
{
    // The member function hides the free one of the same name, so the namespace has to be spelled
    // out.
    return brindlet::makeMenu(title(), entries(), onSelect, parent);
}

QString MoveFolderToFoldersMenu::title()
{
    return QStringLiteral("Move To");
}

QList<ObjectRef<Folder>> MoveFolderToFoldersMenu::eligibleFolders(const QList<ObjectRef<Folder>>& list) const
{
    QList<ObjectRef<Folder>> result;
    for (const ObjectRef<Folder>& folder : list) {
        // This one test has to cover `source` itself as well as the folders below it. With no
        // source, only null folders are dropped.
        if (folder && !(source && folder->isDescendant(*source))) {
            result.append(folder);
        }
    }
    return result;
}

QList<FolderMenuEntry> MoveFolderToFoldersMenu::entries() const
{
    // Folders below `source` are not eligible, so a walk from eligible folders never reaches
    // `source`; a cycle elsewhere in merged data is cut where it closes.
    std::function<FolderMenuEntry(const ObjectRef<Folder>&, QList<const Folder*>&)> build
        = [&](const ObjectRef<Folder>& folder, QList<const Folder*>& path) {
              FolderMenuEntry entry;
              entry.folder = folder;
              entry.title = folder->name().value_or(QString());
              path.append(folder.get());
              // The filter runs again at every level, since `source` may sit deep in the tree. It
              // also drops null children, so only the path is left to check.
              for (const ObjectRef<Folder>& child : eligibleFolders(childrenOf(*folder))) {
                  if (!path.contains(child.get())) {
                      entry.children.append(build(child, path));
                  }
              }
              path.removeLast();
              return entry;
          };
    QList<FolderMenuEntry> result;
    for (const ObjectRef<Folder>& folder : eligibleFolders(folders)) {
        QList<const Folder*> path;
        result.append(build(folder, path));
    }
    return result;
}

QMenu* MoveFolderToFoldersMenu::makeMenu(QWidget* parent) const
{
    return brindlet::makeMenu(title(), entries(), onSelect, parent);
}

} // namespace brindlet
