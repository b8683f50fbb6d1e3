#pragma once

// The store operations the library benchmarks time, in one place so that every benchmark over a
// generated library (the store benchmark, the scaling report) measures the same thing:
//
//     benchlibrary::installStore(size);
//     benchlibrary::openLibrary(database);                       // load: store file -> library ready
//     benchlibrary::saveTitleChange(database, snippet, title);   // edit + save: the change on disk
//     benchlibrary::typeIntoTitle(snippet, u'x');                // one keystroke and its change turn
#include "store/LibraryGenerator.h"

#include "foundation/objects/ManagedObjectContext.h"
#include "foundation/objects/Predicate.h"

#include <QCoreApplication>

namespace benchlibrary {

// Delivers what waits on the main queue: the change turn of the view context and whatever the
// live lists do on it.
inline void drain()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Opens the live store into `database` and waits until its library is in the view context.
inline void openLibrary(brindlet::Database& database)
{
    database.setContainer(database.makeContainer(false));
    drain();
}

// The number of snippet objects (fragments included) the database's view context holds.
inline int snippetCount(const brindlet::Database& database)
{
    const auto context = database.viewContext();
    return context ? context->count(brindlet::Snippet::fetchRequest()).value_or(0) : 0;
}

// Up to `count` top-level snippets that sit in a folder, as a user opens them from a list.
inline QList<brindlet::ObjectRef<brindlet::Snippet>> snippetsInFolders(const brindlet::Database& database, int count)
{
    QList<brindlet::ObjectRef<brindlet::Snippet>> found;
    plimsworth::FetchRequest<brindlet::Snippet> request;
    request.predicate = plimsworth::ComparisonPredicate::isNil(QStringLiteral("parent"));
    request.fetchLimit = count * 2;
    for (const auto& snippet : database.viewContext()->fetch(request).value_or(found)) {
        if (snippet->folder() && found.size() < count) {
            found << snippet;
        }
    }
    return found;
}

// A title change written to the store file, as the debounced save writes it.
inline void saveTitleChange(
    brindlet::Database& database, const brindlet::ObjectRef<brindlet::Snippet>& snippet, const QString& title)
{
    snippet->setTitle(title);
    database.save();
}

// One character typed at the end of a snippet's title, and the change turn that follows it: the
// view context announces the change and every live list on it (fetched results, list models,
// loaders) has updated when this returns. Nothing is saved.
inline void typeIntoTitle(const brindlet::ObjectRef<brindlet::Snippet>& snippet, QChar character)
{
    snippet->setTitle(snippet->title().value_or(QString()) + character);
    drain();
}

} // namespace benchlibrary
