/*
 * Keeps the objects of a model in one SQLite database: an entity is a table, an attribute or
 * to-one link is a column, and links between two sets are rows of a join table. Opening checks or
 * creates the schema, loadAll() reads the rows and then links the objects by identity, and save()
 * writes the changed objects in one transaction before asking the flusher to bring the log to
 * disk. The methods share one connection and a cache of prepared statements keyed by SQL text, so
 * a statement has to be reset before its next use. Values read on demand are skipped while loading
 * and tracked by one bit per property, which readUnloadedValues() clears and writeRow() respects.
 */
#include "foundation/objects/SqliteStore.h"

#include "foundation/objects/ManagedObject.h"
#include "foundation/objects/WalFlusher.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cstring>

#include <sys/stat.h>

namespace plimsworth {

namespace {

// Makes a model name usable as an SQL identifier even when it is a keyword such as Group. The name
// goes in as it is, so it must not contain a double quote itself.
QString quoted(const QString& name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// An attribute has a column in any case; a relationship has one only when its storage says so. The
// other relationships live in a join table or are rebuilt from the column on their inverse side.
bool isColumn(const PropertyDescription& property)
{
    return !property.isRelationship() || property.storage == PropertyDescription::Storage::column;
}

// The properties kept as columns of the entity's table, by property index.
std::vector<int> columnProperties(const EntityDescription& entity)
{
    // Filled in ascending property order, so the same entity gives the same SQL text each time and
    // finds its statement in the cache.
    std::vector<int> columns;
    for (std::size_t i = 0; i < entity.properties.size(); ++i) {
        if (isColumn(entity.properties[i])) {
            columns.push_back(static_cast<int>(i));
        }
    }
    return columns;
}

// The columns read when the store is loaded: all but the values read on demand.
std::vector<int> loadedColumnProperties(const EntityDescription& entity)
{
    std::vector<int> columns = columnProperties(entity);
    // Erasing keeps the order of the rest, so position c in this list still matches result column
    // c + 1 of selectSql().
    std::erase_if(columns, [&](int property) { return entity.properties[property].loadsOnDemand; });
    return columns;
}

// The properties of `entity` read on demand, one bit per property.
std::uint64_t onDemandProperties(const EntityDescription& entity)
{
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < entity.properties.size(); ++i) {
        if (entity.properties[i].loadsOnDemand) {
            // Properties 0 and 3 read on demand give 1 + 8 = 9. The bits have the layout of an
            // object's m_unloaded, and with 64 of them a property index must stay below 64.
            bits |= std::uint64_t(1) << i;
        }
    }
    return bits;
}

// The declared types have to agree with what bindValue() writes and readValue() expects. A
// relationship holds the identity of its target; the default branch takes whole numbers, booleans
// as 0 or 1, and dates as milliseconds.
QString columnType(const PropertyDescription& property)
{
    if (property.isRelationship()) {
        return QStringLiteral("INTEGER");
    }
    switch (property.attributeType) {
    case AttributeType::string:
    case AttributeType::uuid:
        return QStringLiteral("TEXT");
    case AttributeType::decimal:
        return QStringLiteral("REAL");
    default:
        return QStringLiteral("INTEGER");
    }
}

// One fixed spelling, 36 upper-case characters with hyphens, because SQLite's default text
// comparison tells upper from lower case.
QString uuidText(const QUuid& uuid)
{
    return uuid.toString(QUuid::WithoutBraces).toUpper();
}

// Binds one value; SQLITE_OK or the code SQLite refused it with (SQLITE_TOOBIG for a text longer
// than the connection accepts). Sizes go to SQLite as 64-bit counts, never narrowed.
int bindValue(sqlite3_stmt* statement, int index, const ObjectValue& value)
{
    // Nil has to be settled first: the object branch at the end follows its pointer, so a null one
    // must not get that far.
    if (isNil(value)) {
        return sqlite3_bind_null(statement, index);
    }
    if (const QString* text = std::get_if<QString>(&value)) {
        const QByteArray utf8 = text->toUtf8();
        // The size is in bytes, not characters: "é" counts as two. SQLITE_TRANSIENT makes SQLite
        // copy the bytes during the call, which is needed because the local array is gone before
        // the statement runs.
        return sqlite3_bind_text64(statement, index, utf8.constData(), static_cast<sqlite3_uint64>(utf8.size()),
            SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    if (const QDateTime* date = std::get_if<QDateTime>(&value)) {
        // Only the moment is kept, not the time zone; readValue() gives the date back in UTC.
        return sqlite3_bind_int64(statement, index, date->toMSecsSinceEpoch());
    }
    if (const QUuid* uuid = std::get_if<QUuid>(&value)) {
        const QByteArray text = uuidText(*uuid).toLatin1();
        return sqlite3_bind_text64(statement, index, text.constData(), static_cast<sqlite3_uint64>(text.size()),
            SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    if (const qint64* integer = std::get_if<qint64>(&value)) {
        return sqlite3_bind_int64(statement, index, *integer);
    }
    if (const double* number = std::get_if<double>(&value)) {
        return sqlite3_bind_double(statement, index, *number);
    }
    if (const bool* flag = std::get_if<bool>(&value)) {
        return sqlite3_bind_int(statement, index, *flag ? 1 : 0);
    }
    if (ManagedObject* const* object = std::get_if<ManagedObject*>(&value)) {
        // A link is stored as the target's identity, so the target must have been given one by
        // now. Its row may still be unwritten, as the references are checked at COMMIT.
        return sqlite3_bind_int64(statement, index, (*object)->storeId());
    }
    // A kind of value that has no branch above is reported as an error instead of leaving the
    // parameter NULL unnoticed.
    return SQLITE_MISUSE;
}

// The reason a value could not be written, for the save's error.
QString bindError(sqlite3* db, int code, const EntityDescription& entity, const PropertyDescription& property,
    const ObjectValue& value)
{
    // The size is measured again in UTF-8 because SQLite's limit counts bytes. A new limit of -1
    // makes sqlite3_limit() report the current one without changing it.
    if (code == SQLITE_TOOBIG) {
        const qint64 bytes = std::holds_alternative<QString>(value) ? std::get<QString>(value).toUtf8().size() : 0;
        return QStringLiteral("the value of %1.%2 is too large to store (%3 bytes; at most %4)")
            .arg(entity.name, property.name)
            .arg(bytes)
            .arg(sqlite3_limit(db, SQLITE_LIMIT_LENGTH, -1));
    }
    return QStringLiteral("the value of %1.%2 could not be stored: %3")
        .arg(entity.name, property.name, QString::fromUtf8(sqlite3_errstr(code)));
}

ObjectValue readValue(sqlite3_stmt* statement, int column, AttributeType type)
{
    // Asked before any conversion: the typed read functions turn NULL into 0, which could no
    // longer be told from a stored zero or false.
    if (sqlite3_column_type(statement, column) == SQLITE_NULL) {
        return {};
    }
    switch (type) {
    case AttributeType::string: {
        // The text is fetched before its size, so that the byte count is that of the UTF-8 form
        // just returned. Passing the count also keeps a text with a zero character inside whole.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        return QString::fromUtf8(text, sqlite3_column_bytes(statement, column));
    }
    case AttributeType::uuid: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        const QUuid uuid = QUuid::fromString(QLatin1StringView(text, sqlite3_column_bytes(statement, column)));
        // Text that does not parse as a UUID comes back as nil, so callers need not tell a null
        // UUID from a missing one.
        return uuid.isNull() ? ObjectValue() : ObjectValue(uuid);
    }
    case AttributeType::date:
        return QDateTime::fromMSecsSinceEpoch(sqlite3_column_int64(statement, column), Qt::UTC);
    case AttributeType::integer:
        return static_cast<qint64>(sqlite3_column_int64(statement, column));
    case AttributeType::decimal:
        return sqlite3_column_double(statement, column);
    case AttributeType::boolean:
        return sqlite3_column_int64(statement, column) != 0;
    }
    return {};
}

// The texts of one column while the store loads. Short texts that repeat from row to row (a
// language, a colour) are made once and shared by every object holding them; a column whose
// texts mostly differ (titles) soon stops being looked through.
class ColumnTexts {
public:
    // Gives the text of a cell, shared with earlier rows where possible. The cell must not be
    // NULL, since the bytes are compared and copied without a check; readRows() sorts those out
    // beforehand.
    QString read(sqlite3_stmt* statement, int column)
    {
        const auto* utf8 = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        const int size = sqlite3_column_bytes(statement, column);
        if (!m_looking || size > longestShared) {
            return QString::fromUtf8(utf8, size);
        }
        for (const Shared& shared : m_shared) {
            // The raw bytes are compared, sizes first, so a hit decodes nothing. The returned
            // QString shares its characters with the kept one, and the search never passes more
            // than 32 entries.
            if (shared.utf8.size() == size && std::memcmp(shared.utf8.constData(), utf8, size) == 0) {
                ++m_found;
                return shared.text;
            }
        }
        QString text = QString::fromUtf8(utf8, size);
        // The first 32 different texts are kept and do not count as misses. After that, looking
        // ends when there are more than 64 misses and they outnumber the hits: with 40 hits at the
        // 65th miss, with 100 hits at the 101st.
        if (m_shared.size() < mostShared) {
            m_shared.push_back({ QByteArray(utf8, size), text });
        } else if (++m_missed > 64 && m_missed > m_found) {
            m_looking = false;
            // Objects that already hold one of these texts keep it, as QString counts its
            // references; only the list itself is given up.
            m_shared.clear();
        }
        return text;
    }

private:
    static constexpr int longestShared = 48; // bytes
    static constexpr std::size_t mostShared = 32;

    struct Shared {
        // The bytes as SQLite returned them, kept beside the decoded text so that a comparison
        // needs no conversion.
        QByteArray utf8;
        QString text;
    };
    std::vector<Shared> m_shared;
    int m_found = 0;
    int m_missed = 0;
    bool m_looking = true;
};

// The identity is always result column 0, so the property at columns[c] is read from column c + 1.
// The order by identity costs no sort, because an INTEGER PRIMARY KEY is the key the table is
// stored by.
QString selectSql(const EntityDescription& entity, const std::vector<int>& columns)
{
    QStringList names { quoted(QStringLiteral("_pk")) };
    for (int property : columns) {
        names << quoted(entity.properties[property].name);
    }
    return QStringLiteral("SELECT %1 FROM %2 ORDER BY \"_pk\"").arg(names.join(u','), quoted(entity.name));
}

// Runs a statement to its end; false on error.
bool stepToEnd(sqlite3_stmt* statement)
{
    int result;
    while ((result = sqlite3_step(statement)) == SQLITE_ROW) { }
    // Ends the run so that the statement can be bound again and holds no lock. Success is judged
    // by the last step, not by what the reset returns.
    sqlite3_reset(statement);
    return result == SQLITE_DONE;
}

// SQLite keeps the log and its index beside the store ("-wal", "-shm") and opens them as they
// are: a pipe there makes every save fail or hang, a link writes the log somewhere else.
bool companionFilesAreRegular(const QString& path, QString* error)
{
    // An in-memory or temporary database has no files beside it that could be checked.
    if (path.isEmpty() || path == QLatin1String(":memory:")) {
        return true;
    }
    for (const char* suffix : { "-wal", "-shm" }) {
        const QString companion = path + QLatin1String(suffix);
        struct stat info { };
        // lstat() looks at a link itself where stat() would follow it to its target and miss it. A
        // companion that does not exist makes the call fail and is accepted, since SQLite creates
        // it when needed.
        if (::lstat(QFile::encodeName(companion).constData(), &info) == 0 && !S_ISREG(info.st_mode)) {
            if (error != nullptr) {
                *error = QStringLiteral("cannot open the store %1: %2 is not a regular file (move it away and "
                                        "start again)")
                             .arg(path, companion);
            }
            return false;
        }
    }
    return true;
}

} // namespace

// Checks that each table and column the model needs is present, stopping at the first that is not.
// Column types, constraints and additional columns are not compared. It only reads, so
// prepareSchema() can call it before changing anything in the file.
bool SqliteStore::hasSchema(sqlite3* db, const ObjectModel& model, QString* error)
{
    auto columnsOf = [db](const QString& table, QStringList& names) -> bool {
        sqlite3_stmt* raw = nullptr;
        const QByteArray sql = QStringLiteral("SELECT name FROM pragma_table_xinfo(?1) WHERE EXISTS (SELECT 1 FROM "
                                              "sqlite_master WHERE type = 'table' AND name = ?1)")
                                   .toUtf8();
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &raw, nullptr) != SQLITE_OK) {
            return false;
        }
        const QByteArray name = table.toUtf8();
        bool ok = sqlite3_bind_text(raw, 1, name.constData(), -1, SQLITE_TRANSIENT) == SQLITE_OK;
        int result = SQLITE_DONE;
        // When the binding failed the loop is skipped and result keeps its starting value, which
        // is why the return below tests ok as well.
        while (ok && (result = sqlite3_step(raw)) == SQLITE_ROW) {
            names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(raw, 0)));
        }
        sqlite3_finalize(raw);
        return ok && result == SQLITE_DONE;
    };
    // Returns false so that a check can record its message and give up in one statement.
    auto missing = [error](const QString& what) {
        if (error != nullptr) {
            *error = what;
        }
        return false;
    };
    auto check = [&](const QString& table, const QStringList& needed) {
        QStringList present;
        if (!columnsOf(table, present)) {
            return missing(QString::fromUtf8(sqlite3_errmsg(db)));
        }
        if (present.isEmpty()) {
            return missing(QStringLiteral("the table %1 is missing").arg(table));
        }
        for (const QString& column : needed) {
            // This comparison distinguishes case although SQLite's own column names do not: a
            // column "Title" does not satisfy a property "title".
            if (!present.contains(column)) {
                return missing(QStringLiteral("the column %1.%2 is missing").arg(table, column));
            }
        }
        return true;
    };
    for (const EntityDescription& entity : model.entities()) {
        // These two columns are in every entity's table but are not properties of the model, so
        // they are added by hand.
        QStringList needed { QStringLiteral("_pk"), QStringLiteral("_modifiedAt") };
        for (int property : columnProperties(entity)) {
            needed << entity.properties[property].name;
        }
        if (!check(entity.name, needed)) {
            return false;
        }
        for (const PropertyDescription& property : entity.properties) {
            // A join table is looked at from its owning side, the same side that creates, reads
            // and writes it.
            if (property.storage == PropertyDescription::Storage::joinTable && property.ownsJoinTable
                && !check(property.joinTable, { QStringLiteral("source"), QStringLiteral("destination") })) {
                return false;
            }
        }
    }
    return true;
}

