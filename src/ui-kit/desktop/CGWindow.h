#pragma once

#include <QHashFunctions>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <optional>

namespace plimsworth {

// The keys of a window description. A frame ("kCGWindowBounds") is a map with "X", "Y",
// "Width" and "Height".
namespace CGWindowKey {
inline const QString alpha = QStringLiteral("kCGWindowAlpha");
inline const QString backingLocationVideoMemory = QStringLiteral("kCGWindowBackingLocationVideoMemory");
inline const QString bounds = QStringLiteral("kCGWindowBounds");
inline const QString isOnscreen = QStringLiteral("kCGWindowIsOnscreen");
inline const QString layer = QStringLiteral("kCGWindowLayer");
inline const QString memoryUsage = QStringLiteral("kCGWindowMemoryUsage");
inline const QString name = QStringLiteral("kCGWindowName");
inline const QString number = QStringLiteral("kCGWindowNumber");
inline const QString ownerName = QStringLiteral("kCGWindowOwnerName");
inline const QString ownerPID = QStringLiteral("kCGWindowOwnerPID");
inline const QString sharingState = QStringLiteral("kCGWindowSharingState");
inline const QString storeType = QStringLiteral("kCGWindowStoreType");
} // namespace CGWindowKey

// Which windows a list holds.
enum CGWindowListOption : quint32 {
    optionAll = 0,
    optionOnScreenOnly = 1 << 0,
    optionOnScreenAboveWindow = 1 << 1,
    optionOnScreenBelowWindow = 1 << 2,
    optionIncludingWindow = 1 << 3,
    excludeDesktopElements = 1 << 4,
};

// One top-level window as the window manager describes it.
struct CGWindow {
    double alpha = 0;
    bool backingLocationVideoMemory = false;
    QRectF frame;
    bool isOnScreen = false;
    qint64 layer = 0;
    double memoryUsage = 0;
    QString name;
    qint64 number = 0;
    QString ownerName;
    qint64 ownerPID = 0;
    qint64 sharingState = 0;
    qint64 storeType = 0;
    std::optional<QImage> image; // never filled here

    CGWindow() = default;
    // Each field from its key when the value there has the field's type, else its fallback.
    explicit CGWindow(const QVariantMap& dictionary);

    // Every window the option selects, bottom to top as the window manager stacks them. On X11
    // these are the managed windows of the EWMH client list (number = the X window id, owner
    // from the window's class and _NET_WM_PID); elsewhere, or when nothing answers, none.
    static QList<CGWindow> list(quint32 option);
    // The descriptions list() reads its records from.
    static QList<QVariantMap> windowDescriptions(quint32 option);

    // Owner name, owner process, number and layer, one space apart.
    QString id() const { return QStringLiteral("%1 %2 %3 %4").arg(ownerName).arg(ownerPID).arg(number).arg(layer); }
    QPointF center() const { return frame.center(); }
    // `number` as a window id; absent outside the 32-bit unsigned range.
    std::optional<quint32> windowID() const;

    bool operator==(const CGWindow& other) const;
};

inline size_t qHash(const CGWindow& window, size_t seed = 0)
{
    return qHash(window.id(), seed);
}

} // namespace plimsworth
