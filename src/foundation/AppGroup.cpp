/*
 * Derives a group's folder, defaults and stores from its identifier; containerURL() checks the
 * identifier and the other two build on its answer.
 */
#include "foundation/AppGroup.h"

#include "foundation/AppPaths.h"

namespace plimsworth {

AppGroup::AppGroup(const QString& teamId, const QString& name)
    : m_identifier(teamId + QStringLiteral(".group.") + name)
{
}

AppGroup::AppGroup(QString identifier)
    : m_identifier(std::move(identifier))
{
}

std::optional<QString> AppGroup::containerURL() const
{
    // The identifier becomes one path component: "/" or ".." would lead out of Application
    // Support, and "." or an empty one would name that folder itself.
    if (m_identifier.isEmpty() || m_identifier == QLatin1String(".") || m_identifier == QLatin1String("..")
        || m_identifier.contains(QLatin1Char('/')) || m_identifier.contains(QChar(0))) {
        return std::nullopt;
    }
    return AppPaths::applicationSupport() + QLatin1Char('/') + m_identifier;
}

std::unique_ptr<UserDefaults> AppGroup::userDefaults() const
{
    const std::optional<QString> container = containerURL();
    if (!container) {
        return nullptr;
    }
    return std::make_unique<UserDefaults>(*container + QStringLiteral("/defaults.json"));
}

std::unique_ptr<durrowcache::Storage> AppGroup::storage(const QString& folder) const
{
    durrowcache::Options options;
    options.directoryUrl = containerURL();
    options.folder = folder;
    // Storage reports a failure by throwing; callers get a null pointer instead.
    try {
        return std::make_unique<durrowcache::Storage>(options);
    } catch (const std::exception&) {
        return nullptr;
    }
}

} // namespace plimsworth
