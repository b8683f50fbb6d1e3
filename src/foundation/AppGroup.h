#pragma once

#include "foundation/UserDefaults.h"
#include "foundation/storage/Storage.h"

#include <QString>

#include <memory>
#include <optional>

namespace plimsworth {

// An application group: a container folder shared by the programs of one developer team, with
// its own defaults and key/value stores. On Linux the container is the folder named by the
// group identifier under Application Support.
class AppGroup {
public:
    // identifier = teamId + ".group." + name, as given.
    AppGroup(const QString& teamId, const QString& name);
    // A group by its full identifier.
    explicit AppGroup(QString identifier);

    QString identifier() const { return m_identifier; }

    // The container folder (not created here); absent when the identifier cannot name a folder
    // (empty, "." or "..", or holding "/" or NUL).
    std::optional<QString> containerURL() const;
    // The group's defaults: "defaults.json" in the container; absent without a container.
    std::unique_ptr<UserDefaults> userDefaults() const;
    // A key/value store in `folder` of the container (Application Support when there is no
    // container); absent when it cannot be made.
    std::unique_ptr<durrowcache::Storage> storage(const QString& folder) const;

private:
    QString m_identifier;
};

} // namespace plimsworth
