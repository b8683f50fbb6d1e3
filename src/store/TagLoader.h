#pragma once

#include "foundation/objects/FetchedResultsController.h"
#include "store/Tag.h"

#include <QObject>

#include <memory>
#include <optional>

namespace brindlet {

class Database;

// The live list of all tags, by name, for every view that shows tags.
//
//     TagLoader& loader = TagLoader::shared();
//     connect(&loader, &TagLoader::tagsChanged, this, [&] { show(loader.tags()); });
//     loader.load();     // at start and on "didSetupContainer" / "didBackup"
//
// After a load the list follows the view context: inserting, renaming, recolouring or deleting a
// tag republishes it (on a later turn, without a save).
class TagLoader : public QObject, private plimsworth::FetchedResultsControllerDelegate {
    Q_OBJECT
public:
    static TagLoader& shared();
    explicit TagLoader(Database& database);
    ~TagLoader() override;

    // All tags, name ascending; empty until the first successful load.
    const QList<ObjectRef<Tag>>& tags() const { return m_tags; }
    // The controller of the last load; absent before it.
    plimsworth::FetchedResultsController<Tag>* frc() const { return m_frc.get(); }

    // Fetches (again) through the current view context and publishes; a new container gets a new
    // controller. Without container nothing happens; a failed fetch prints one line and keeps
    // the list.
    void load();
    // The tag controller on `context` (name ascending), with this loader as its delegate.
    std::unique_ptr<plimsworth::FetchedResultsController<Tag>> fetchedResultsController(
        const std::shared_ptr<plimsworth::ManagedObjectContext>& context);

    // Inserts a tag with a new id, created now, named `name`, without colour. Does not save.
    // Returns nothing without container.
    ObjectRef<Tag> create(const QString& name);
    // The number of tags in the view context; absent without container or when counting fails.
    std::optional<int> count() const;

signals:
    void tagsChanged();

private:
    void controllerDidChangeContent(plimsworth::FetchedResultsControllerBase& controller) override;
    void publish();

    Database& m_database;
    QList<ObjectRef<Tag>> m_tags;
    std::unique_ptr<plimsworth::FetchedResultsController<Tag>> m_frc;
};

} // namespace brindlet
