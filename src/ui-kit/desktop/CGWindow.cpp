/*
 * Reads the window manager's client list from the X root window and turns each listed window into
 * a variant map, then into a typed record. A request runs from list() through windowDescriptions()
 * to describe(), which queries one window at a time and keeps the list's order; the record
 * constructor then reads the map back through the small typed readers below. Those readers share
 * one rule: a missing key and a value of the wrong type both give zero, false or an empty value.
 * Because windows can close between two queries, a failed reply skips the window or leaves out its
 * bounds and does not end the listing.
 */
#include "ui-kit/desktop/CGWindow.h"

#include "ui-kit/desktop/X11.h"

#include <QFile>
#include <QMetaType>

#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

namespace plimsworth {

namespace {

// Tests the stored type instead of trying a conversion, since QVariant would also turn the text
// "12" or the value true into a number. Both are refused here.
bool isNumber(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

double doubleOf(const QVariantMap& dictionary, const QString& key)
{
    // A missing key yields an invalid QVariant, which isNumber() refuses, so it needs no check of
    // its own.
    const QVariant value = dictionary.value(key);
    return isNumber(value) ? value.toDouble() : 0;
}

qint64 intOf(const QVariantMap& dictionary, const QString& key)
{
    const QVariant value = dictionary.value(key);
    if (!isNumber(value)) {
        return 0;
    }
    // A number that is not a whole one in range is not an integer.
    const double asDouble = value.toDouble();
    if (value.metaType().id() == QMetaType::Double || value.metaType().id() == QMetaType::Float) {
        // The round trip through qint64 drops any fraction, so 3.0 comes back equal and gives 3,
        // while 3.5 comes back as 3.0, differs, and gives 0.
        if (asDouble != static_cast<double>(static_cast<qint64>(asDouble))) {
            return 0;
        }
        return static_cast<qint64>(asDouble);
    }
    // Only this type can hold values above the signed maximum; 9223372036854775808 gives 0 here
    // instead of turning negative in the conversion below.
    if (value.metaType().id() == QMetaType::ULongLong
        && value.toULongLong() > static_cast<quint64>(std::numeric_limits<qint64>::max())) {
        return 0;
    }
    return value.toLongLong();
}

bool boolOf(const QVariantMap& dictionary, const QString& key)
{
    // A numeric 1 is not accepted as true; the value must be stored as a bool.
    const QVariant value = dictionary.value(key);
    return value.metaType().id() == QMetaType::Bool ? value.toBool() : false;
}

QString stringOf(const QVariantMap& dictionary, const QString& key)
{
    const QVariant value = dictionary.value(key);
    return value.metaType().id() == QMetaType::QString ? value.toString() : QString();
}

QRectF rectOf(const QVariantMap& dictionary, const QString& key)
{
    const QVariant value = dictionary.value(key);
    if (value.metaType().id() != QMetaType::QVariantMap) {
        return QRectF();
    }
    const QVariantMap bounds = value.toMap();
    // All four parts must be numbers before any is used, so a map that lacks "Height" gives a null
    // rectangle, not one with a made-up zero height.
    for (const char* part : { "X", "Y", "Width", "Height" }) {
        if (!isNumber(bounds.value(QLatin1String(part)))) {
            return QRectF();
        }
    }
    return QRectF(bounds.value(QStringLiteral("X")).toDouble(), bounds.value(QStringLiteral("Y")).toDouble(),
        bounds.value(QStringLiteral("Width")).toDouble(), bounds.value(QStringLiteral("Height")).toDouble());
}

// xcb allocates replies with malloc and leaves them to the caller, so they are released with free,
// on early exits too.
template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

class X11Windows {
public:
    explicit X11Windows(xcb_connection_t* connection)
        : m_connection(connection)
        , m_root(X11::rootWindow(connection))
    {
    }

    QList<QVariantMap> describe(quint32 option)
    {
        QList<QVariantMap> descriptions;
        // This order, bottom to top, is kept through to the result, as windows are only skipped
        // and never moved.
        const std::vector<xcb_window_t> windows = windowList(atom("_NET_CLIENT_LIST_STACKING"));
        const xcb_atom_t desktopType = atom("_NET_WM_WINDOW_TYPE_DESKTOP");
        const xcb_atom_t dockType = atom("_NET_WM_WINDOW_TYPE_DOCK");
        // Each of the three on-screen bits has the same effect here. For example, option 17 (1 |
        // 16) keeps viewable windows and also drops desktops and docks.
        const bool onScreenOnly
            = (option & (optionOnScreenOnly | optionOnScreenAboveWindow | optionOnScreenBelowWindow)) != 0;
        for (const xcb_window_t window : windows) {
            Reply<xcb_get_window_attributes_reply_t> attributes(
                xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window), nullptr),
                &std::free);
            if (!attributes) {
                continue; // gone meanwhile
            }
            // Viewable means that the window and all its ancestors are mapped, so a window that is
            // itself mapped inside an unmapped parent counts as off screen.
            const bool viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            if (onScreenOnly && !viewable) {
                continue;
            }
            if ((option & excludeDesktopElements) != 0) {
                const QByteArray types = property(window, atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM);
                const auto* typeAtoms = reinterpret_cast<const xcb_atom_t*>(types.constData());
                bool desktopElement = false;
                // The property can list several types, and one match is enough to drop the window.
                // A window without the property gives zero rounds and stays in.
                for (qsizetype i = 0; i < types.size() / qsizetype(sizeof(xcb_atom_t)); ++i) {
                    desktopElement = desktopElement || typeAtoms[i] == desktopType || typeAtoms[i] == dockType;
                }
                if (desktopElement) {
                    continue;
                }
            }
            QVariantMap description;
            description.insert(CGWindowKey::number, qint64(window));
            // Layer, store type, sharing state and memory usage are constants, the same for every
            // window, and are not read from the X server.
            description.insert(CGWindowKey::layer, qint64(0));
            description.insert(CGWindowKey::isOnscreen, viewable);
            description.insert(CGWindowKey::storeType, qint64(1));
            description.insert(CGWindowKey::sharingState, qint64(1));
            description.insert(CGWindowKey::memoryUsage, 0.0);
            QString title = QString::fromUtf8(property(window, atom("_NET_WM_NAME"), atom("UTF8_STRING")));
            // The EWMH title is UTF-8 and comes first; the older WM_NAME of type STRING is
            // Latin-1, hence the different decoding.
            if (title.isEmpty()) {
                title = QString::fromLatin1(property(window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING));
            }
            description.insert(CGWindowKey::name, title);
            const QByteArray opacity = property(window, atom("_NET_WM_WINDOW_OPACITY"), XCB_ATOM_CARDINAL);
            double alpha = 1.0;
            if (opacity.size() >= 4) {
                // The opacity is a 32-bit fraction of full scale: 0xffffffff gives 1.0 and
                // 0x80000000 about 0.5. Without the property the window counts as opaque.
                alpha = *reinterpret_cast<const quint32*>(opacity.constData()) / double(0xffffffffU);
            }
            description.insert(CGWindowKey::alpha, alpha);
            const QByteArray pidBytes = property(window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL);
            // A window that does not state its process gets 0, which ownerName() takes as a sign
            // not to look in /proc.
            const qint64 pid = pidBytes.size() >= 4 ? *reinterpret_cast<const quint32*>(pidBytes.constData()) : 0;
            description.insert(CGWindowKey::ownerPID, pid);
            description.insert(CGWindowKey::ownerName, ownerName(window, pid));
            // If the window closed in the meantime the key is left out, and rectOf() later turns
            // that into a null rectangle; the window itself stays in the list.
            if (const std::optional<QRectF> frame = rootFrame(window)) {
                description.insert(CGWindowKey::bounds,
                    QVariantMap { { QStringLiteral("X"), frame->x() }, { QStringLiteral("Y"), frame->y() },
                        { QStringLiteral("Width"), frame->width() }, { QStringLiteral("Height"), frame->height() } });
            }
            descriptions.append(description);
        }
        return descriptions;
    }

private:
    xcb_atom_t atom(const char* name) { return X11::atom(m_connection, name); }