// Takes over the connection, including one whose opening failed; the destructor closes it.
SqliteStore::SqliteStore(QString path, std::shared_ptr<const ObjectModel> model, sqlite3* db)
    : m_path(std::move(path))
    , m_model(std::move(model))
    , m_db(db)
{
}

SqliteStore::~SqliteStore()
{
    m_flusher.reset(); // its last flush and its connection end before this one closes
    // Statements go before the connection, which would otherwise linger until the last of them is
    // finalized. The pointers in m_faultStatements come from this same cache and must not be
    // finalized a second time.
    for (sqlite3_stmt* statement : std::as_const(m_statements)) {
        sqlite3_finalize(statement);
    }
    sqlite3_close_v2(m_db);
}

std::unique_ptr<SqliteStore> SqliteStore::open(
    const QString& path, std::shared_ptr<const ObjectModel> model, QString* error)
{
    // Has to happen before SQLite is called, since opening the database may already open the files
    // beside it.
    if (!companionFilesAreRegular(path, error)) {
        return nullptr;
    }
    sqlite3* db = nullptr;
    // The connection is used by one thread at a time (read on the loading thread, then only on the
    // main thread), so SQLite need not lock it around every call: loading makes millions of them.
    const int result = sqlite3_open_v2(path.toUtf8().constData(), &db,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX, nullptr);
    // The store owns the connection before the result is looked at: SQLite usually hands out a
    // handle even when opening fails. lastError() needs it for the message, and the destructor
    // closes it on each early return.
    std::unique_ptr<SqliteStore> store(new SqliteStore(path, std::move(model), db));
    if (result != SQLITE_OK) {
        if (error != nullptr) {
            *error = QStringLiteral("cannot open the store %1: %2").arg(path, store->lastError());
        }
        return nullptr;
    }
    // Error codes now carry details in their higher bits, so code that compares them with a
    // primary code must mask them first, as save() does.
    sqlite3_extended_result_codes(db, 1);
    // A lock held by another connection is waited for up to two seconds before a call gives up
    // with SQLITE_BUSY.
    sqlite3_busy_timeout(db, 2000);
    if (!store->prepareSchema(error)) {
        return nullptr;
    }
    return store;
}

