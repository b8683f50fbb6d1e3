#pragma once

#include <QString>

namespace durrowcache {

// The one way a stored file that could not be read, or was read only in part, is kept for the
// user before anything replaces it: a copy beside it named "<path>.corrupt" (an older copy of
// that name is replaced). Returns whether the copy is in place; nothing happens without a file.
//
//     if (!readAll(bytes)) { durrowcache::keepCorruptCopy(path); }   // then write the new file
bool keepCorruptCopy(const QString& path);

} // namespace durrowcache