    QByteArray property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
    {
        return X11::property(m_connection, window, property, type);
    }

    // Prefers the list the caller names and falls back to _NET_CLIENT_LIST, which EWMH orders by
    // first mapping and not by stacking. When both are empty the result is empty.
    std::vector<xcb_window_t> windowList(xcb_atom_t listAtom)
    {
        QByteArray bytes = property(m_root, listAtom, XCB_ATOM_WINDOW);
        if (bytes.isEmpty()) {
            bytes = property(m_root, atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
        }
        // Whole ids only: the division drops leftover bytes, so 10 bytes give 2 ids. The copy
        // below must use this rounded size and not the byte count.
        std::vector<xcb_window_t> windows(static_cast<size_t>(bytes.size()) / sizeof(xcb_window_t));
        if (!windows.empty()) {
            std::memcpy(windows.data(), bytes.constData(), windows.size() * sizeof(xcb_window_t));
        }
        return windows;
    }

    QString ownerName(xcb_window_t window, qint64 pid)
    {
        // WM_CLASS holds the instance and the class name, each ending in a zero byte.
        const QList<QByteArray> parts = property(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING).split('\0');
        // The bytes "term\0Term\0" split into "term", "Term" and an empty rest, so index 1 is the
        // class. A missing property splits into a single empty part and falls through to the
        // process name.
        if (parts.size() >= 2 && !parts[1].isEmpty()) {
            return QString::fromLocal8Bit(parts[1]);
        }
        if (pid > 0) {
            QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
            if (comm.open(QIODevice::ReadOnly)) {
                // The kernel ends this name with a newline, which trimmed() removes.
                return QString::fromLocal8Bit(comm.readAll()).trimmed();
            }
        }
        return QString();
    }

    // Gives the window's area in root coordinates. Its own x and y are relative to its parent,
    // often a frame the window manager put around it, so only width and height come from the
    // geometry reply.
    std::optional<QRectF> rootFrame(xcb_window_t window)
    {
        Reply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr), &std::free);
        if (!geometry) {
            return std::nullopt;
        }
        // Asks where the window's own corner (0, 0) lies on the root window, which holds however
        // deeply the window is nested.
        Reply<xcb_translate_coordinates_reply_t> origin(
            xcb_translate_coordinates_reply(
                m_connection, xcb_translate_coordinates(m_connection, window, m_root, 0, 0), nullptr),
            &std::free);
        if (!origin) {
            return std::nullopt;
        }
        return QRectF(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
    }

