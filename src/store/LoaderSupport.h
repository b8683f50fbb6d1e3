#pragma once

// What TagLoader and FolderLoader share: binding a controller to the current view context,
// fetching, and counting.

#include "foundation/objects/FetchedResultsController.h"
#include "store/Database.h"

#include <cstdio>
#include <optional>

namespace brindlet::loaders {

inline void printLine(const QString& line)
{
    std::fprintf(stdout, "%s\n", qPrintable(line));
    std::fflush(stdout);
}

// Binds (or keeps) the controller for the current view context, fetches, and tells whether the
// fetch succeeded. `make` builds a controller for a context.
template <class T, class Make>
inline bool loadInto(Database& database, std::unique_ptr<plimsworth::FetchedResultsController<T>>& frc, Make make)
{
    const auto context = database.viewContext();
    if (!context) {
        return false;
    }
    if (!frc || frc->managedObjectContext() != context) {
        frc = make(context);
    }
    QString error;
    if (!frc->performFetch(&error)) {
        printLine(QStringLiteral("Failed to fetch %1: %2").arg(T::entityName, error));
        return false;
    }
    return true;
}

inline std::optional<int> countOf(Database& database, const QString& entity)
{
    const auto context = database.viewContext();
    if (!context) {
        return std::nullopt;
    }
    return context->count(plimsworth::FetchRequestBase(entity));
}

} // namespace brindlet::loaders
