/*
 * Builds the library's object model on the first call and gives that one instance to later
 * callers; the name also names the store file, so changing it selects another file.
 */
#include "snippets/store/StoreModel.h"

#include "snippets/store/Folder.h"
#include "snippets/store/Snippet.h"
#include "snippets/store/SnippetDetail.h"
#include "snippets/store/Tag.h"

namespace brindlet {

const QString StoreModel::name = QStringLiteral("Brindlet");

std::shared_ptr<const plimsworth::ObjectModel> StoreModel::shared()
{
    static const auto model = std::make_shared<const plimsworth::ObjectModel>(name, 1,
        std::vector<plimsworth::EntityDescription> {
            Folder::entity(), Snippet::entity(), SnippetDetail::entity(), Tag::entity() });
    return model;
}

} // namespace brindlet