    // Borrowed from the caller; nothing in this class closes it.
    xcb_connection_t* m_connection;
    xcb_window_t m_root;
};

} // namespace

// Fallbacks are zeros, so a map without an alpha reads as 0, not as opaque. describe() writes no
// video memory key, so that field stays false for listed windows.
CGWindow::CGWindow(const QVariantMap& dictionary)
    : alpha(doubleOf(dictionary, CGWindowKey::alpha))
    , backingLocationVideoMemory(boolOf(dictionary, CGWindowKey::backingLocationVideoMemory))
    , frame(rectOf(dictionary, CGWindowKey::bounds))
    , isOnScreen(boolOf(dictionary, CGWindowKey::isOnscreen))
    , layer(intOf(dictionary, CGWindowKey::layer))
    , memoryUsage(doubleOf(dictionary, CGWindowKey::memoryUsage))
    , name(stringOf(dictionary, CGWindowKey::name))
    , number(intOf(dictionary, CGWindowKey::number))
    , ownerName(stringOf(dictionary, CGWindowKey::ownerName))
    , ownerPID(intOf(dictionary, CGWindowKey::ownerPID))
    , sharingState(intOf(dictionary, CGWindowKey::sharingState))
    , storeType(intOf(dictionary, CGWindowKey::storeType))
{
}

QList<QVariantMap> CGWindow::windowDescriptions(quint32 option)
{
    // Without a connection the list is empty, so callers cannot tell a missing display from one
    // without windows.
    if (xcb_connection_t* connection = X11::connection()) {
        return X11Windows(connection).describe(option);
    }
    return {};
}

QList<CGWindow> CGWindow::list(quint32 option)
{
    QList<CGWindow> windows;
    for (const QVariantMap& description : windowDescriptions(option)) {
        windows.append(CGWindow(description));
    }
    return windows;
}

std::optional<quint32> CGWindow::windowID() const
{
    // The range is checked before the cast, which would otherwise wrap: 4294967296 would become 0
    // and -1 would become 4294967295.
    if (number < 0 || number > static_cast<qint64>(std::numeric_limits<quint32>::max())) {
        return std::nullopt;
    }
    return static_cast<quint32>(number);
}

bool CGWindow::operator==(const CGWindow& other) const
{
    // Presence is compared first, so the images are dereferenced only when both exist. Equal
    // records also have equal id() texts, which keeps this operator in step with qHash().
    const bool sameImage = image.has_value() == other.image.has_value() && (!image || *image == *other.image);
    return alpha == other.alpha && backingLocationVideoMemory == other.backingLocationVideoMemory
        && frame == other.frame && isOnScreen == other.isOnScreen && layer == other.layer
        && memoryUsage == other.memoryUsage && name == other.name && number == other.number
        && ownerName == other.ownerName && ownerPID == other.ownerPID && sharingState == other.sharingState
        && storeType == other.storeType && sameImage;
}

} // namespace plimsworth
