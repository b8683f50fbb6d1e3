/*
 * Finds a resource by trying a list of folders in order and returning the first existing entry as
 * an absolute path. The environment variable's folder comes first, then the one relative to the
 * program, then the two built-in ones, so an earlier folder hides the same name in a later one.
 */
#include "foundation/Resources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace plimsworth {

QStringList Resources::searchFolders()
{
    QStringList folders;
    const QString overridden = qEnvironmentVariable("BRINDLET_RESOURCES_DIR");
    if (!overridden.isEmpty()) {
        folders << overridden;
    }
    // Installed layout: <prefix>/bin/brindlet and <prefix>/share/brindlet.
    if (QCoreApplication::instance() != nullptr) {
        folders << QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/brindlet"));
    }
    folders << QStringLiteral(BRINDLET_INSTALLED_RESOURCES_DIR) << QStringLiteral(BRINDLET_BUILD_RESOURCES_DIR);
    folders.removeDuplicates();
    return folders;
}

QString Resources::path(const QString& relativePath)
{
    // Any ".." is refused, even within a name such as "a..b".
    if (relativePath.isEmpty() || relativePath.contains(QStringLiteral(".."))) {
        return {};
    }
    for (const QString& folder : searchFolders()) {
        const QFileInfo candidate(folder + QLatin1Char('/') + relativePath);
        if (candidate.exists()) {
            return candidate.absoluteFilePath();
        }
    }
    return {};
}

} // namespace plimsworth
