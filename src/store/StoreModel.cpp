/*
 * Joins the four entity descriptions into the one object model that all callers share.
 */
#include "store/StoreModel.h"

#include "store/Folder.h"
#include "store/Snippet.h"
#include "store/SnippetDetail.h"
#include "store/Tag.h"

namespace brindlet {

const QString StoreModel::name = QStringLiteral("Brindlet");

std::shared_ptr<const plimsworth::ObjectModel> StoreModel::shared()
{
    // Built on the first call, once even when threads race; later calls return the same instance.
    static const auto model = std::make_shared<const plimsworth::ObjectModel>(name, 1,
        std::vector<plimsworth::EntityDescription> {
            Folder::entity(), Snippet::entity(), SnippetDetail::entity(), Tag::entity() });
    return model;
}

} // namespace brindlet
