/*
 * Sorts and filters tags by name, and decides whether a search text may become a new tag.
 * Filtering ends in the same sort whatever the text, while the add check looks at nothing but the
 * list it is handed.
 */
#include "library/TagSearch.h"

#include "foundation/objects/ObjectValue.h"

#include <algorithm>

namespace brindlet {

QList<ObjectRef<Tag>> TagSearch::sorted(QList<ObjectRef<Tag>> tags)
{
    QList<std::pair<QString, ObjectRef<Tag>>> keyed;
    keyed.reserve(tags.size());
    for (ObjectRef<Tag>& tag : tags) {
        // Braces evaluate left to right, so the name is read before the reference is moved away.
        // Composing the key here does it once per tag, not at every comparison.
        keyed.append({ tag->name().value_or(QString()).normalized(QString::NormalizationForm_C), std::move(tag) });
    }
    std::stable_sort(keyed.begin(), keyed.end(),
        [](const auto& a, const auto& b) { return plimsworth::compareByScalars(a.first, b.first) < 0; });
    QList<ObjectRef<Tag>> result;
    result.reserve(keyed.size());
    for (auto& entry : keyed) {
        result.append(std::move(entry.second));
    }
    return result;
}

QList<ObjectRef<Tag>> TagSearch::filtered(const QList<ObjectRef<Tag>>& tags, const QString& searchText)
{
    if (searchText.isEmpty()) {
        return sorted(tags);
    }
    QList<ObjectRef<Tag>> kept;
    for (const ObjectRef<Tag>& tag : tags) {
        const std::optional<QString> name = tag->name();
        if (name && name->contains(searchText, Qt::CaseSensitive)) {
            kept.append(tag);
        }
    }
    return sorted(std::move(kept));
}

bool TagSearch::canAdd(const QList<ObjectRef<Tag>>& filtered, const QString& searchText)
{
    if (searchText.isEmpty()) {
        return false;
    }
    // An "e" followed by a combining acute accent equals the single character "é" here, while
    // "Work" and "work" stay different.
    const QString wanted = searchText.normalized(QString::NormalizationForm_C);
    return std::none_of(filtered.begin(), filtered.end(), [&](const ObjectRef<Tag>& tag) {
        const std::optional<QString> name = tag->name();
        return name && name->normalized(QString::NormalizationForm_C) == wanted;
    });
}

} // namespace brindlet
