// Backing up and restoring the benchmark library (10,000 snippets with 20,000 fragments, bodies of
// about 1 KB, 200 folders, 50 tags) through BackupService.
#include "store/BackupService.h"
#include "store/Database.h"
#include "store/Folder.h"
#include "store/LibraryGenerator.h"
#include "store/Snippet.h"
#include "store/SnippetDetail.h"
#include "store/Tag.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

namespace {

using namespace brindlet;

// Times full backups and restores of one generated library, five iterations each. Whichever
// benchmark runs first builds the shared database and service; both then work on that state, so
// the restore can use a backup the other one left.
struct Library {
    Database database;
    QTemporaryDir documents;
    QTemporaryDir storage;
    std::unique_ptr<BackupService> service;

    Library()
    {
        database.showAlert = [](const QString&) {};
        // Must precede makeContainer, which opens the store file this puts in place.
        benchlibrary::installStore({});
        database.setContainer(database.makeContainer(false));
        QCoreApplication::processEvents();
        durrowcache::Options options;
        options.folder = QStringLiteral("Backups");
        options.directoryUrl = storage.path();
        // The callback holds this object's address, so a Library must not be moved or copied.
        service = std::make_unique<BackupService>(
            database, [this] { return documents.path(); }, options);
    }
};

Library& library()
{
    // Never deleted, so the database is not torn down during static destruction.
    static Library* shared = new Library;
    return *shared;
}

void BM_Backup10k(benchmark::State& state)
{
    Library& lib = library();
    for (auto _ : state) {
        if (!lib.service->backup()) {
            state.SkipWithError("backup failed");
            break;
        }
    }
}
BENCHMARK(BM_Backup10k)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Restore10k(benchmark::State& state)
{
    Library& lib = library();
    // When this benchmark runs alone, the backup it needs is made here, untimed.
    if (lib.service->backups().isEmpty() && !lib.service->backup()) {
        state.SkipWithError("backup failed");
        return;
    }
    // Picked once, so every iteration restores the same backup and listing stays untimed.
    const Backup backup = lib.service->backups().first();
    for (auto _ : state) {
        if (!lib.service->restore(backup)) {
            state.SkipWithError("restore failed");
            break;
        }
    }
}
BENCHMARK(BM_Restore10k)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
