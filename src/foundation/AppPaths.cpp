/*
 * Puts together the application's folders from the XDG variables, or from fallbacks below the home
 * folder, and the bundle and group identifiers. The variables are read anew on each call, so a
 * change in the environment shows in the next answer.
 */
#include "foundation/AppPaths.h"

#include "foundation/RuntimeFolder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#ifndef BRINDLET_TEAM_IDENTIFIER
// The value is part of the group container's folder name, so a build with another one uses another
// folder.
#define BRINDLET_TEAM_IDENTIFIER "N7WDL3BRNT"
#endif

namespace plimsworth {

namespace {

QString xdgFolder(const char* variable, const char* fallbackBelowHome)
{
    const QString value = qEnvironmentVariable(variable);
    // The XDG rules ignore relative paths.
    if (!value.isEmpty() && QDir::isAbsolutePath(value)) {
        // Cleaning drops a trailing slash: "/srv/data/" gives "/srv/data", so callers can append
        // "/" and a name.
        return QDir::cleanPath(value);
    }
    return QDir::cleanPath(QDir::homePath() + QLatin1Char('/') + QLatin1String(fallbackBelowHome));
}

} // namespace

QString AppPaths::bundleIdentifier()
{
    return QStringLiteral(BRINDLET_BUNDLE_IDENTIFIER);
}

QString AppPaths::teamIdentifier()
{
    return QStringLiteral(BRINDLET_TEAM_IDENTIFIER);
}

QString AppPaths::groupIdentifier()
{
    return teamIdentifier() + QStringLiteral(".group.") + bundleIdentifier();
}

QString AppPaths::applicationSupport()
{
    return xdgFolder("XDG_DATA_HOME", ".local/share");
}

QString AppPaths::groupContainer()
{
    return applicationSupport() + QLatin1Char('/') + groupIdentifier();
}

QString AppPaths::configHome()
{
    return xdgFolder("XDG_CONFIG_HOME", ".config");
}

QString AppPaths::userDefaultsDirectory()
{
    return configHome() + QLatin1Char('/') + bundleIdentifier();
}

QString AppPaths::documents()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath() + QStringLiteral("/Documents") : documents;
}

QString AppPaths::caches()
{
    return xdgFolder("XDG_CACHE_HOME", ".cache");
}

QString AppPaths::runtimeDirectory()
{
    const RuntimeFolder::Found found = RuntimeFolder::find(QFile::encodeName(bundleIdentifier()).toStdString());
    // A refused folder is logged here and comes back as an empty path, which callers have to test
    // before they append a name.
    if (found.path.empty()) {
        qWarning("%s", found.problem.c_str());
    }
    return QFile::decodeName(QByteArray::fromStdString(found.path));
}

} // namespace plimsworth
