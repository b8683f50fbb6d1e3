#pragma once

// A Database with a loaded container in this test program's application-group folder (the
// test main gives every program fresh XDG folders; each fixture starts from an empty store).

#include "foundation/AppPaths.h"
#include "foundation/objects/SqliteStore.h"
#include "store/Database.h"
#include "store/Folder.h"
#include "store/Snippet.h"
#include "store/SnippetDetail.h"
#include "store/Tag.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <sqlite3.h>

namespace storetest {

using namespace brindlet;
using plimsworth::ObjectRef;

inline QString storePath()
{
    return QDir(plimsworth::AppPaths::groupContainer()).filePath(QStringLiteral("Brindlet.sqlite"));
}

inline void removeStoreFiles()
{
    for (const char* suffix : { "", "-wal", "-shm" }) {
        QFile::remove(storePath() + QLatin1String(suffix));
    }
}

// What SQLite's own check of the loaded store says: "ok" for a whole file.
inline QString integrityCheck(Database& database)
{
    sqlite3_stmt* check = nullptr;
    sqlite3_prepare_v2(
        database.container()->persistentStore()->connection(), "PRAGMA integrity_check", -1, &check, nullptr);
    QString result;
    if (sqlite3_step(check) == SQLITE_ROW) {
        result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)));
    }
    sqlite3_finalize(check);
    return result;
}

struct DatabaseFixture {
    QStringList alerts;
    Database database;

    explicit DatabaseFixture(bool load = true)
    {
        removeStoreFiles();
        database.showAlert = [this](const QString& message) { alerts << message; };
        if (load) {
            database.setContainer(database.makeContainer(false));
            testsupport::drainMainQueue();
        }
    }
    ~DatabaseFixture()
    {
        testsupport::drainMainQueue(); // no announcement of this test reaches the next
        database.setContainer(nullptr);
        removeStoreFiles();
    }

    plimsworth::ManagedObjectContext& context() { return *database.viewContext(); }

    ObjectRef<Snippet> snippet(const std::optional<QString>& title)
    {
        auto made = context().insert<Snippet>();
        made->setId(QUuid::createUuid());
        made->setCreatedAt(QDateTime::currentDateTimeUtc());
        made->setTitle(title);
        auto detail = context().insert<SnippetDetail>();
        detail->setId(QUuid::createUuid());
        made->setDetail(detail);
        return made;
    }

    ObjectRef<Folder> folder(const QString& name, qint64 createdAtSeconds = 0)
    {
        auto made = context().insert<Folder>();
        made->setId(QUuid::createUuid());
        made->setName(name);
        made->setCreatedAt(QDateTime::fromSecsSinceEpoch(1700000000 + createdAtSeconds, Qt::UTC));
        return made;
    }
};

} // namespace storetest
