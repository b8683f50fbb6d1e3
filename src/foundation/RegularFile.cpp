/*
 * Reads whole files under a size cap and replaces files by way of a temporary in the same folder.
 * Reading opens first and then judges the open descriptor, so the checks and the bytes concern one
 * file even if the path changes meanwhile. Writing by path opens the folder and passes its
 * descriptor on; the temporary, the rename and the clean-up all work relative to it. One helper
 * builds the prefix for both the path-based writer and the test that recognises leftovers.
 */
#include "foundation/RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace plimsworth {

namespace {

// Sorts the errno of a failed open. A named pipe or a folder opens without error under the flags
// used for reading, so those are caught by the fstat check instead.
FileRefusal refusalOf(int error)
{
    switch (error) {
    case ENOENT:
        return FileRefusal::missing;
    case ELOOP: // a link where links are refused
    case ENXIO: // a socket, or a device without its driver
    case EISDIR:
        return FileRefusal::notRegular;
    default:
        return FileRefusal::unreadable;
    }
}

// write() may take fewer bytes than offered: if 4 of 10 are taken, the next call offers the 6 from
// offset 4. Empty input succeeds without a call.
bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        written += n;
    }
    return true;
}

QByteArray randomTemporaryName(const QByteArray& prefix)
{
    quint64 bits[2];
    QRandomGenerator::system()->fillRange(bits);
    return "." + prefix + QByteArray::number(bits[0], 16) + QByteArray::number(bits[1], 16) + ".tmp";
}

QByteArray temporaryPrefixOf(const QString& fileName)
{
    return QFile::encodeName(fileName) + ".";
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

std::optional<QByteArray> readRegularFile(const QString& path, qint64 maximumSize, Links links, FileRefusal* refusal)
{
    FileRefusal ignored = FileRefusal::none;
    FileRefusal& why = refusal != nullptr ? *refusal : ignored;
    why = FileRefusal::none;
    const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | (links == Links::refuse ? O_NOFOLLOW : 0);
    const int fd = ::open(QFile::encodeName(path).constData(), flags);
    if (fd < 0) {
        why = refusalOf(errno);
        return std::nullopt;
    }
    struct stat info { };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > maximumSize) {
        // `info` starts zeroed, so mode 0 means fstat itself failed; a real file has type bits
        // set.
        why = info.st_mode == 0      ? FileRefusal::unreadable
            : !S_ISREG(info.st_mode) ? FileRefusal::notRegular
                                     : FileRefusal::tooLarge;
        ::close(fd);
        return std::nullopt;
    }
    // Once this open succeeds, the QFile closes the descriptor on every return; until then each
    // failing path closes it by hand.
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        why = FileRefusal::unreadable;
        return std::nullopt;
    }
    // One byte over the cap reveals growth since fstat: with a cap of 10, a file now 15 long gives
    // 11 bytes and is refused.
    const QByteArray bytes = file.read(maximumSize + 1);
    if (file.error() != QFileDevice::NoError) {
        why = FileRefusal::unreadable;
        return std::nullopt;
    }
    if (bytes.size() > maximumSize) {
        why = FileRefusal::tooLarge;
        return std::nullopt;
    }
    return bytes;
}

bool replaceFileAt(int folder, const QByteArray& name, const QByteArray& bytes, QString* error, struct stat* info,
    const QByteArray& temporaryPrefix, bool syncToDisk)
{
    const auto fail = [&](const QString& message) {
        if (error != nullptr) {
            *error = message;
        }
        return false;
    };
    if (name.isEmpty() || name.contains('/') || name.contains('\0') || name == "." || name == "..") {
        return fail(QStringLiteral("%1 is not a file name.").arg(QString::fromUtf8(name)));
    }
    QByteArray temporary;
    int fd = -1;
    // Only a name already taken (EEXIST) is worth another random try; other errors end the loop
    // with errno intact for the message.
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        temporary = randomTemporaryName(temporaryPrefix);
        fd = ::openat(folder, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) {
            break;
        }
    }
    if (fd < 0) {
        return fail(
            QStringLiteral("Cannot create a file to write %1: %2").arg(QString::fromUtf8(name), systemError(errno)));
    }
    struct stat written { };
    const bool complete = writeAll(fd, bytes) && (!syncToDisk || ::fsync(fd) == 0) && ::fstat(fd, &written) == 0;
    // Saved now because close() may overwrite errno.
    const int writeError = errno;
    // close() stands first so that it runs even after a failed write. The rename is reached only
    // when everything before it succeeded, so until then the old file is untouched.
    if (::close(fd) != 0 || !complete || ::renameat(folder, temporary.constData(), folder, name.constData()) != 0) {
        const int failure = complete ? errno : writeError;
        ::unlinkat(folder, temporary.constData(), 0);
        return fail(QStringLiteral("Cannot write %1: %2").arg(QString::fromUtf8(name), systemError(failure)));
    }
    if (info != nullptr) {
        *info = written;
    }
    return true;
}

bool replaceRegularFile(const QString& path, const QByteArray& bytes, QString* error)
{
    const QFileInfo file(path);
    // The folder is where the program keeps its files (it may be reached through a link); the
    // file inside it is never followed.
    const int folder = ::open(QFile::encodeName(file.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        if (error != nullptr) {
            *error = QStringLiteral("Cannot open the folder of %1: %2").arg(path, systemError(errno));
        }
        return false;
    }
    const bool replaced = replaceFileAt(
        folder, QFile::encodeName(file.fileName()), bytes, error, nullptr, temporaryPrefixOf(file.fileName()), true);
    ::close(folder);
    return replaced;
}

bool isTemporaryOf(const QString& name, const QString& fileName)
{
    const QByteArray encoded = QFile::encodeName(name);
    const QByteArray prefix = "." + temporaryPrefixOf(fileName);
    // The size test demands something between prefix and suffix, whose dots could otherwise
    // overlap: for "a.b" the prefix is ".a.b." (5), so ".a.b.tmp" (8) is rejected.
    return encoded.startsWith(prefix) && encoded.endsWith(".tmp") && encoded.size() > prefix.size() + 4;
}

} // namespace plimsworth
