/*
 * Passes tag commands on: managing tags is a flag on the view model, and deleting one removes it
 * from the view context.
 */
#include "app/SidebarTagsSection.h"

#include "app/navigation/RegularViewModel.h"
#include "foundation/objects/ManagedObjectContext.h"
#include "store/Database.h"
#include "store/TagLoader.h"

namespace brindlet {

SidebarTagsSection::SidebarTagsSection(TagLoader& tagLoader, Database& database, RegularViewModel& vm, QObject* parent)
    : QObject(parent)
    , m_tagLoader(tagLoader)
    , m_database(database)
    , m_vm(vm)
{
}

void SidebarTagsSection::showManageTags()
{
    m_vm.setShowsManageTags(true);
}

void SidebarTagsSection::deleteTag(const ObjectRef<Tag>& tag)
{
    const auto context = m_database.container() ? m_database.viewContext() : nullptr;
    if (!context || !tag) {
        return;
    }
    // The deletion comes first, so that the view model checks its selection against a group that
    // is already deleted.
    context->deleteObject(tag.get());
    m_vm.selectAllIfSelectedGroupDeleted();
}

} // namespace brindlet
