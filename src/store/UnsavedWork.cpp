/*
 * Turns save errors into sentences for the user. refused() joins the owner of an object with
 * either an oversized text or the store's error, while failed() covers a save as a whole. Both
 * give an Item whose reason remedy() later reads to suggest a way out. maximumLength() supplies
 * the limit that refused() and remedy() take, with 0 standing for an unknown limit. The class
 * keeps no state between calls.
 */
#include "store/UnsavedWork.h"

#include "foundation/objects/ManagedObject.h"
#include "foundation/objects/SqliteStore.h"
#include "store/Folder.h"
#include "store/Snippet.h"
#include "store/SnippetDetail.h"
#include "store/Tag.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>

#include <sqlite3.h>

namespace brindlet {

namespace {

// A name as it appears in a line: quoted, and cut short when long (a title may be what is too
// large).
QString quoted(const QString& name)
{
    // Counted in UTF-16 units with the ellipsis included: a name of 60 stays whole, one of 61
    // becomes its first 59 and "…".
    constexpr qsizetype longest = 60;
    return u'“' + (name.size() > longest ? name.left(longest - 1) + u'…' : name) + u'”';
}

QString snippetOwner(const Snippet& snippet)
{
    // Only the direct parent is named, even if that has a parent itself.
    if (const auto parent = snippet.parent()) {
        return QStringLiteral("fragment %1 of %2").arg(quoted(snippet.displayTitle()), quoted(parent->displayTitle()));
    }
    return quoted(snippet.displayTitle());
}

QString byteCount(qint64 bytes)
{
    // The C locale keeps the decimal point whatever the user's language, and SI units step by
    // 1000: 25,300,000 gives "25.3 MB".
    return QLocale::c().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

// The first text of `object` longer than `maximumLength` bytes, or -1.
int oversizedText(const plimsworth::ManagedObject& object, qint64 maximumLength, qint64& bytes)
{
    const auto& properties = object.entity().properties;
    for (int index = 0; index < static_cast<int>(properties.size()); ++index) {
        const auto& property = properties[static_cast<std::size_t>(index)];
        if (property.kind != plimsworth::PropertyDescription::Kind::attribute
            || property.attributeType != plimsworth::AttributeType::string) {
            continue;
        }
        // Yields null when the value holds no string, so an absent text is passed over.
        if (const QString* text = std::get_if<QString>(&object.value(index))) {
            // The limit is in UTF-8 bytes, not characters: 12,000,000 times "é" is 24,000,000
            // bytes and exceeds a limit of 20,000,000. `bytes` is also overwritten by texts that
            // fit, so it is meaningful only when an index is returned.
            bytes = text->toUtf8().size();
            if (bytes > maximumLength) {
                return index;
            }
        }
    }
    return -1;
}

} // namespace

UnsavedWork::Item UnsavedWork::refused(
    const plimsworth::ManagedObject& object, const QString& error, qint64 maximumLength)
{
    const QString whose = owner(object);
    qint64 bytes = 0;
    // Without a known limit the check is skipped, as a limit of 0 would make any non-empty text
    // too large. A text over the limit takes precedence over `error`, and only the first one in
    // property order is named.
    if (const int property = maximumLength > 0 ? oversizedText(object, maximumLength, bytes) : -1; property >= 0) {
        const QString& name = object.entity().properties[static_cast<std::size_t>(property)].name;
        return { QStringLiteral("%1: its %2 is too large to save (%3; at most %4)")
                     .arg(whose, name, byteCount(bytes), byteCount(maximumLength)),
            Reason::tooLarge };
    }
    return { whose + QStringLiteral(": ") + error, reasonOf(error) };
}

UnsavedWork::Item UnsavedWork::failed(const QString& error)
{
    return { QStringLiteral("Nothing could be saved: ") + error, reasonOf(error) };
}

UnsavedWork::Reason UnsavedWork::reasonOf(const QString& error)
{
    // Taken from the SQLite library itself, so the comparison uses the wording of the library in
    // use.
    static const QString full = QString::fromUtf8(sqlite3_errstr(SQLITE_FULL)); // "database or disk is full"
    // Searched for within the error, so text around either phrase doesn't matter.
    if (error.contains(full, Qt::CaseInsensitive)
        || error.contains(QStringLiteral("No space left on device"), Qt::CaseInsensitive)) {
        return Reason::diskFull;
    }
    // Never tooLarge: that reason needs the object's texts and is set in refused().
    return Reason::other;
}

QString UnsavedWork::remedy(const std::vector<Item>& items, qint64 maximumLength)
{
    // Each remedy appears once however many items call for it. Two texts too large and one full
    // disk, with a limit of 20,000,000, give "free some space on the disk and shorten what is too
    // large (at most 20.0 MB a text)".
    const auto any = [&items](Reason reason) {
        return std::any_of(items.begin(), items.end(), [reason](const Item& item) { return item.reason == reason; });
    };
    QStringList remedies;
    if (any(Reason::diskFull)) {
        remedies << QStringLiteral("free some space on the disk");
    }
    if (any(Reason::tooLarge)) {
        remedies << (maximumLength > 0
                ? QStringLiteral("shorten what is too large (at most %1 a text)").arg(byteCount(maximumLength))
                : QStringLiteral("shorten what is too large"));
    }
    return remedies.join(QStringLiteral(" and "));
}

QString UnsavedWork::owner(const plimsworth::ManagedObject& object)
{
    // The entity name decides the static_cast below, so each name must belong to objects of
    // exactly that class.
    const QString& entity = object.entity().name;
    if (entity == Snippet::entityName) {
        return snippetOwner(static_cast<const Snippet&>(object));
    }
    if (entity == SnippetDetail::entityName) {
        const auto snippet = static_cast<const SnippetDetail&>(object).snippet();
        // A detail without a snippet has no title to show, hence the general phrase.
        return snippet ? snippetOwner(*snippet) : QStringLiteral("a snippet's text");
    }
    if (entity == Folder::entityName) {
        return QStringLiteral("the folder ") + quoted(static_cast<const Folder&>(object).name().value_or(QString()));
    }
    if (entity == Tag::entityName) {
        return QStringLiteral("the tag ") + quoted(static_cast<const Tag&>(object).name().value_or(QString()));
    }
    return entity;
}

qint64 UnsavedWork::maximumLength(const plimsworth::SqliteStore* store)
{
    // A new limit of -1 makes sqlite3_limit report the current one without changing it.
    return store != nullptr && store->connection() != nullptr
        ? sqlite3_limit(store->connection(), SQLITE_LIMIT_LENGTH, -1)
        : 0;
}

} // namespace brindlet
