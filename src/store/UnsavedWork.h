#pragma once

#include <QString>

#include <vector>

namespace plimsworth {
class ManagedObject;
class SqliteStore;
} // namespace plimsworth

namespace brindlet {

// What a save left unsaved, told in the user's words: whose work it is, why, and what the user
// can do about it.
//
//     UnsavedWork::refused(*detail, error, UnsavedWork::maximumLength(store)).line
//         // "“Release notes”: its text is too large to save (25.3 MB; at most 20.0 MB)"
//     UnsavedWork::remedy(items, UnsavedWork::maximumLength(store))
//         // "free some space on the disk", "shorten what is too large (at most 20.0 MB a text)"
class UnsavedWork {
public:
    enum class Reason {
        tooLarge, // a text longer than the store takes
        diskFull, // the disk (or the store's file) has no room left
        other,
    };
    struct Item {
        QString line;
        Reason reason = Reason::other;
    };

    // An object the store refused with `error`. A text of it longer than `maximumLength` bytes
    // (UTF-8) is named with its size and the limit; any other refusal is given as the store's
    // own `error`.
    static Item refused(const plimsworth::ManagedObject& object, const QString& error, qint64 maximumLength);
    // A save that could write nothing at all.
    static Item failed(const QString& error);
    // The reason a store's `error` gives: SQLite's "database or disk is full" (SQLITE_FULL) and
    // the system's "No space left on device" (ENOSPC) are a full disk.
    static Reason reasonOf(const QString& error);
    // What the user can do so that `items` can be saved, as a phrase to follow "to" or a colon:
    // "free some space on the disk" for a full disk, "shorten what is too large (at most 20.0 MB
    // a text)" for a text too large (its limit `maximumLength`), both joined with "and"; empty
    // when the user can do nothing but wait (saving is tried again).
    static QString remedy(const std::vector<Item>& items, qint64 maximumLength);

    // Whose work `object` is: "“Title”", "fragment “Part” of “Title”", "the folder “Name”",
    // "the tag “Name”"; long names are shortened.
    static QString owner(const plimsworth::ManagedObject& object);
    // The longest text, in UTF-8 bytes, that `store` takes in one value; 0 without store.
    static qint64 maximumLength(const plimsworth::SqliteStore* store);
};

} // namespace brindlet
