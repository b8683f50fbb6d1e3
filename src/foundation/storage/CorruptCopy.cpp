/*
 * Reads the whole file into memory and writes it out through QSaveFile, so a failed attempt leaves
 * any earlier copy as it was.
 */
#include "foundation/storage/CorruptCopy.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace durrowcache {

bool keepCorruptCopy(const QString& path)
{
    QFile original(path);
    if (!QFileInfo(path).isFile() || !original.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray bytes = original.readAll();
    // readAll reports no failure itself; a partial read shows only in error().
    if (original.error() != QFileDevice::NoError) {
        return false;
    }
    QSaveFile copy(path + QStringLiteral(".corrupt"));
    if (!copy.open(QIODevice::WriteOnly) || copy.write(bytes) != bytes.size()) {
        copy.cancelWriting();
        return false;
    }
    return copy.commit();
}

} // namespace durrowcache
