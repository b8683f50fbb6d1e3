#pragma once

#include "foundation/objects/PersistentContainer.h"

namespace brindlet {

// The snippet store's container: the store file "<name>.sqlite" in the application-group folder
// (or, when that folder cannot be made, the per-user default folder for stores). Its store
// description carries the mirroring options; no mirror runs on this platform yet.
class AppGroupPersistentCloudKitContainer : public plimsworth::PersistentContainer {
public:
    AppGroupPersistentCloudKitContainer(const QString& name, std::shared_ptr<const plimsworth::ObjectModel> model);

    // The application-group folder, else PersistentContainer::defaultDirectoryURL().
    static QString defaultDirectoryURL();
};

} // namespace brindlet
