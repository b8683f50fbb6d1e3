/*
 * Places the snippet store in a folder shared by the application group and gives each store
 * description its mirroring options, which the code that loads the stores may still reset
 * beforehand.
 */
#include "store/AppGroupPersistentCloudKitContainer.h"

#include "foundation/AppPaths.h"

#include <QDir>

namespace brindlet {

AppGroupPersistentCloudKitContainer::AppGroupPersistentCloudKitContainer(
    const QString& name, std::shared_ptr<const plimsworth::ObjectModel> model)
    : PersistentContainer(name, std::move(model), defaultDirectoryURL())
{
    // Mirroring goes to the private database of "iCloud." + bundle identifier unless the
    // database turns it off.
    for (plimsworth::PersistentStoreDescription& description : persistentStoreDescriptions()) {
        description.cloudKitContainerOptions = plimsworth::CloudKitContainerOptions { QStringLiteral("iCloud.")
            + plimsworth::AppPaths::bundleIdentifier() };
    }
}

QString AppGroupPersistentCloudKitContainer::defaultDirectoryURL()
{
    const QString group = plimsworth::AppPaths::groupContainer();
    // mkpath() also succeeds for a folder that exists already, so the fallback serves only when it
    // cannot be made.
    if (QDir().mkpath(group)) {
        return group;
    }
    return PersistentContainer::defaultDirectoryURL();
}

} // namespace brindlet
