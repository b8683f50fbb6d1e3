/*
 * Follows a dotted path through nested values, each step replacing the current value with the
 * child found and the first miss ending the walk, and builds text-keyed maps from mixed pairs.
 */
#include "foundation/ValueHelpers.h"

#include <QVariantHash>
#include <QVariantList>

namespace plimsworth {

QVariantMap textKeyedDictionary(const QList<std::pair<QVariant, QVariant>>& entries)
{
    QVariantMap result;
    for (const auto& [key, value] : entries) {
        if (key.typeId() != QMetaType::QString || !value.isValid()) {
            continue;
        }
        // A repeated key overwrites, so the last kept pair wins.
        result.insert(key.toString(), value);
    }
    return result;
}

std::optional<QVariant> valueAtKeyPath(const QVariantMap& dictionary, const QString& path)
{
    QVariant current = dictionary;
    for (const QString& piece : path.split(u'.', Qt::SkipEmptyParts)) {
        // toLongLong() ignores surrounding whitespace, so without this test " 1" would index an
        // array. SkipEmptyParts guarantees the character that front() and back() need.
        bool isIndex = !piece.front().isSpace() && !piece.back().isSpace();
        const qlonglong index = isIndex ? piece.toLongLong(&isIndex, 10) : 0;
        const int type = current.typeId();
        // The container decides: for "a.0", a list under "a" gives its first element, while a map
        // there is searched for the key "0".
        if (isIndex && type == QMetaType::QVariantList) {
            const QVariantList list = current.toList();
            if (index < 0 || index >= list.size()) {
                return std::nullopt;
            }
            current = list.at(index);
        } else if (type == QMetaType::QVariantMap) {
            // This local map keeps the found entry alive while current is overwritten.
            const QVariantMap map = current.toMap();
            const auto found = map.constFind(piece);
            if (found == map.cend()) {
                return std::nullopt;
            }
            current = *found;
        } else if (type == QMetaType::QVariantHash) {
            const QVariantHash hash = current.toHash();
            const auto found = hash.constFind(piece);
            if (found == hash.cend()) {
                return std::nullopt;
            }
            current = *found;
        } else {
            return std::nullopt; // nothing here for the piece to act on
        }
    }
    return current;
}

} // namespace plimsworth