QString SqliteStore::lastError() const
{
    // The handle is null only when SQLite could not allocate a connection at all, so there is
    // nothing to ask for a message.
    return m_db != nullptr ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
}

// Runs one or more statements separated by semicolons and stops at the first that fails. What ran
// before it stays done, so a script that begins a transaction needs a ROLLBACK from its caller on
// failure. The error pointer may be null.
bool SqliteStore::execute(const QString& sql, QString* error)
{
    char* message = nullptr;
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        if (error != nullptr) {
            *error = QString::fromUtf8(message != nullptr ? message : sqlite3_errmsg(m_db));
        }
        sqlite3_free(message);
        return false;
    }
    return true;
}

// Returns a statement that is ready to bind, or nullptr with a message. It belongs to the store
// and must not be finalized by the caller. Asking for the same SQL text again resets the same
// statement, so two loops over one text cannot be nested.
sqlite3_stmt* SqliteStore::statement(const QString& sql, QString* error)
{
    if (sqlite3_stmt* cached = m_statements.value(sql)) {
        sqlite3_reset(cached);
        sqlite3_clear_bindings(cached);
        return cached;
    }
    sqlite3_stmt* prepared = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    // The persistent flag tells SQLite that the statement will be kept for long, so that it does
    // not use up the small memory pool meant for short-lived ones.
    if (sqlite3_prepare_v3(
            m_db, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_PREPARE_PERSISTENT, &prepared, nullptr)
        != SQLITE_OK) {
        if (error != nullptr) {
            *error = lastError();
        }
        return nullptr;
    }
    m_statements.insert(sql, prepared);
    return prepared;
}

