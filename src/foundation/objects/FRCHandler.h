#pragma once

#include "foundation/objects/FetchedResultsController.h"

#include <QString>

#include <cstdio>
#include <functional>
#include <memory>

namespace plimsworth {

// Hands the whole current result list of one live query to one callback: after every fetch and
// after every change of content the controller reports. The callback never runs inside setup(),
// fetch() or update(): always on a later turn of the context's queue (the main queue), and not
// at all when the handler is gone by then. A failed fetch delivers nothing (the receiver keeps
// its last list) and prints one line.
//
//     FRCHandler<Snippet> handler;                     // a member of the list model
//     handler.onUpdate = [this](const QList<ObjectRef<Snippet>>& list) { setSnippets(list); };
//     handler.setup(makeFetchRequest(), context);      // a fresh request and the view context
//     ...
//     handler.frc->fetchRequest().predicate = ...;     // a new search
//     handler.fetch();
template <class T> class FRCHandler : private FetchedResultsControllerDelegate {
public:
    FRCHandler() = default;
    FRCHandler(const FRCHandler&) = delete;
    FRCHandler& operator=(const FRCHandler&) = delete;

    std::function<void(const QList<ObjectRef<T>>&)> onUpdate;
    std::unique_ptr<FetchedResultsController<T>> frc;

    // Binds a controller for `request` on `context`, or keeps the one already bound to that
    // context (then `request` is not used), and fetches.
    void setup(const FetchRequest<T>& request, const std::shared_ptr<ManagedObjectContext>& context)
    {
        if (frc && frc->managedObjectContext() == context) {
            fetch();
            return;
        }
        frc = std::make_unique<FetchedResultsController<T>>(request, context);
        frc->setDelegate(this);
        fetch();
    }

    // Fetches with the current controller and delivers the result; without one does nothing.
    void fetch()
    {
        if (!frc) {
            return;
        }
        QString error;
        if (!frc->performFetch(&error)) {
            std::fprintf(stdout, "Fetch failed: %s\n", qPrintable(error));
            std::fflush(stdout);
            return;
        }
        deliver(frc->fetchedObjects().value_or(QList<ObjectRef<T>>()));
    }

    // Copies predicate, order, limit and offset of `request` into the controller's request, then
    // fetches.
    void update(const FetchRequest<T>& request)
    {
        if (frc) {
            FetchRequestBase& current = frc->fetchRequest();
            current.predicate = request.predicate;
            current.sortDescriptors = request.sortDescriptors;
            current.fetchLimit = request.fetchLimit;
            current.fetchOffset = request.fetchOffset;
        }
        fetch();
    }

private:
    void deliver(QList<ObjectRef<T>> list)
    {
        if (!frc) {
            return;
        }
        std::weak_ptr<int> alive = m_alive;
        frc->managedObjectContext()->perform([this, alive, list = std::move(list)] {
            if (!alive.expired() && onUpdate) {
                onUpdate(list);
            }
        });
    }

    void controllerDidChangeContent(FetchedResultsControllerBase&) override
    {
        if (frc) {
            deliver(frc->fetchedObjects().value_or(QList<ObjectRef<T>>()));
        }
    }

    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

} // namespace plimsworth
