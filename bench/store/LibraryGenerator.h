#pragma once

// Builds a synthetic snippet library for benchmarks: by default 10,000 snippets with two
// fragments each (20,000 fragments), bodies of about 1 KB, 200 folders (a quarter of them roots,
// the rest nested) and 50 tags, up to three per snippet. Deterministic for a given seed.
// `LibrarySize::withSnippets(n)` is the same library with n snippets (1,000 and 100,000 for the
// scaling report): only the snippets grow, the 200 folders and 50 tags stay.
//
//     brindlet::Database database;
//     database.setContainer(database.makeContainer(false));
//     benchlibrary::generate(database, {});   // writes the library with one save
//
// or, to start from the library's store file without generating it in this process:
//
//     benchlibrary::installStore({});          // the store file in the application-group folder
//     database.setContainer(database.makeContainer(false));
//
// Titles and bodies are made of the words below, so a search for one of them finds a known
// share of the library; "zebra" appears in no title and no body.

#include "store/Database.h"
#include "store/Folder.h"
#include "store/Snippet.h"
#include "store/SnippetDetail.h"
#include "store/Tag.h"

#include "foundation/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>

#include <random>

namespace benchlibrary {

struct LibrarySize {
    int snippets = 10000;
    int fragmentsPerSnippet = 2;
    int folders = 200;
    int tags = 50;
    int bodyBytes = 1024;
    unsigned seed = 42;