// Decides between three cases by the stored version: 0 with no tables gets a new schema, the
// model's own version is checked and used, and anything else is refused. The settings of the
// connection are applied only after that decision.
bool SqliteStore::prepareSchema(QString* error)
{
    auto failed = [&](const QString& why) {
        if (error != nullptr) {
            *error = QStringLiteral("cannot open the store %1: %2").arg(m_path, why);
        }
        return false;
    };

    // Read before anything writes: a file that is not a database fails here, untouched.
    sqlite3_stmt* version = statement(QStringLiteral("PRAGMA user_version"), error);
    if (version == nullptr || sqlite3_step(version) != SQLITE_ROW) {
        return failed(lastError());
    }
    const int stored = sqlite3_column_int(version, 0);
    // An unfinished read would hold a transaction open, and the journal mode cannot be switched to
    // WAL inside one.
    sqlite3_reset(version);

    // Version 0 is what a new file has, but also any database whose program never set a version.
    // The number of entries in sqlite_master tells the two apart.
    if (stored == 0) {
        sqlite3_stmt* tables = statement(QStringLiteral("SELECT count(*) FROM sqlite_master"), error);
        if (tables == nullptr || sqlite3_step(tables) != SQLITE_ROW) {
            return failed(lastError());
        }
        const int existing = sqlite3_column_int(tables, 0);
        sqlite3_reset(tables);
        if (existing != 0) {
            return failed(QStringLiteral("the file holds a database of another kind"));
        }
    } else if (stored != m_model->version()) {
        // There is no conversion between versions: an older store is refused just as a newer one
        // is.
        return failed(QStringLiteral("the store has schema version %1, this program reads version %2")
                          .arg(stored)
                          .arg(m_model->version()));
    } else if (QString why; !hasSchema(m_db, *m_model, &why)) {
        return failed(why);
    }

    // These settings must come before BEGIN, because the journal mode and foreign key enforcement
    // cannot be changed inside a transaction. Without foreign_keys=ON the ON DELETE rules of the
    // tables would do nothing. With wal_autocheckpoint=0 a commit here does not copy the log back
    // into the database by itself.
    QString why;
    // No memory map of the file: its pages would count against the process for as long as it runs.
    if (!execute(QStringLiteral("PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON; PRAGMA synchronous=NORMAL; "
                                "PRAGMA wal_autocheckpoint=0; PRAGMA mmap_size=0; PRAGMA journal_size_limit=%1")
                     .arg(WalFlusher::logSizeLimit),
            &why)) {
        return failed(why);
    }
    if (stored != 0) {
        addLoadingIndexes();
        return true;
    }

    // Tables, indexes and version number are made in one transaction. If a step fails, the file
    // keeps version 0 and no tables, so the next opening starts from the beginning.
    QStringList sql { QStringLiteral("BEGIN") };
    for (const EntityDescription& entity : m_model->entities()) {
        QStringList columns { QStringLiteral("\"_pk\" INTEGER PRIMARY KEY"),
            QStringLiteral("\"_modifiedAt\" INTEGER NOT NULL") };
        QStringList indexes;
        for (const PropertyDescription& property : entity.properties) {
            if (!isColumn(property)) {
                continue;
            }
            QString column = quoted(property.name) + QLatin1Char(' ') + columnType(property);
            // The reference is checked at COMMIT, so the rows of one save can be written in any
            // order, even when two of them point at each other. Deleting a target empties the
            // columns that point to it.
            if (property.isRelationship()) {
                column += QStringLiteral(" REFERENCES %1(\"_pk\") ON DELETE SET NULL DEFERRABLE INITIALLY DEFERRED")
                              .arg(quoted(m_model->entities()[property.destination].name));
                // Deleting a row makes SQLite look for the rows that refer to it; without this
                // index it would go through the whole table each time.
                indexes << QStringLiteral("CREATE INDEX %1 ON %2(%3)")
                               .arg(quoted(entity.name + QLatin1Char('_') + property.name), quoted(entity.name),
                                   quoted(property.name));
            }
            columns << column;
        }
        // A table may refer to one created further down the script, since SQLite does not look for
        // the referenced table at this point. The indexes do need their table and so follow it.
        sql << QStringLiteral("CREATE TABLE %1(%2)").arg(quoted(entity.name), columns.join(QStringLiteral(", ")));
        sql << indexes;
        for (const PropertyDescription& property : entity.properties) {
            if (property.storage != PropertyDescription::Storage::joinTable || !property.ownsJoinTable) {
                continue;
            }
            const QString target = quoted(m_model->entities()[property.destination].name);
            // The pair as primary key rules out a link stored twice, and WITHOUT ROWID keeps the
            // rows in that order, which readJoinTable() asks for. The cascades remove the links of
            // a deleted object on either side, so save() only has to delete the object's own row.
            sql << QStringLiteral(
                "CREATE TABLE %1(\"source\" INTEGER NOT NULL REFERENCES %2(\"_pk\") ON DELETE CASCADE "
                "DEFERRABLE INITIALLY DEFERRED, \"destination\" INTEGER NOT NULL REFERENCES %3(\"_pk\") "
                "ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED, PRIMARY KEY(\"source\", "
                "\"destination\")) WITHOUT ROWID")
                       .arg(quoted(property.joinTable), quoted(entity.name), target);
            // The primary key begins with the source, so it cannot help to find rows by
            // destination. A cascade from that side uses this index.
            sql << QStringLiteral("CREATE INDEX %1 ON %2(\"destination\")")
                       .arg(quoted(property.joinTable + QStringLiteral("_destination")), quoted(property.joinTable));
        }
    }
    sql << QStringLiteral("PRAGMA user_version=%1").arg(m_model->version()) << QStringLiteral("COMMIT");
    if (!execute(sql.join(QStringLiteral(";\n")), &why)) {
        // The script stopped at the failing statement with its transaction still open, so it has
        // to be ended here.
        execute(QStringLiteral("ROLLBACK"), nullptr);
        return failed(why);
    }
    addLoadingIndexes();
    return true;
}

