/*
 * Carries out folder commands on the object tree and passes the outcome on. Opening the sheet is a
 * signal plus remembered state, kept until folderSheetClosed() is called. A move changes the
 * managed objects and then reloads the folder loader; a deletion changes them and then lets the
 * view model correct its selection.
 */
#include "app/SidebarFoldersSection.h"

#include "app/navigation/RegularViewModel.h"
#include "foundation/objects/ManagedObjectContext.h"
#include "store/Database.h"
#include "store/FolderLoader.h"

#include <QSet>

namespace brindlet {

SidebarFoldersSection::SidebarFoldersSection(
    FolderLoader& folderLoader, Database& database, RegularViewModel& vm, QObject* parent)
    : QObject(parent)
    , m_folderLoader(folderLoader)
    , m_database(database)
    , m_vm(vm)
{
}

int SidebarFoldersSection::depth(const Folder& folder)
{
    int steps = 0;
    // The start folder counts as seen, so a cycle back to it also ends the walk: a root gives 0, a
    // folder two levels below it 2, and a pair that are each other's parent 1.
    QSet<const Folder*> seen { &folder };
    for (ObjectRef<Folder> parent = folder.parent(); parent && !seen.contains(parent.get());
         parent = parent->parent()) {
        seen.insert(parent.get());
        ++steps;
    }
    return steps;
}

void SidebarFoldersSection::showNewFolder()
{
    m_showsEditFolder = true;
    emit folderSheetRequested(nullptr);
}

void SidebarFoldersSection::editFolder(const ObjectRef<Folder>& folder)
{
    if (!folder) {
        return;
    }
    m_editedFolder = folder;
    emit folderSheetRequested(folder);
}

void SidebarFoldersSection::folderSheetClosed()
{
    m_showsEditFolder = false;
    m_editedFolder = nullptr;
}

bool SidebarFoldersSection::moveFolder(const ObjectRef<Folder>& folder, const ObjectRef<Folder>& destination)
{
    if (!folder || !destination || destination->isDescendant(*folder)) {
        return false;
    }
    destination->addSubFoldersObject(folder);
    m_folderLoader.load();
    return true;
}

void SidebarFoldersSection::deleteFolder(const ObjectRef<Folder>& folder)
{
    // The container is checked first, so the view context is not asked for while there is none.
    const auto context = m_database.container() ? m_database.viewContext() : nullptr;
    if (!context || !folder) {
        return;
    }
    context->deleteObject(folder.get());
    m_vm.selectAllIfSelectedGroupDeleted();
}

} // namespace brindlet
