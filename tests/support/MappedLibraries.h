#pragma once

// Whether this process has mapped a shared library, by a part of its file name ("libcrypto.so"):
// for the libraries the program opens only when first needed.

#include <QFile>

namespace testsupport {

inline bool isMapped(const char* fileNamePart)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(fileNamePart);
}

} // namespace testsupport