void SqliteStore::addLoadingIndexes()
{
    // The rows of an entity with values read on demand (bodies) are mostly those values: loading
    // reads the other columns from an index that holds them, not from the pages of the bodies.
    // Stores made before it get it when first opened; without it (a store that cannot be written)
    // loading reads the table as before.
    for (const EntityDescription& entity : m_model->entities()) {
        if (onDemandProperties(entity) == 0) {
            continue;
        }
        // The index must hold each column that selectSql() asks for when loading, or SQLite has to
        // go back to the table for the missing one. Starting with the identity also gives the rows
        // in the order wanted.
        QStringList names { quoted(QStringLiteral("_pk")) };
        for (int property : loadedColumnProperties(entity)) {
            names << quoted(entity.properties[property].name);
        }
        // IF NOT EXISTS goes by the name alone, so later openings leave an existing index as it
        // is. The result is ignored because loading works without the index too.
        execute(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2(%3)")
                    .arg(quoted(entity.name + QStringLiteral("_loading")), quoted(entity.name), names.join(u',')),
            nullptr);
    }
}

namespace {

// The objects of one entity by hidden identity, for linking them while the store loads. The rows
// come in identity order and mostly without gaps, so a table indexed by identity finds each
// object in one step and in the order the links are read; identities spread far apart (after
// many deletions) are found by binary search in the list instead.
class IdentityLookup {
public:
    // Expects the list in ascending order of identity and keeps a pointer to it, so the list must
    // stay where it is, unchanged, for as long as find() is used.
    void index(const std::vector<std::unique_ptr<ManagedObject>>& objects)
    {
        m_objects = &objects;
        m_table.clear();
        if (objects.empty()) {
            return;
        }
        m_first = objects.front()->storeId();
        const qint64 range = objects.back()->storeId() - m_first + 1;
        // A table is made while it has at most two slots per object plus 1024. For 1000 objects
        // from identity 5 the limit is 3024 slots: a last identity of 3028 still gets a table,
        // 3029 leaves it empty and find() searches the list.
        if (range > 2 * static_cast<qint64>(objects.size()) + 1024) {
            return;
        }
        m_table.assign(static_cast<std::size_t>(range), nullptr);
        for (const std::unique_ptr<ManagedObject>& object : objects) {
            // Slots of identities without an object stay null, so find() answers for a gap without
            // a further test.
            m_table[static_cast<std::size_t>(object->storeId() - m_first)] = object.get();
        }
    }

    ManagedObject* find(qint64 id) const
    {
        // Also covers a lookup that was never given a list.
        if (m_objects == nullptr || m_objects->empty()) {
            return nullptr;
        }
        if (!m_table.empty()) {
            // With a first identity of 5, identity 7 is slot 2, while identity 4 gives -1 and is
            // rejected. The subtraction is signed for that reason.
            const qint64 slot = id - m_first;
            return slot >= 0 && slot < static_cast<qint64>(m_table.size()) ? m_table[static_cast<std::size_t>(slot)]
                                                                           : nullptr;
        }
        const auto at = std::lower_bound(m_objects->begin(), m_objects->end(), id,
            [](const std::unique_ptr<ManagedObject>& object, qint64 wanted) { return object->storeId() < wanted; });
        // The search ends at the first identity that is not smaller, which in a gap belongs to
        // another object, hence the comparison.
        return at != m_objects->end() && (*at)->storeId() == id ? at->get() : nullptr;
    }

private:
    const std::vector<std::unique_ptr<ManagedObject>>* m_objects = nullptr;
    qint64 m_first = 0;
    std::vector<ManagedObject*> m_table; // by identity - m_first; empty when sparse
};

} // namespace

// What loadAll() gathers while it reads the tables, before the objects are linked.
struct SqliteStore::Loading {
    // The raw identities in one to-one column, linked once every entity is read.
    struct PendingLinks {
        // Index into objects and into the model's entities: the entity whose table has the column,
        // not the one it points to.
        int entity;
        int property;
        std::vector<qint64> targets; // aligned with objects[entity]
    };

    // The caller's lists, filled in place and indexed by entity.
    std::vector<std::vector<std::unique_ptr<ManagedObject>>>& objects;
    std::vector<IdentityLookup> byIdentity;
    std::vector<PendingLinks> pending;
};

// Reads all entities before linking, because a row may point to an entity whose table comes later.
// To-one columns are linked first, then the join tables. After a failure the lists may be partly
// filled and are not to be used.
bool SqliteStore::loadAll(std::vector<std::vector<std::unique_ptr<ManagedObject>>>& objects, QString* error,
    const std::function<void()>& rowsRead)
{
    const std::vector<EntityDescription>& entities = m_model->entities();
    objects.clear();
    // Sized once and not grown afterwards: the lookups keep pointers to the inner lists, which a
    // reallocation would move.
    objects.resize(entities.size());
    Loading loading { objects, std::vector<IdentityLookup>(entities.size()), {} };

    for (const EntityDescription& entity : entities) {
        if (!readRows(entity, loading, error)) {
            return false;
        }
    }
    // At this point the objects have their attributes but no links yet. The callback is optional.
    if (rowsRead) {
        rowsRead();
    }
    linkToOneRelationships(loading);
    for (const EntityDescription& entity : entities) {
        for (const PropertyDescription& property : entity.properties) {
            if (property.storage == PropertyDescription::Storage::joinTable && property.ownsJoinTable
                && !readJoinTable(entity, property, loading, error)) {
                return false;
            }
        }
    }
    return true;
}

