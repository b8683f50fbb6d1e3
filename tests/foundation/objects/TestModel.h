/*
 * Gives the object store tests their entity classes, one shared model and a way to open contexts
 * on real store files. Each class's enum numbers its properties in the order the model lists them,
 * and tests read and write values through those numbers. The fixture makes a temporary folder,
 * derives a file path from it and opens a context there. Opening attaches a store built with the
 * same model as the context, and a failure ends the process instead of being returned.
 */
#pragma once

// A small model that uses every kind of property and relationship storage the object store
// knows: shelves nest (to-one/to-many on one entity), books sit on a shelf (one-to-many), carry
// labels (many-to-many) and own a cover (one-to-one, cascading).

#include "foundation/objects/ManagedObjectContext.h"
#include "foundation/objects/SqliteStore.h"

#include <QTemporaryDir>

#include <memory>

namespace testmodel {

using namespace plimsworth;

class Shelf final : public ManagedObject {
public:
    static inline const QString entityName = QStringLiteral("Shelf");
    // These are property indexes, from name at 0 to books at 5, and must follow the order of the
    // Shelf list in model(). Adding or moving a property in one place only would make later names
    // address the wrong property.
    enum { name, open, size, parent, children, books };
};

class Book final : public ManagedObject {
public:
    static inline const QString entityName = QStringLiteral("Book");
    enum { title, addedAt, id, rating, shelf, labels, cover };
};

class Label final : public ManagedObject {
public:
    static inline const QString entityName = QStringLiteral("Label");
    enum { name, books };
};

class Cover final : public ManagedObject {
public:
    static inline const QString entityName = QStringLiteral("Cover");
    enum { text, book };
};

inline std::shared_ptr<const ObjectModel> model()
{
    using P = PropertyDescription;
    // Built on the first call and shared afterwards, so contexts opened through the fixture hold
    // the same model object. A relationship names its target entity and its inverse, so both ends
    // must be declared and agree: Shelf's "books" points to Book's "shelf" and back.
    static const auto shared = std::make_shared<const ObjectModel>(QStringLiteral("Library"), 1,
        std::vector<EntityDescription> {
            EntityDescription::of<Shelf>(QStringLiteral("Shelf"),
                { P::attribute(QStringLiteral("name"), AttributeType::string),
                    P::attribute(QStringLiteral("open"), AttributeType::boolean),
                    P::attribute(QStringLiteral("size"), AttributeType::integer),
                    P::toOne(QStringLiteral("parent"), QStringLiteral("Shelf"), QStringLiteral("children")),
                    P::toMany(QStringLiteral("children"), QStringLiteral("Shelf"), QStringLiteral("parent")),
                    P::toMany(QStringLiteral("books"), QStringLiteral("Book"), QStringLiteral("shelf")) }),
            EntityDescription::of<Book>(QStringLiteral("Book"),
                { P::attribute(QStringLiteral("title"), AttributeType::string),
                    P::attribute(QStringLiteral("addedAt"), AttributeType::date),
                    P::attribute(QStringLiteral("id"), AttributeType::uuid),
                    P::attribute(QStringLiteral("rating"), AttributeType::decimal),
                    P::toOne(QStringLiteral("shelf"), QStringLiteral("Shelf"), QStringLiteral("books")),
                    P::toMany(QStringLiteral("labels"), QStringLiteral("Label"), QStringLiteral("books")),
                    P::toOne(QStringLiteral("cover"), QStringLiteral("Cover"), QStringLiteral("book"),
                        DeleteRule::cascade) }),
            EntityDescription::of<Label>(QStringLiteral("Label"),
                { P::attribute(QStringLiteral("name"), AttributeType::string),
                    P::toMany(QStringLiteral("books"), QStringLiteral("Book"), QStringLiteral("labels")) }),
            EntityDescription::of<Cover>(QStringLiteral("Cover"),
                { P::attribute(QStringLiteral("text"), AttributeType::string),
                    P::toOne(QStringLiteral("book"), QStringLiteral("Book"), QStringLiteral("cover")) }),
        });
    return shared;
}

// A new context on the store file at `path` (of any model); the test ends when it cannot open.
inline std::shared_ptr<ManagedObjectContext> openContext(
    const QString& path, const std::shared_ptr<const ObjectModel>& storeModel)
{
    auto made = ManagedObjectContext::make(storeModel);
    QString error;
    auto store = SqliteStore::open(path, storeModel, &error);
    // The null check comes first, so a store that failed to open is never attached. On success the
    // store is moved into the context, and qFatal ends the process otherwise, so callers receive a
    // context with a store attached.
    if (!store || !made->attachStore(std::move(store), &error)) {
        qFatal("cannot open the test store: %s", qPrintable(error));
    }
    return made;
}

// A context on a store file in a temporary folder.
struct StoreFixture {
    // Member order matters: path is computed from folder, and open() reads path. In reverse, the
    // fixture's context reference is released before the folder is removed.
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("Library.sqlite"));
    std::shared_ptr<ManagedObjectContext> context = open();

    // Can be called again for another context on the same file, separate from the fixture's own.
    std::shared_ptr<ManagedObjectContext> open() const { return openContext(path, model()); }
};

} // namespace testmodel
