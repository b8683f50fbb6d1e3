#pragma once

#include "foundation/objects/ObjectModel.h"

#include <memory>

namespace brindlet {

// The object model of the snippet store, named after the product: the entities Folder,
// Snippet, SnippetDetail and Tag, with their relationships and delete rules. The schema version
// of the store file is the model's version.
class StoreModel {
public:
    static const QString name; // "Brindlet"
    static std::shared_ptr<const plimsworth::ObjectModel> shared();
};

} // namespace brindlet