bool SqliteStore::readRows(const EntityDescription& entity, Loading& loading, QString* error)
{
    const std::vector<int> columns = loadedColumnProperties(entity);
    const std::uint64_t unloaded = onDemandProperties(entity);
    sqlite3_stmt* select = statement(selectSql(entity, columns), error);
    if (select == nullptr) {
        return false;
    }
    // The relationship columns of this entity take consecutive entries from here on, in column
    // order. The loop over the rows starts at this index again for each row and moves on by one
    // per relationship.
    const std::size_t firstPending = loading.pending.size();
    for (int property : columns) {
        if (entity.properties[property].isRelationship()) {
            loading.pending.push_back({ entity.index, property, {} });
        }
    }
    std::vector<std::unique_ptr<ManagedObject>>& list = loading.objects[entity.index];
    std::vector<ColumnTexts> texts(columns.size());
    int result;
    while ((result = sqlite3_step(select)) == SQLITE_ROW) {
        std::unique_ptr<ManagedObject> object = ManagedObject::make(entity);
        object->m_storeId = sqlite3_column_int64(select, 0);
        object->m_stored = true;
        object->m_unloaded = unloaded;
        std::size_t link = firstPending;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const PropertyDescription& property = entity.properties[columns[c]];
            const int column = static_cast<int>(c) + 1;
            if (property.isRelationship()) {
                // A NULL is recorded as 0, which linking treats as no target. Something must be
                // added for every row, because the position in targets is what ties a link to its
                // object.
                loading.pending[link++].targets.push_back(
                    sqlite3_column_type(select, column) == SQLITE_NULL ? 0 : sqlite3_column_int64(select, column));
            } else if (property.attributeType == AttributeType::string
                && sqlite3_column_type(select, column) != SQLITE_NULL) {
                // NULL is left to the branch below, which turns it into nil; ColumnTexts::read()
                // needs a real text.
                object->stored(columns[c]) = texts[c].read(select, column);
            } else {
                object->stored(columns[c]) = readValue(select, column, property.attributeType);
            }
        }
        list.push_back(std::move(object));
    }
    // ORDER BY "_pk" hands the rows over in identity order, which the lookup relies on.
    loading.byIdentity[entity.index].index(list);
    return finishReading(select, result, error);
}

// Works in three passes over each column: find the targets, reserve room in their sets, then set
// both ends. All lookups must be filled by now.
void SqliteStore::linkToOneRelationships(Loading& loading) const
{
    const std::vector<EntityDescription>& entities = m_model->entities();
    for (const Loading::PendingLinks& links : loading.pending) {
        const PropertyDescription& property = entities[links.entity].properties[links.property];
        const PropertyDescription& inverse = entities[property.destination].properties[property.inverse];
        const IdentityLookup& targets = loading.byIdentity[property.destination];
        std::vector<ManagedObject*> linked(links.targets.size(), nullptr);
        for (std::size_t i = 0; i < links.targets.size(); ++i) {
            // An identity that has no row gives nullptr, and the relationship then stays nil on
            // both ends.
            linked[i] = links.targets[i] != 0 ? targets.find(links.targets[i]) : nullptr;
        }
        if (inverse.isToMany()) {
            reserveMembers(linked, inverse.setSlot);
        }
        for (std::size_t i = 0; i < linked.size(); ++i) {
            ManagedObject* target = linked[i];
            if (target == nullptr) {
                continue;
            }
            // The i-th target was recorded with the i-th row, so the same position finds the
            // object the link starts from.
            ManagedObject* object = loading.objects[links.entity][i].get();
            object->stored(links.property) = target;
            if (inverse.isToMany()) {
                // Objects are visited in identity order, so the members of a set are added in that
                // order as well.
                target->m_sets[inverse.setSlot].push_back(object);
            } else {
                target->stored(property.inverse) = object;
            }
        }
    }
}

// Counts how often each object occurs, then reserves that much. For {a, b, a} the counts are 2 and
// 1; at the second a the count is already back at 0 and it is skipped. The counters must be 0 on
// entry and are left so, ready for the next relationship.
void SqliteStore::reserveMembers(const std::vector<ManagedObject*>& joining, int setSlot)
{
    // Each set is given its final size at once: a library holds hundreds of thousands of small
    // sets, and growing them one member at a time costs an allocation per step.
    for (ManagedObject* object : joining) {
        if (object != nullptr) {
            ++object->m_pendingMembers;
        }
    }
    for (ManagedObject* object : joining) {
        if (object != nullptr && object->m_pendingMembers != 0) {
            std::vector<ManagedObject*>& members = object->m_sets[setSlot];
            members.reserve(members.size() + object->m_pendingMembers);
            object->m_pendingMembers = 0;
        }
    }
}

bool SqliteStore::readJoinTable(
    const EntityDescription& entity, const PropertyDescription& property, Loading& loading, QString* error)
{
    const PropertyDescription& inverse = m_model->entities()[property.destination].properties[property.inverse];
    // In the order of the primary key: the sources come one after another, as they lie in memory.
    sqlite3_stmt* select
        = statement(QStringLiteral("SELECT \"source\", \"destination\" FROM %1 ORDER BY \"source\", \"destination\"")
                        .arg(quoted(property.joinTable)),
            error);
    if (select == nullptr) {
        return false;
    }
    std::vector<ManagedObject*> sources;
    std::vector<ManagedObject*> targets;
    int result;
    while ((result = sqlite3_step(select)) == SQLITE_ROW) {
        ManagedObject* source = loading.byIdentity[entity.index].find(sqlite3_column_int64(select, 0));
        ManagedObject* target = loading.byIdentity[property.destination].find(sqlite3_column_int64(select, 1));
        // A row with an end that was not loaded is dropped. Adding to both lists together keeps
        // them aligned for the linking below.
        if (source != nullptr && target != nullptr) {
            sources.push_back(source);
            targets.push_back(target);
        }
    }
    // Checked before any set is touched, so a read that broke off adds no links from this table.
    if (!finishReading(select, result, error)) {
        return false;
    }
    reserveMembers(sources, property.setSlot);
    reserveMembers(targets, inverse.setSlot);
    for (std::size_t i = 0; i < sources.size(); ++i) {
        // One row fills both ends, which is why loadAll() calls this for the owning side alone.
        sources[i]->m_sets[property.setSlot].push_back(targets[i]);
        targets[i]->m_sets[inverse.setSlot].push_back(sources[i]);
    }
    return true;
}

// Closes a read loop: the reset happens whatever the outcome, and only a last step of SQLITE_DONE
// counts as success. Otherwise the message is set, if the caller wants one.
bool SqliteStore::finishReading(sqlite3_stmt* select, int result, QString* error)
{
    sqlite3_reset(select);
    if (result != SQLITE_DONE && error != nullptr) {
        *error = lastError();
    }
    return result == SQLITE_DONE;
}

