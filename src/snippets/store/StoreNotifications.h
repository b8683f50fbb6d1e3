#pragma once

#include <QString>

namespace brindlet {

// Names posted on plimsworth::NotificationCenter::shared().
namespace StoreNotifications {
// A new store container is installed (also when its store failed to load): refetch.
inline const QString didSetupContainer = QStringLiteral("didSetupContainer");
// A backup was restored into the live store: reload.
inline const QString didBackup = QStringLiteral("didBackup");
} // namespace StoreNotifications

} // namespace brindlet
