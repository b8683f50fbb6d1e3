#pragma once

#include <QString>

namespace brindlet {

// Names posted on plimsworth::NotificationCenter::shared().
namespace StoreNotifications {
// A new store container is installed (also when its store failed to load): refetch.
inline const QString didSetupContainer = QStringLiteral("didSetupContainer");
// A backup was restored into the live store: reload.
inline const QString didBackup = QStringLiteral("didBackup");
// The folder mirror applied changes from another machine to the live store.
inline const QString storeRemoteChange = QStringLiteral("storeRemoteChange");
} // namespace StoreNotifications

} // namespace brindlet
