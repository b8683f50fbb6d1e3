#pragma once

#include "foundation/json/Json.h"

#include <QDateTime>
#include <QUrl>
#include <QUuid>

#include <optional>

namespace brindlet {

// One recorded backup: its folder (named by `id`) in the Documents folder, when it was made and
// what the library held then. JSON: {"id": upper-case UUID, "date": seconds since 2001,
// "folder": file URL text, "snippetCount"?, "folderCount"?, "tagCount"?}; absent counts are left
// out.
struct Backup {
    QUuid id;
    QDateTime date;
    QUrl folder;
    std::optional<int> snippetCount;
    std::optional<int> folderCount;
    std::optional<int> tagCount;

    void encode(plimsworth::JsonEncoder& encoder) const;
    static Backup decode(const plimsworth::JsonDecoder& decoder);

    friend bool operator==(const Backup& a, const Backup& b)
    {
        return a.id == b.id && a.date == b.date && a.folder == b.folder && a.snippetCount == b.snippetCount
            && a.folderCount == b.folderCount && a.tagCount == b.tagCount;
    }
};

size_t qHash(const Backup& backup, size_t seed = 0);

} // namespace brindlet