// Reads the attributes as the store has them now, by identity, without touching any object.
// Relationships and values read on demand are not fetched.
bool SqliteStore::loadAttributes(
    const EntityDescription& entity, QHash<qint64, std::vector<ObjectValue>>& rows, QString* error)
{
    std::vector<int> columns;
    for (int property : loadedColumnProperties(entity)) {
        if (!entity.properties[property].isRelationship()) {
            columns.push_back(property);
        }
    }
    sqlite3_stmt* select = statement(selectSql(entity, columns), error);
    if (select == nullptr) {
        return false;
    }
    int result;
    while ((result = sqlite3_step(select)) == SQLITE_ROW) {
        // One slot per property of the entity, so a value is found by its property index; slots of
        // properties that were not read stay nil.
        std::vector<ObjectValue> values(entity.properties.size());
        for (std::size_t c = 0; c < columns.size(); ++c) {
            values[columns[c]]
                = readValue(select, static_cast<int>(c) + 1, entity.properties[columns[c]].attributeType);
        }
        rows.insert(sqlite3_column_int64(select, 0), std::move(values));
    }
    return finishReading(select, result, error);
}

// Fetches the values that loading left out, all in one query. It returns true when nothing was
// missing, and false both for an error and for a row that no longer exists; only an error sets the
// message.
bool SqliteStore::readUnloadedValues(ManagedObject& object, QString* error)
{
    const EntityDescription& entity = object.entity();
    std::vector<int> columns;
    for (int property : columnProperties(entity)) {
        if (!object.isLoaded(property)) {
            columns.push_back(property);
        }
    }
    if (columns.empty()) {
        return true;
    }
    // A search reads many rows one by one: their statement is looked up without building its text.
    sqlite3_stmt*& select = m_faultStatements[{ entity.index, object.m_unloaded }];
    // The lookup has just added an empty entry if there was none. The key holds the unread bits,
    // so one entry serves exactly the objects that need the same columns in the same order.
    if (select == nullptr) {
        QStringList names;
        for (int property : columns) {
            names << quoted(entity.properties[property].name);
        }
        select = statement(
            QStringLiteral("SELECT %1 FROM %2 WHERE \"_pk\"=?").arg(names.join(u','), quoted(entity.name)), error);
        if (select == nullptr) {
            // Takes the empty entry out again, so that the next call prepares anew. The reference
            // select points into the table and must not be used after this.
            m_faultStatements.remove({ entity.index, object.m_unloaded });
            return false;
        }
    }
    // The pointer did not come through statement(), which would have reset it, so each way out
    // below has to leave the statement reset.
    if (sqlite3_bind_int64(select, 1, object.m_storeId) != SQLITE_OK) {
        // SQLITE_ERROR merely stands for "not finished" here, which makes finishReading() return
        // false with the connection's message.
        return finishReading(select, SQLITE_ERROR, error);
    }
    const int result = sqlite3_step(select);
    if (result != SQLITE_ROW) {
        finishReading(select, result, error); // a row that is gone is no error: there is nothing to read
        return false;
    }
    for (std::size_t c = 0; c < columns.size(); ++c) {
        object.stored(columns[c]) = readValue(select, static_cast<int>(c), entity.properties[columns[c]].attributeType);
        // Clears the bit only once the value is in place and leaves the others alone: 9 becomes 1
        // after property 3 is read.
        object.m_unloaded &= ~(std::uint64_t(1) << columns[c]);
    }
    sqlite3_reset(select);
    return true;
}

// Writes one object as a new row or over its existing one. Both statements take their parameters
// in the same order, first the time, then the columns, and the identity last, so one piece of
// binding code serves both.
bool SqliteStore::writeRow(ManagedObject& object, bool insert, qint64 now, QString* error)
{
    const EntityDescription& entity = object.entity();
    // A value never read is left as the store holds it.
    std::vector<int> columns = columnProperties(entity);
    // The remaining columns are written whether changed or not, so the SQL text depends only on
    // the entity, the kind of write and which values are loaded. That keeps the number of cached
    // statements small.
    std::erase_if(columns, [&](int property) { return !object.isLoaded(property); });
    QString sql;
    if (insert) {
        QStringList names { QStringLiteral("\"_modifiedAt\"") };
        QStringList marks { QStringLiteral("?") };
        for (int property : columns) {
            names << quoted(entity.properties[property].name);
            marks << QStringLiteral("?");
        }
        names << QStringLiteral("\"_pk\"");
        marks << QStringLiteral("?");
        sql = QStringLiteral("INSERT INTO %1(%2) VALUES(%3)")
                  .arg(quoted(entity.name), names.join(u','), marks.join(u','));
    } else {
        QStringList assignments { QStringLiteral("\"_modifiedAt\"=?") };
        for (int property : columns) {
            assignments << quoted(entity.properties[property].name) + QStringLiteral("=?");
        }
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE \"_pk\"=?").arg(quoted(entity.name), assignments.join(u','));
    }
    sqlite3_stmt* write = statement(sql, error);
    if (write == nullptr) {
        return false;
    }
    int index = 1;
    auto failed = [&](const QString& why) {
        // The statement stays in the cache, so copies of long texts bound before the failure would
        // otherwise be held until its next use.
        sqlite3_clear_bindings(write);
        if (error != nullptr) {
            *error = why;
        }
        return false;
    };
    if (const int rc = sqlite3_bind_int64(write, index++, now); rc != SQLITE_OK) {
        return failed(QString::fromUtf8(sqlite3_errstr(rc)));
    }
    for (int property : columns) {
        const ObjectValue& value = object.stored(property);
        if (const int rc = bindValue(write, index++, value); rc != SQLITE_OK) {
            return failed(bindError(m_db, rc, entity, entity.properties[property], value));
        }
    }
    if (const int rc = sqlite3_bind_int64(write, index, object.m_storeId); rc != SQLITE_OK) {
        return failed(QString::fromUtf8(sqlite3_errstr(rc)));
    }
    if (!stepToEnd(write)) {
        if (error != nullptr) {
            *error = lastError();
        }
        return false;
    }
    return true;
}

