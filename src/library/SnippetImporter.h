#pragma once

#include "editors/web/Language.h"
#include "library/SnippetGroup.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

namespace brindlet {

class Database;

// Turns dropped files into snippets of a group. The files of one drop are read one after another
// on a worker thread of the importer's own; each new snippet is written on the main thread (the
// worker waits for that, the main thread never waits for the worker). Nothing is saved: the
// debounced save of the Database writes the new snippets. Only regular files are read (pipes,
// devices and sockets are skipped); files that cannot be read as text are skipped without a
// message, files over maximumFileSize with one (`report`). A failure of one file never ends the
// import of the others.
//
//     auto* importer = new SnippetImporter(Database::shared());   // one per drop
//     importer->importFiles(paths, group);                         // returns at once; deletes itself
class SnippetImporter : public QObject {
    Q_OBJECT
public:
    struct ImportItem {
        QString name;
        Language language;
        QString content;
        SnippetGroup group;
    };

    // The largest file imported.
    static constexpr qint64 maximumFileSize = 64 * 1024 * 1024;

    explicit SnippetImporter(Database& database, QObject* parent = nullptr);

    // Told, on the main thread before finished(), about the files refused for their size.
    std::function<void(const QString& message)> report;
    ~SnippetImporter() override;

    // Starts reading `paths` in order on the worker; emits finished() on the main thread and then
    // deletes itself. Call once, on the main thread.
    void importFiles(const QStringList& paths, const SnippetGroup& group);

    // Inserts the snippet and its detail into the view context (nothing without one). From the
    // worker this runs synchronously on the main thread.
    void import(const ImportItem& item);

    // The snippet title for a file name: every "." followed by the extension removed (every "."
    // when there is no extension).
    static QString importName(const QString& fileName);
    // The language whose raw value is exactly the file's extension, else text.
    static Language importLanguage(const QString& fileName);
    // The whole file as text: a byte-order mark selects UTF-8, UTF-16 or UTF-32, anything else
    // must be valid UTF-8. Anything but a regular file, unreadable files, files over
    // maximumFileSize and binary data (invalid text or NUL characters) give nothing.
    static std::optional<QString> readText(const QString& path);
    // Whether `path` is a regular file over maximumFileSize.
    static bool isTooLarge(const QString& path);
    // "“big.log” is larger than 64 MB and was not imported", or the count for several.
    static QString refusalMessage(const QStringList& fileNames);
    // The record for one file, or nothing when the file is not text.
    static std::optional<ImportItem> makeItem(const QString& path, const SnippetGroup& group);

signals:
    void finished();

private:
    Database& m_database;
    bool m_started = false;
};

} // namespace brindlet
