#pragma once

#include "store/Tag.h"

#include <QList>
#include <QString>

namespace brindlet {

// The rules of the tag sheets, kept apart from the views.
//
// Tag names sort by Unicode scalar values after canonical composition (no locale, so "B"
// before "a"), stably; a missing name sorts as empty text.
class TagSearch {
public:
    // `tags` sorted by name.
    static QList<ObjectRef<Tag>> sorted(QList<ObjectRef<Tag>> tags);
    // The tags whose name contains `searchText` (case counts, no folding; a tag without a name
    // never matches), sorted by name; all tags, sorted, when the text is empty.
    static QList<ObjectRef<Tag>> filtered(const QList<ObjectRef<Tag>>& tags, const QString& searchText);
    // Whether `searchText` may become a new tag: it is not empty and no tag of `filtered` has
    // exactly that name (canonically equivalent, case counts, no trimming).
    static bool canAdd(const QList<ObjectRef<Tag>>& filtered, const QString& searchText);
};

} // namespace brindlet
