#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <sys/stat.h>

namespace brindlet {

// The mirror folder as the mirror touches it. Other machines (or whoever can write the shared
// folder) may place anything in it, so every access goes through a descriptor of a folder
// checked not to be a link, by a plain name inside it:
//
//     MirrorFolder folder(root);
//     const int snippets = folder.entityFolder(QStringLiteral("Snippet"), true, &error);
//     folder.write(snippets, "<ID>.json", bytes, &info, &error);  // exclusive temporary, rename
//     folder.read(snippets, "<ID>.json", &bytes);                 // no links, at most maxRecordSize
//
// The root is the folder the user chose (it may itself be a link); "records" and the entity
// folders below it must be real folders. A descriptor stays open as long as the MirrorFolder:
// make one per pass or export.
class MirrorFolder {
public:
    static constexpr qint64 maxRecordSize = 16LL * 1024 * 1024;

    explicit MirrorFolder(QString root);
    ~MirrorFolder();
    MirrorFolder(const MirrorFolder&) = delete;
    MirrorFolder& operator=(const MirrorFolder&) = delete;

    // The descriptor of "records/<entityName>", creating the folders when `create` is true; -1
    // with the reason when it is missing, cannot be made or is a link (or lies below one).
    int entityFolder(const QString& entityName, bool create, QString* error);

    // Writes `bytes` under a fresh random hidden name made exclusively (never through a link),
    // then renames it over `name` (which replaces a link of that name, not its target). `info` is
    // the written file's status.
    bool write(int folder, const QByteArray& name, const QByteArray& bytes, struct stat* info, QString* error);

    enum class Read { ok, missing, notAFile, tooLarge, failed };
    // Reads the regular file `name`; a link, a folder or a file over maxRecordSize is not read.
    Read read(int folder, const QByteArray& name, QByteArray* bytes, struct stat* info = nullptr);

    // The status of `name` itself (a link is not followed); false when there is none.
    static bool status(int folder, const QByteArray& name, struct stat* info);
    static bool remove(int folder, const QByteArray& name);

    // A plain name inside one folder: not empty, no '/', not "." or "..".
    static bool isPlainName(const QByteArray& name);

private:
    int openBelow(int parent, const QByteArray& name, bool create, const QString& shown, QString* error);

    QString m_root;
    int m_rootFd = -1;
    int m_recordsFd = -1;
    QHash<QString, int> m_entityFds;
};

} // namespace brindlet
