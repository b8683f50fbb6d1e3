#pragma once

#include "foundation/objects/FetchedResultsController.h"

#include <QString>

#include <cstdio>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace plimsworth {

// What changed in a list a FRCHandler delivered before (see FetchedResultsChanges): rows removed
// from it, the objects inserted with their rows in the new list, and rows updated in place.
template <class T> struct FetchedListChanges {
    std::vector<int> removed; // ascending
    std::vector<std::pair<int, ObjectRef<T>>> inserted; // ascending rows
    std::vector<int> updated; // ascending

    // Turns the list as it was into the list as it is now.
    void applyTo(QList<ObjectRef<T>>& list) const
    {
        for (auto row = removed.rbegin(); row != removed.rend(); ++row) {
            list.removeAt(*row);
        }
        for (const auto& [row, object] : inserted) {
            list.insert(row, object);
        }
    }
};

// Hands the current result list of one live query to its callbacks: after every fetch and after
// every change of content the controller reports. `onUpdate` gets the whole list; with `onChange`
// set, a change that the controller made in place reaches `onChange` alone, as what changed in
// the list delivered last (an empty change is not delivered). The callbacks never run inside
// setup(), fetch() or update(), nor inside a change (see performAfterChanges() of the context):
// - what comes of a batch of changes arrives on the turn the context reports it, once the report
//   has reached every receiver, so that a list shows the change in the same turn as everything
//   else that follows from it (one paint instead of two);
// - anything else arrives on a later turn of the context's queue (the main queue).
// Deliveries keep their order (one still waiting holds back the ones after it) and do not happen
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
    std::function<void(const FetchedListChanges<T>&)> onChange;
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
    // Counts a delivery as waiting from when it is queued until it has run or been dropped.
    class Waiting {
    public:
        explicit Waiting(const std::shared_ptr<int>& count)
            : m_count(count)
        {
            ++*count;
        }
        ~Waiting()
        {
            if (const std::shared_ptr<int> count = m_count.lock()) {
                --*count;
            }
        }
        Waiting(const Waiting&) = delete;
        Waiting& operator=(const Waiting&) = delete;
        bool handlerAlive() const { return !m_count.expired(); }

    private:
        std::weak_ptr<int> m_count;
    };

    void deliver(QList<ObjectRef<T>> list)
    {
        later([this, list = std::move(list)] {
            if (onUpdate) {
                onUpdate(list);
            }
        });
    }

    void later(std::function<void()> work)
    {
        if (!frc) {
            return;
        }
        ManagedObjectContext& context = *frc->managedObjectContext();
        // A delivery still waiting goes first: this one then waits for a later turn behind it.
        const bool behindAnother = *m_waiting > 0;
        auto block = [waiting = std::make_shared<Waiting>(m_waiting), work = std::move(work)] {
            if (waiting->handlerAlive()) {
                work();
            }
        };
        if (!behindAnother) {
            context.performAfterChanges(std::move(block));
        } else {
            context.perform(std::move(block));
        }
    }

    void controllerDidChangeContent(FetchedResultsControllerBase&) override
    {
        if (frc) {
            deliver(frc->fetchedObjects().value_or(QList<ObjectRef<T>>()));
        }
    }

    void controllerDidChange(FetchedResultsControllerBase& controller, const FetchedResultsChanges& changes) override
    {
        if (!frc || changes.reset || !onChange) {
            controllerDidChangeContent(controller);
            return;
        }
        if (changes.isEmpty()) {
            return;
        }
        FetchedListChanges<T> list { changes.removed, {}, changes.updated };
        const std::vector<ManagedObject*>& objects = frc->fetchedRawObjects();
        list.inserted.reserve(changes.inserted.size());
        for (const int row : changes.inserted) {
            list.inserted.emplace_back(
                row, frc->managedObjectContext()->ref(static_cast<T*>(objects[static_cast<std::size_t>(row)])));
        }
        later([this, list = std::move(list)] {
            if (onChange) {
                onChange(list);
            }
        });
    }

    // The deliveries queued and not yet run; expires with the handler.
    std::shared_ptr<int> m_waiting = std::make_shared<int>(0);
};

} // namespace plimsworth
