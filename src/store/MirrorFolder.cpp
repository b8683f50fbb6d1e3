/*
 * Reaches record files step by step from the root through "records" to an entity folder, opening
 * each folder relative to the descriptor of the one above, so renaming or replacing a path later
 * does not redirect descriptors already held. entityFolder opens these on first use and keeps
 * them; callers hand its result to read, write, status and remove. That number is borrowed: the
 * destructor closes it, so callers must neither close it nor use it afterwards.
 */
#include "store/MirrorFolder.h"

#include "foundation/RegularFile.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace brindlet {

MirrorFolder::MirrorFolder(QString root)
    : m_root(std::move(root))
{
}

MirrorFolder::~MirrorFolder()
{
    // Only successful opens are cached, so these need no check; the two below may still be -1.
    for (int fd : std::as_const(m_entityFds)) {
        ::close(fd);
    }
    for (int fd : { m_recordsFd, m_rootFd }) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

bool MirrorFolder::isPlainName(const QByteArray& name)
{
    // A NUL is refused because the system calls stop at it: "a\0b" would reach the file "a".
    return !name.isEmpty() && !name.contains('/') && !name.contains('\0') && name != "." && name != "..";
}

int MirrorFolder::openBelow(int parent, const QByteArray& name, bool create, const QString& shown, QString* error)
{
    if (!isPlainName(name)) {
        *error = QStringLiteral("%1 is not a folder name.").arg(shown);
        return -1;
    }
    int fd = ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT && create) {
        // EEXIST means another process made the name since the failed open; the second open
        // decides whether it is a usable folder.
        if (::mkdirat(parent, name.constData(), 0755) != 0 && errno != EEXIST) {
            *error = QStringLiteral("Cannot create the folder %1.").arg(shown);
            return -1;
        }
        fd = ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    if (fd >= 0) {
        return fd;
    }
    // errno is still that of the last openat, so no other call may come between.
    if (errno == ELOOP || errno == ENOTDIR) {
        *error = QStringLiteral("The mirror does not use %1: it is a link or not a folder.").arg(shown);
    } else if (errno == ENOENT) {
        *error = QStringLiteral("The folder %1 is missing.").arg(shown);
    } else {
        *error = QStringLiteral("Cannot open the folder %1.").arg(shown);
    }
    return -1;
}

int MirrorFolder::entityFolder(const QString& entityName, bool create, QString* error)
{
    if (const auto open = m_entityFds.constFind(entityName); open != m_entityFds.constEnd()) {
        return *open;
    }
    if (m_rootFd < 0) {
        // `create` does not apply to the root: a missing one is an error.
        m_rootFd = ::open(QFile::encodeName(m_root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_rootFd < 0) {
            *error = QStringLiteral("The mirror folder %1 is missing.").arg(QDir::toNativeSeparators(m_root));
            return -1;
        }
    }
    const QString records = QDir(m_root).filePath(QStringLiteral("records"));
    if (m_recordsFd < 0) {
        m_recordsFd = openBelow(m_rootFd, "records", create, QDir::toNativeSeparators(records), error);
        if (m_recordsFd < 0) {
            return -1;
        }
    }
    const int fd = openBelow(m_recordsFd, QFile::encodeName(entityName), create,
        QDir::toNativeSeparators(QDir(records).filePath(entityName)), error);
    // A failure is not cached, so a later call tries again, perhaps with `create` set.
    if (fd >= 0) {
        m_entityFds.insert(entityName, fd);
    }
    return fd;
}

bool MirrorFolder::write(int folder, const QByteArray& name, const QByteArray& bytes, struct stat* info, QString* error)
{
    return plimsworth::replaceFileAt(folder, name, bytes, error, info);
}

MirrorFolder::Read MirrorFolder::read(int folder, const QByteArray& name, QByteArray* bytes, struct stat* infoOut)
{
    if (!isPlainName(name)) {
        return Read::notAFile;
    }
    // Without O_NONBLOCK, opening a FIFO that has no writer would hang here, before fstat can turn
    // it down.
    const int fd = ::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return errno == ENOENT ? Read::missing : errno == ELOOP ? Read::notAFile : Read::failed;
    }
    struct stat info { };
    Read result = Read::ok;
    // Checked on the open descriptor, so type and size belong to the very file read below.
    if (::fstat(fd, &info) != 0) {
        result = Read::failed;
    } else if (!S_ISREG(info.st_mode)) {
        result = Read::notAFile;
    } else if (info.st_size > maxRecordSize) {
        result = Read::tooLarge;
    } else {
        // The size seen by fstat bounds the read: bytes appended meanwhile are left out.
        bytes->resize(qsizetype(info.st_size));
        qsizetype got = 0;
        while (got < bytes->size()) {
            const ssize_t n = ::read(fd, bytes->data() + got, size_t(bytes->size() - got));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                break;
            }
            got += n;
        }
        bytes->truncate(got); // a file cut short while read reads as broken JSON
    }
    ::close(fd);
    if (infoOut != nullptr) {
        *infoOut = info;
    }
    return result;
}

bool MirrorFolder::status(int folder, const QByteArray& name, struct stat* info)
{
    return isPlainName(name) && ::fstatat(folder, name.constData(), info, AT_SYMLINK_NOFOLLOW) == 0;
}

bool MirrorFolder::remove(int folder, const QByteArray& name)
{
    // With flags 0 unlinkat refuses a directory, and a link goes without its target.
    return isPlainName(name) && ::unlinkat(folder, name.constData(), 0) == 0;
}

} // namespace brindlet
