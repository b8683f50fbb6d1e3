/*
 * Decides between dark and light from three sources (the forced scheme, the portal's answer and
 * the window colour of the desktop palette) and keeps the outcome in m_current. Construction
 * gathers the sources without announcing anything; afterwards a portal signal, a palette event or
 * setForced() changes one source and goes through update(), which emits only when the outcome
 * differs. Separately, palette() turns a scheme into widget colours and applyPalette() installs
 * them. The application object must exist before the first shared() call, since without it neither
 * the event filter nor the portal gets connected.
 */
#include "ui-kit/Appearance.h"

#include "ui-kit/Color.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

namespace plimsworth {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString portalInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");

// A reply of the portal may wrap the value in one or two variants.
QVariant unwrap(QVariant value)
{
    // Peels one layer per turn until the content is something else, so the nesting depth does not
    // matter and a plain value passes straight through.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>()) {
        value = value.value<QDBusVariant>().variant();
    }
    return value;
}

std::optional<Appearance::Scheme> schemeFromPortal(const QVariant& value)
{
    bool ok = false;
    // An invalid or non-numeric value clears ok and counts as no answer, the same as a preference
    // of 0.
    const uint preference = unwrap(value).toUInt(&ok);
    if (!ok) {
        return std::nullopt;
    }
    switch (preference) {
    case 1:
        return Appearance::Scheme::dark;
    case 2:
        return Appearance::Scheme::light;
    default:
        return std::nullopt; // no preference: ask the palette
    }
}

} // namespace

Appearance& Appearance::shared()
{
    // Allocated once and never deleted, so no destructor runs at exit, when the application object
    // may already be gone.
    static Appearance* instance = new Appearance;
    return *instance;
}

Appearance::Appearance()
{
    if (QCoreApplication* application = QCoreApplication::instance()) {
        application->installEventFilter(this);
        // Lives as long as the application object that owns the event loop.
        moveToThread(application->thread());
    }
    // The sources must be filled before m_current is computed from them. It is assigned directly
    // rather than through update(), so creating the object emits no signal.
    rememberDesktopPalette();
    connectPortal();
    m_current = m_forced.value_or(systemScheme());
}

void Appearance::connectPortal()
{
    if (QCoreApplication::instance() == nullptr) {
        return;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return;
    }
    // Subscribed before the first read, so a change made right after that read is not missed. The
    // SLOT() text is matched at run time and must be kept in step with the parameters of
    // portalSettingChanged().
    bus.connect(portalService, portalPath, portalInterface, QStringLiteral("SettingChanged"), this,
        SLOT(portalSettingChanged(QString, QString, QDBusVariant)));
    QDBusMessage read
        = QDBusMessage::createMethodCall(portalService, portalPath, portalInterface, QStringLiteral("Read"));
    read << appearanceGroup << colorSchemeKey;
    // A short wait: a desktop without the portal answers at once with an error.
    const QDBusMessage reply = bus.call(read, QDBus::Block, 500);
    // An error, a timeout or an empty reply leaves m_portal unset, and systemScheme() then goes by
    // the palette.
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
        m_portal = schemeFromPortal(reply.arguments().constFirst());
    }
}

void Appearance::portalSettingChanged(const QString& group, const QString& key, const QDBusVariant& value)
{
    if (group != appearanceGroup || key != colorSchemeKey) {
        return;
    }
    // A change to "no preference" clears m_portal, which hands the decision back to the remembered
    // palette colour.
    m_portal = schemeFromPortal(value.variant());
    update();
}

Appearance::Scheme Appearance::systemScheme() const
{
    if (m_portal) {
        return *m_portal;
    }
    // The colour stays invalid when there is no GUI application, or when a palette was already set
    // before this object was created.
    if (!m_desktopWindowColor.isValid()) {
        return Scheme::light;
    }
    // Lightness runs from 0 to 255 and is split in the middle: a window of (45, 45, 45) has 45 and
    // means dark, one of (250, 250, 250) means light.
    return m_desktopWindowColor.lightness() < 128 ? Scheme::dark : Scheme::light;
}

