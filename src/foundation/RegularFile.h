#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

#include <sys/stat.h>

namespace plimsworth {

enum class Links { follow, refuse };

// Why readRegularFile gave nothing.
enum class FileRefusal {
    none,
    missing, // no file of that name
    notRegular, // a link (when refused), a named pipe, a device, a folder
    tooLarge, // over the cap, also one that grew past it while being read
    unreadable, // no permission, a read error
};

// Reads a whole regular file of at most `maximumSize` bytes, following links unless told to
// refuse them (a file of the program's own that someone replaced with a link). Anything else is
// refused without waiting: a named pipe or a device could block the read or never end (it is
// opened without blocking and checked on the open descriptor), and a file larger than the cap,
// also one that grew past it while being read, gives nothing. `refusal`, when given, says why.
//
//     if (const auto bytes = readRegularFile(path, 64 * 1024)) { parse(*bytes); }
std::optional<QByteArray> readRegularFile(
    const QString& path, qint64 maximumSize, Links links = Links::follow, FileRefusal* refusal = nullptr);

// Replaces the file `name` of the open folder `folder` with `bytes`: they are written into a
// fresh hidden file made exclusively in that folder (never through a link), which is then renamed
// over `name`. Whatever had that name (a file, a link, a named pipe) is replaced, never written
// through, and a reader sees the old file or the whole new one. The temporary is named
// ".<temporaryPrefix><random>.tmp"; `syncToDisk` makes the bytes reach the disk before the
// rename. `info`, when given, is the written file's status (the rename keeps it).
bool replaceFileAt(int folder, const QByteArray& name, const QByteArray& bytes, QString* error,
    struct stat* info = nullptr, const QByteArray& temporaryPrefix = {}, bool syncToDisk = false);

// replaceFileAt() by path, in the file's own folder, synced to the disk: a file of the program's
// own that must never be written elsewhere, whatever lies at its path.
//
//     if (!replaceRegularFile(statePath, bytes, &error)) { keepForLater(); }
bool replaceRegularFile(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Whether `name` is how replaceRegularFile() names its temporaries for `fileName` (what a kill
// during a write leaves beside the file).
bool isTemporaryOf(const QString& name, const QString& fileName);

} // namespace plimsworth
