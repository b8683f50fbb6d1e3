#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace plimsworth {

enum class Links { follow, refuse };

// Reads a whole regular file of at most `maximumSize` bytes, following links unless told to
// refuse them (a file of the program's own that someone replaced with a link). Anything else is
// refused without waiting: a named pipe or a device could block the read or never end (it is
// opened without blocking and checked on the open descriptor), and a file larger than the cap,
// also one that grew past it while being read, gives nothing.
//
//     if (const auto bytes = readRegularFile(path, 64 * 1024)) { parse(*bytes); }
std::optional<QByteArray> readRegularFile(const QString& path, qint64 maximumSize, Links links = Links::follow);

} // namespace plimsworth