// Stores a whole set rather than the difference: with replace, the object's old rows are deleted
// and the current members inserted. The object has to be on the owning side, as its identity goes
// into the source column.
bool SqliteStore::writeMemberships(
    ManagedObject& object, const PropertyDescription& property, bool replace, QString* error)
{
    const QString table = quoted(property.joinTable);
    if (replace) {
        sqlite3_stmt* remove = statement(QStringLiteral("DELETE FROM %1 WHERE \"source\"=?").arg(table), error);
        if (remove == nullptr) {
            return false;
        }
        if (sqlite3_bind_int64(remove, 1, object.m_storeId) != SQLITE_OK || !stepToEnd(remove)) {
            if (error != nullptr) {
                *error = lastError();
            }
            return false;
        }
    }
    sqlite3_stmt* add
        = statement(QStringLiteral("INSERT INTO %1(\"source\", \"destination\") VALUES(?, ?)").arg(table), error);
    if (add == nullptr) {
        return false;
    }
    for (ManagedObject* member : object.m_sets[property.setSlot]) {
        // The member's own row may be written later in the same save, since the reference is
        // checked at COMMIT.
        if (sqlite3_bind_int64(add, 1, object.m_storeId) != SQLITE_OK
            || sqlite3_bind_int64(add, 2, member->m_storeId) != SQLITE_OK || !stepToEnd(add)) {
            if (error != nullptr) {
                *error = lastError();
            }
            return false;
        }
    }
    return true;
}

// Puts a series of reads into one transaction, so that SQLite need not start and end one for each
// statement. Calls may be nested: begin, begin, end, end takes the depth through 1, 2, 1, 0, and
// only the outermost pair acts. A transaction that is already open is left alone.
void SqliteStore::beginReading()
{
    if (m_readingDepth++ == 0 && sqlite3_get_autocommit(m_db) != 0) {
        m_readTransaction = execute(QStringLiteral("BEGIN"), nullptr);
    }
}

void SqliteStore::endReading()
{
    // A surplus call does nothing. The flag is false when save() ended the transaction in between
    // or when none was started, and then there is nothing to commit.
    if (m_readingDepth > 0 && --m_readingDepth == 0 && m_readTransaction) {
        m_readTransaction = false;
        execute(QStringLiteral("COMMIT"), nullptr);
    }
}

// Writes all the given objects or none of them. On failure, refused receives the object whose
// values were rejected, if that was the cause. The marks for stored, deleted and changed are only
// read here, so bringing them up to date is left to the caller.
bool SqliteStore::save(const std::vector<ManagedObject*>& changed, QString* error, ManagedObject** refused)
{
    if (refused != nullptr) {
        *refused = nullptr;
    }
    // SQLite does not nest transactions, so an open one for reading would make the BEGIN below
    // fail. The depth is kept, and the matching endReading() then finds nothing to commit.
    if (m_readTransaction) {
        m_readTransaction = false;
        execute(QStringLiteral("COMMIT"), nullptr);
    }
    // Takes the write lock at once, so waiting for another writer happens here and not in the
    // middle of the objects.
    if (!execute(QStringLiteral("BEGIN IMMEDIATE"), error)) {
        return false;
    }
    // Taken once, so the rows written by one save carry the same time.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    ManagedObject* writing = nullptr;
    auto write = [&]() -> bool {
        for (ManagedObject* object : changed) {
            writing = object;
            const EntityDescription& entity = object->entity();
            if (object->m_deleted) {
                // An object created and deleted between two saves never had a row.
                if (!object->m_stored) {
                    continue;
                }
                sqlite3_stmt* remove
                    = statement(QStringLiteral("DELETE FROM %1 WHERE \"_pk\"=?").arg(quoted(entity.name)), error);
                if (remove == nullptr) {
                    return false;
                }
                if (sqlite3_bind_int64(remove, 1, object->m_storeId) != SQLITE_OK || !stepToEnd(remove)) {
                    if (error != nullptr) {
                        *error = lastError();
                    }
                    return false;
                }
                continue;
            }
            const bool insert = !object->m_stored;
            // The row is rewritten only for a new object or a changed column. If the sole changed
            // bit belongs to a join-table relationship, the row and its time of modification stay
            // as they are.
            bool rowChanged = insert;
            for (std::size_t i = 0; i < entity.properties.size() && !rowChanged; ++i) {
                rowChanged = ((object->m_changedProperties >> i) & 1U) && isColumn(entity.properties[i]);
            }
            if (rowChanged && !writeRow(*object, insert, now, error)) {
                return false;
            }
            for (std::size_t i = 0; i < entity.properties.size(); ++i) {
                const PropertyDescription& property = entity.properties[i];
                // A new object has no old links, so its set is inserted without the DELETE that a
                // changed one needs.
                const bool membershipChanged = insert || ((object->m_changedProperties >> i) & 1U);
                if (property.storage == PropertyDescription::Storage::joinTable && property.ownsJoinTable
                    && membershipChanged && !writeMemberships(*object, property, !insert, error)) {
                    return false;
                }
            }
        }
        return true;
    };
    if (!write()) {
        // What the engine refused is about this object's values only when it says so; a write
        // that failed for the file's sake would fail for any object.
        const int code = sqlite3_errcode(m_db) & 0xff;
        // The low byte is the primary code: a unique-constraint failure of 2067 gives 19,
        // SQLITE_CONSTRAINT. It must be read before the ROLLBACK, whose own result would replace
        // it.
        if (refused != nullptr && (code == SQLITE_TOOBIG || code == SQLITE_CONSTRAINT || code == SQLITE_MISMATCH)) {
            *refused = writing;
        }
        execute(QStringLiteral("ROLLBACK"), nullptr);
        return false;
    }
    // Deferred references are checked only now, so this can fail although each write succeeded.
    // The transaction is then still open and has to be rolled back; refused stays null, as no
    // single object can be named.
    if (!execute(QStringLiteral("COMMIT"), error)) {
        execute(QStringLiteral("ROLLBACK"), nullptr);
        return false;
    }
    // Committed to the log, which survives the program; the disk follows off this thread.
    flush();
    return true;
}

void SqliteStore::flush(bool wait)
{
    // Such a store has no log file to bring to disk.
    if (m_path.isEmpty() || m_path == QLatin1String(":memory:")) {
        return;
    }
    // Made at the first flush, so a store that is only read starts no flusher.
    if (!m_flusher) {
        m_flusher = std::make_unique<WalFlusher>(m_path);
    }
    m_flusher->request();
    // Without wait the call returns as soon as the request is made; with it, the calling thread
    // blocks until the flusher reports that it is done.
    if (wait) {
        m_flusher->waitUntilFlushed();
    }
}

} // namespace plimsworth
