#pragma once

#include "foundation/objects/FetchedResultsController.h"
#include "store/Folder.h"

#include <QObject>

#include <memory>
#include <optional>

namespace brindlet {

class Database;

// The live list of the root folders, newest first, and the whole tree in sidebar order.
//
//     FolderLoader& loader = FolderLoader::shared();
//     connect(&loader, &FolderLoader::foldersChanged, this, [&] { show(loader.flattenedFolders()); });
//     loader.load();     // at start, on "didSetupContainer" / "didBackup", after moving a folder
class FolderLoader : public QObject, private plimsworth::FetchedResultsControllerDelegate {
    Q_OBJECT
public:
    static FolderLoader& shared();
    explicit FolderLoader(Database& database);
    ~FolderLoader() override;

    // The root folders (no parent), createdAt descending; empty until the first successful load.
    const QList<ObjectRef<Folder>>& folders() const { return m_folders; }
    plimsworth::FetchedResultsController<Folder>* frc() const { return m_frc.get(); }

    // As TagLoader::load().
    void load();
    // "Folder" where parent is nil, createdAt descending.
    static plimsworth::FetchRequest<Folder> fetchRequest();

    // Inserts a root folder with a new id, created now, with `name` and the raw value of the
    // editor language (absent when none). Does not save. Returns nothing without container.
    ObjectRef<Folder> create(const QString& name, const std::optional<QString>& language);
    // The number of folders, nested ones included; absent without container or on failure.
    std::optional<int> count() const;

    // Every folder in sidebar order: each root of `folders`, newest first, followed depth-first
    // by its descendants (children in the order their parent yields them). A folder reached twice
    // (a cycle in merged data) is listed once.
    QList<ObjectRef<Folder>> flattenedFolders() const;

signals:
    void foldersChanged();

private:
    void controllerDidChangeContent(plimsworth::FetchedResultsControllerBase& controller) override;
    void publish();

    Database& m_database;
    QList<ObjectRef<Folder>> m_folders;
    std::unique_ptr<plimsworth::FetchedResultsController<Folder>> m_frc;
};

} // namespace brindlet
