#pragma once

#include <QString>

namespace plimsworth {
class ManagedObject;
class SqliteStore;
} // namespace plimsworth

namespace brindlet {

// What a save left unsaved, told in the user's words: whose work it is and why.
//
//     UnsavedWork::refused(*detail, error, UnsavedWork::maximumLength(store)).line
//         // "“Release notes”: its text is too large to save (25.3 MB; at most 20.0 MB)"
//
// An item's key names the object and the kind of reason, never a size, so typing on in a text
// that is too large keeps its key: whoever tells the user tells each key once.
class UnsavedWork {
public:
    struct Item {
        QString line;
        QString key;
    };

    // An object the store refused with `error`. A text of it longer than `maximumLength` bytes
    // (UTF-8) is named with its size and the limit; any other refusal is given as the store's
    // own `error`.
    static Item refused(const plimsworth::ManagedObject& object, const QString& error, qint64 maximumLength);
    // A save that could write nothing at all.
    static Item failed(const QString& error);

    // Whose work `object` is: "“Title”", "fragment “Part” of “Title”", "the folder “Name”",
    // "the tag “Name”"; long names are shortened.
    static QString owner(const plimsworth::ManagedObject& object);
    // The longest text, in UTF-8 bytes, that `store` takes in one value; 0 without store.
    static qint64 maximumLength(const plimsworth::SqliteStore* store);
};

} // namespace brindlet
