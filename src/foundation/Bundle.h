#pragma once

// The application's name, version and build, read from a bundle's information dictionary.
//
//   Bundle::main().appName();      // "Brindlet"
//   Bundle::main().appVersion();   // "1.0.0"
//   Bundle(QVariantMap { { "CFBundleName", "Tool" } }).appName();   // "Tool"
//
// Each reader gives std::nullopt when there is no dictionary, the key is missing or its value is
// not text. appName() reads "CFBundleDisplayName", then "CFBundleName".

#include <QString>
#include <QVariantMap>

#include <optional>

namespace plimsworth {

class Bundle {
public:
    explicit Bundle(std::optional<QVariantMap> infoDictionary);

    // This application: its display name, name, identifier, version and build.
    static const Bundle& main();

    const std::optional<QVariantMap>& infoDictionary() const { return m_info; }

    std::optional<QString> appName() const;
    std::optional<QString> appVersion() const;
    std::optional<QString> appBuild() const;

private:
    std::optional<QString> text(const QString& key) const;

    std::optional<QVariantMap> m_info;
};

} // namespace plimsworth
