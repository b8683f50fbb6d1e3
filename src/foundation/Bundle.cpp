/*
 * Reads an application's name, version and build out of a map of keys to values; the readers go
 * through text(), which gives one answer for the ways a value can be unusable.
 */
#include "foundation/Bundle.h"

namespace plimsworth {

Bundle::Bundle(std::optional<QVariantMap> infoDictionary)
    : m_info(std::move(infoDictionary))
{
}

const Bundle& Bundle::main()
{
    // Built on the first call; later calls return the same object.
    static const Bundle bundle(QVariantMap {
        { QStringLiteral("CFBundleDisplayName"), QStringLiteral("Brindlet") },
        { QStringLiteral("CFBundleName"), QStringLiteral("Brindlet") },
        { QStringLiteral("CFBundleIdentifier"), QStringLiteral(BRINDLET_BUNDLE_IDENTIFIER) },
        { QStringLiteral("CFBundleShortVersionString"), QStringLiteral(BRINDLET_VERSION) },
        // There is no separate build number: the build is the version.
        { QStringLiteral("CFBundleVersion"), QStringLiteral(BRINDLET_VERSION) },
    });
    return bundle;
}

std::optional<QString> Bundle::text(const QString& key) const
{
    if (!m_info) {
        return std::nullopt;
    }
    const auto found = m_info->constFind(key);
    // The type is tested because QVariant would convert: a version stored as the number 12 counts
    // as absent, not as "12".
    if (found == m_info->cend() || found->typeId() != QMetaType::QString) {
        return std::nullopt;
    }
    return found->toString();
}

std::optional<QString> Bundle::appName() const
{
    // An empty display name still counts as found and is returned.
    if (auto name = text(QStringLiteral("CFBundleDisplayName"))) {
        return name;
    }
    return text(QStringLiteral("CFBundleName"));
}

std::optional<QString> Bundle::appVersion() const
{
    return text(QStringLiteral("CFBundleShortVersionString"));
}

std::optional<QString> Bundle::appBuild() const
{
    return text(QStringLiteral("CFBundleVersion"));
}

} // namespace plimsworth