void Appearance::rememberDesktopPalette()
{
    // Once the application sets a palette of its own (the scheme in force), the application
    // palette no longer says what the desktop looks like: keep what it said before.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr
        || QCoreApplication::testAttribute(Qt::AA_SetPalette)) {
        return;
    }
    m_desktopWindowColor = QGuiApplication::palette().color(QPalette::Window);
}

Appearance::Scheme Appearance::scheme() const
{
    return m_current;
}

void Appearance::setForced(std::optional<Scheme> scheme)
{
    // Stored even if the outcome stays the same: forcing dark on a dark desktop emits nothing, yet
    // holds dark when the desktop later turns light.
    m_forced = scheme;
    update();
}

void Appearance::update()
{
    const Scheme next = m_forced.value_or(systemScheme());
    if (next == m_current) {
        return;
    }
    // Stored before the signal goes out, so that slots calling scheme() or applyPalette() already
    // get the new value.
    m_current = next;
    emit changed(m_current == Scheme::dark);
}

bool Appearance::eventFilter(QObject* watched, QEvent* event)
{
    // The application's own setPalette() leads here too; rememberDesktopPalette() then keeps the
    // earlier desktop colour, so our palette is not mistaken for the desktop's.
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange) {
        rememberDesktopPalette();
        update();
    }
    return QObject::eventFilter(watched, event);
}

QPalette Appearance::palette(Scheme scheme)
{
    const bool dark = scheme == Scheme::dark;
    // Takes the scheme from the argument, not from the appearance in force, so either palette can
    // be built at any time.
    const auto color = [dark](const Color& c) { return c.toQColor(dark); };
    const QColor window = color(Color::windowBackground());
    const QColor base = color(Color::controlBackground());
    // Text colours are opaque blends of the label colours over the window, so that widgets
    // that draw text without blending still look right.
    const auto over = [dark](const Color& c, const Color& background) {
        // Both colours are fixed to the scheme first, because blend() reads its operands for the
        // appearance in force and would otherwise pick the wrong side of a light and dark pair.
        return background.resolved(dark).blend(c.resolved(dark)).toQColor(dark);
    };
    const QColor text = over(Color::label(), Color::windowBackground());
    const QColor secondary = over(Color::secondaryLabel(), Color::windowBackground());
    const QColor placeholder = over(Color::placeholderText(), Color::controlBackground());
    const QColor accent = color(Color::accentColor());
    const QColor button = dark ? QColor(0x4a, 0x4a, 0x4c) : QColor(0xfb, 0xfb, 0xfb);

    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    // The factors are percentages: 115 multiplies the brightness by 1.15 and 104 divides it by
    // 1.04, a slight step away from the window colour in either scheme.
    palette.setColor(QPalette::AlternateBase, dark ? window.lighter(115) : window.darker(104));
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::PlaceholderText, placeholder);
    palette.setColor(QPalette::Button, button);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::Highlight, accent);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, color(Color::link()));
    palette.setColor(QPalette::ToolTipBase, base);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::Light, dark ? button.lighter(130) : Qt::white);
    palette.setColor(QPalette::Midlight, dark ? button.lighter(115) : window.lighter(105));
    palette.setColor(QPalette::Mid, dark ? button.darker(120) : window.darker(120));
    palette.setColor(QPalette::Dark, dark ? window.darker(150) : window.darker(150));
    palette.setColor(QPalette::Shadow, Qt::black);
    // setColor() without a group writes all the groups, so the disabled colours must come after
    // the calls above or they would be overwritten.
    for (const auto role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText }) {
        palette.setColor(QPalette::Disabled, role, secondary);
    }
    return palette;
}

void Appearance::applyPalette()
{
    // Set first, so that the widgets polished again below pick up the new colours.
    QApplication::setPalette(palette(shared().scheme()));
    // A widget under a style sheet keeps the colours it was polished with (the scroll bar of a
    // styled list stayed light in dark appearance): polish those again.
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget* widget : widgets) {
        if (!widget->styleSheet().isEmpty()) {
            widget->setStyleSheet(widget->styleSheet());
        }
    }
}

} // namespace plimsworth