    static LibrarySize withSnippets(int snippets)
    {
        LibrarySize size;
        size.snippets = snippets;
        return size;
    }
    // Every snippet object of the store: the top-level snippets and their fragments.
    int snippetObjects() const { return snippets * (1 + fragmentsPerSnippet); }
};

inline const QStringList& words()
{
    static const QStringList list = {
        QStringLiteral("buffer"),
        QStringLiteral("request"),
        QStringLiteral("parse"),
        QStringLiteral("config"),
        QStringLiteral("token"),
        QStringLiteral("stream"),
        QStringLiteral("render"),
        QStringLiteral("cache"),
        QStringLiteral("query"),
        QStringLiteral("index"),
        QStringLiteral("socket"),
        QStringLiteral("thread"),
        QStringLiteral("vector"),
        QStringLiteral("matrix"),
        QStringLiteral("format"),
        QStringLiteral("router"),
        QStringLiteral("widget"),
        QStringLiteral("handler"),
        QStringLiteral("promise"),
        QStringLiteral("decode"),
        QStringLiteral("encode"),
        QStringLiteral("Sort"),
        QStringLiteral("Filter"),
        QStringLiteral("Map"),
        QStringLiteral("Reduce"),
        QStringLiteral("Fetch"),
        QStringLiteral("Upload"),
        QStringLiteral("Image"),
        QStringLiteral("Color"),
        QStringLiteral("Layout"),
        QStringLiteral("Schema"),
        QStringLiteral("Migrate"),
        QStringLiteral("Deploy"),
        QStringLiteral("Docker"),
        QStringLiteral("Kernel"),
    };
    return list;
}

inline QString phrase(std::mt19937& random, int count)
{
    std::uniform_int_distribution<qsizetype> pick(0, words().size() - 1);
    QStringList parts;
    for (int i = 0; i < count; ++i) {
        parts << words()[pick(random)];
    }
    return parts.join(u' ');
}

inline QString body(std::mt19937& random, int bytes)
{
    QString text;
    text.reserve(bytes + 64);
    while (text.size() < bytes) {
        text += QStringLiteral("let ") + phrase(random, 1).toLower() + QStringLiteral(" = ") + phrase(random, 3)
            + QStringLiteral("(x);\n");
    }
    text.truncate(bytes);
    return text;
}

// Fills the database's view context with the library and saves it.
inline void generate(brindlet::Database& database, const LibrarySize& size)
{
    using namespace brindlet;
    auto context = database.viewContext();
    std::mt19937 random(size.seed);
    const QDateTime start = QDateTime::fromSecsSinceEpoch(1600000000, Qt::UTC);

    QList<ObjectRef<Folder>> folders;
    for (int i = 0; i < size.folders; ++i) {
        auto folder = context->insert<Folder>();
        folder->setId(QUuid::createUuid());
        folder->setName(phrase(random, 2));
        folder->setCreatedAt(start.addSecs(i));
        if (i >= size.folders / 4) {
            folder->setParent(folders[std::uniform_int_distribution<int>(0, i - 1)(random)]);
        }
        folders << folder;
    }
    QList<ObjectRef<Tag>> tags;
    for (int i = 0; i < size.tags; ++i) {
        auto tag = context->insert<Tag>();
        tag->setId(QUuid::createUuid());
        tag->setName(phrase(random, 1) + QString::number(i));
        tag->setCreatedAt(start.addSecs(i));
        tags << tag;
    }
    auto make = [&](const QDateTime& createdAt) {
        auto snippet = context->insert<Snippet>();
        snippet->setId(QUuid::createUuid());
        snippet->setCreatedAt(createdAt);
        snippet->setTitle(phrase(random, 3));
        snippet->setLanguage(QStringLiteral("swift"));
        auto detail = context->insert<SnippetDetail>();
        detail->setId(QUuid::createUuid());
        detail->setText(body(random, size.bodyBytes));
        snippet->setDetail(detail);
        return snippet;
    };
    for (int i = 0; i < size.snippets; ++i) {
        auto snippet = make(start.addSecs(1000 + i));
        if (!folders.isEmpty() && i % 5 != 0) {
            snippet->setFolder(folders[std::uniform_int_distribution<qsizetype>(0, folders.size() - 1)(random)]);
        }
        const int tagCount = std::uniform_int_distribution<int>(0, 3)(random);
        for (int t = 0; t < tagCount && !tags.isEmpty(); ++t) {
            snippet->addTagsObject(tags[std::uniform_int_distribution<qsizetype>(0, tags.size() - 1)(random)]);
        }
        for (int f = 0; f < size.fragmentsPerSnippet; ++f) {
            snippet->addFragmentsObject(make(start.addSecs(1000 + i)));
        }
    }
    database.save();
}

// The live store file of the Database (the application-group folder).
inline QString storePath()
{
    return QDir(plimsworth::AppPaths::groupContainer()).filePath(QStringLiteral("Brindlet.sqlite"));
}

inline void removeStore(const QString& path)
{
    for (const char* suffix : { "", "-wal", "-shm" }) {
        QFile::remove(path + QLatin1String(suffix));
    }
}

// Puts the library's store file in place as the live store (replacing any). The file is generated
// once per machine and kept in the temporary folder, named after its size and seed, so that
// benchmarks measure a fresh process rather than one whose heap the generator has churned. The
// name's version goes up whenever a new store file is laid out differently (tables, indexes), so
// that no benchmark opens a file an older build made and pays for bringing it up to date.
inline void installStore(const LibrarySize& size)
{
    const QString cached = QDir::temp().filePath(QStringLiteral("brindlet-bench-library-v2-%1-%2-%3-%4-%5-%6.sqlite")
                                                     .arg(size.snippets)
                                                     .arg(size.fragmentsPerSnippet)
                                                     .arg(size.folders)
                                                     .arg(size.tags)
                                                     .arg(size.bodyBytes)
                                                     .arg(size.seed));
    QDir().mkpath(plimsworth::AppPaths::groupContainer());
    removeStore(storePath());
    if (!QFile::exists(cached)) {
        {
            brindlet::Database database;
            database.showAlert = [](const QString&) {};
            database.setContainer(database.makeContainer(false));
            generate(database, size);
            database.setContainer(nullptr); // closes the store: everything is in the main file
        }
        // Several programs may generate the same library at once: each copies into a file of its
        // own and renames it into place, so a reader only ever sees a whole library.
        const QString part = cached + QStringLiteral(".%1.part").arg(QCoreApplication::applicationPid());
        QFile::remove(part);
        if (!QFile::copy(storePath(), part) || !QFile::rename(part, cached)) {
            QFile::remove(part); // another program put the library in place first (or the copy failed)
        }
        removeStore(storePath());
    }
    QFile::copy(cached, storePath());
    QFile::setPermissions(storePath(), QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace benchlibrary
