/*
 * Runs one colour sampling at a time and hands its result to the handler given to pick(). On X11
 * the application's windows are minimised and, after a short wait, each screen is covered by an
 * overlay showing its capture, whose signals end the session. On Wayland a D-Bus request goes to
 * the desktop portal, and a receiver object turns the answer into a colour. Both ways share
 * activeSession and end in finish(), which restores the windows before it calls the handler.
 */
#include "tools/image/ScreenColorSampler.h"

#include "foundation/Scheduler.h"

#include <QApplication>
#include <QCursor>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QScreen>
#include <QUuid>
#include <QVariantMap>

#include <chrono>
#include <memory>

namespace brindlet {

using plimsworth::Color;

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString screenshotInterface = QStringLiteral("org.freedesktop.portal.Screenshot");

// Time for the window manager to take the minimised windows off the screen before it is captured.
constexpr std::chrono::milliseconds minimiseSettleTime { 350 };

// Asks with a blocking call of at most two seconds; an absent portal, an error reply and a timeout
// all count as no colour picker.
bool portalCanPickColor()
{
    QDBusMessage get = QDBusMessage::createMethodCall(
        portalService, portalPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << screenshotInterface << QStringLiteral("version");
    const QDBusMessage answer = QDBusConnection::sessionBus().call(get, QDBus::Block, 2000);
    if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty()) {
        return false;
    }
    // Get returns the property boxed in a D-Bus variant, so it is unboxed before the conversion. A
    // value that cannot be converted becomes 0 and fails the test.
    const QVariant version = answer.arguments().constFirst().value<QDBusVariant>().variant();
    return version.toUInt() >= 2; // PickColor came with version 2
}

// One sampling session: the windows it minimised and the handler waiting for the result.
struct Session {
    ScreenColorSampler::Handler handler;
    // Guarded pointers, since a window may be destroyed while the user is still picking. The
    // window that was active comes first if it was minimised; finish() relies on that order.
    QList<QPointer<QWidget>> minimised;
    QList<QPointer<ScreenSamplerOverlay>> overlays;
};

// Set from pick() until finish(). While it is set another pick() is refused, and once it is
// cleared a late finish() does nothing.
Session* activeSession = nullptr;

void finish(std::optional<Color> picked)
{
    // Cleared before anything else: a second ending signal then finds no session, and the handler
    // may itself start a new pick().
    Session* session = std::exchange(activeSession, nullptr);
    if (!session) {
        return;
    }
    for (const QPointer<ScreenSamplerOverlay>& overlay : std::as_const(session->overlays)) {
        if (overlay) {
            overlay->releaseKeyboard();
            overlay->hide();
            // Deferred, because this can run inside a signal that one of these overlays is still
            // emitting.
            overlay->deleteLater();
        }
    }
    for (const QPointer<QWidget>& window : std::as_const(session->minimised)) {
        if (window) {
            window->showNormal();
        }
    }
    // Comes after all windows are back, so that the one the user was working in gets the focus
    // last.
    if (!session->minimised.isEmpty() && session->minimised.constFirst()) {
        session->minimised.constFirst()->activateWindow();
    }
    // Moved out so that the session can be freed before the handler runs.
    ScreenColorSampler::Handler handler = std::move(session->handler);
    delete session;
    handler(picked);
}

void showOverlays()
{
    if (!activeSession) {
        return;
    }
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (QScreen* screen : screens) {
        const QImage capture = screen->grabWindow(0).toImage();
        if (capture.isNull()) {
            continue;
        }
        // The capture is in device pixels and the geometry in logical ones; the overlay converts
        // between them in devicePoint().
        auto* overlay = new ScreenSamplerOverlay(capture, screen->geometry());
        QObject::connect(overlay, &ScreenSamplerOverlay::picked, [](const Color& color) { finish(color); });
        QObject::connect(overlay, &ScreenSamplerOverlay::cancelled, [] { finish(std::nullopt); });
        activeSession->overlays.append(overlay);
        overlay->show();
    }
    // A screen that cannot be captured is passed over; the session ends as cancelled only when no
    // screen could be.
    if (activeSession->overlays.isEmpty()) {
        finish(std::nullopt);
        return;
    }
    // Keys go to the layer under the pointer (Esc must work wherever it is).
    QScreen* current = QGuiApplication::screenAt(QCursor::pos());
    // Stays the first overlay when the pointer's screen has none, for instance because its capture
    // failed.
    ScreenSamplerOverlay* keyed = activeSession->overlays.constFirst();
    for (const QPointer<ScreenSamplerOverlay>& overlay : std::as_const(activeSession->overlays)) {
        if (overlay && overlay->screen() == current) {
            keyed = overlay;
        }
    }
    keyed->activateWindow();
    keyed->setFocus();
    // The overlays bypass the window manager, which therefore may not give them the focus; the
    // grab brings the keys here regardless.
    keyed->grabKeyboard();
}

void pickWithPortal()
{
    // The request's object path is known before the call, so the answer cannot be missed.
    const QString token = QStringLiteral("brindlet%1").arg(QRandomGenerator::global()->generate());
    // The portal derives the request path from the caller's unique bus name, without the leading
    // colon and with dots as underscores: ":1.42" and token "brindlet7" end in "1_42/brindlet7".
    QString sender = QDBusConnection::sessionBus().baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString requestPath = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);

    // Has no parent and deletes itself in failed() or response().
    auto* receiver = new PortalColorReceiver;
    QDBusConnection::sessionBus().connect(portalService, requestPath, QStringLiteral("org.freedesktop.portal.Request"),
        QStringLiteral("Response"), receiver, SLOT(response(uint, QVariantMap)));

    QDBusMessage call
        = QDBusMessage::createMethodCall(portalService, portalPath, screenshotInterface, QStringLiteral("PickColor"));
    // The portal uses handle_token as the last part of the request path, so it has to be the token
    // that requestPath was built from.
    call << QString() << QVariantMap { { QStringLiteral("handle_token"), token } };
    // The five seconds limit only the portal's first reply to the call. The user may take longer,
    // as the colour arrives by the signal.
    QDBusConnection::sessionBus().callWithCallback(
        call, receiver, SLOT(started(QDBusMessage)), SLOT(failed(QDBusError)), 5000);
}

} // namespace

PortalColorReceiver::PortalColorReceiver() = default;

void PortalColorReceiver::started(const QDBusMessage&)
{
    // The answer comes as the request's Response signal.
}

// The call itself failed, so no colour is expected and the session ends as if cancelled.
void PortalColorReceiver::failed(const QDBusError&)
{
    deleteLater();
    finish(std::nullopt);
}

void PortalColorReceiver::response(uint code, const QVariantMap& results)
{
    // Deferred, since the object is still running its own slot.
    deleteLater();
    std::optional<Color> picked;
    // Code 0 means success; any other code, or a result without a colour, ends the session with
    // nothing picked.
    if (code == 0 && results.contains(QStringLiteral("color"))) {
        const QDBusArgument argument = results.value(QStringLiteral("color")).value<QDBusArgument>();
        double red = 0, green = 0, blue = 0;
        // The colour is a structure of three doubles from 0 to 1, which must be opened before they
        // are read, in the order red, green, blue.
        argument.beginStructure();
        argument >> red >> green >> blue;
        argument.endStructure();
        picked = Color::fromRgb(red, green, blue, 1.0);
    }
    finish(picked);
}

ScreenColorSampler::Backend ScreenColorSampler::backend()
{
    // Kept for the life of the process, so the blocking portal query runs at most once. The first
    // call needs the application object, as the platform name is not known before.
    static const Backend decided = [] {
        const QString platform = QGuiApplication::platformName();
        if (platform == QLatin1String("xcb")) {
            return Backend::x11;
        }
        if (platform.startsWith(QLatin1String("wayland")) && portalCanPickColor()) {
            return Backend::portal;
        }
        return Backend::none;
    }();
    return decided;
}

QString ScreenColorSampler::unavailableReason()
{
    switch (backend()) {
    case Backend::x11:
    case Backend::portal:
        return {};
    case Backend::none:
        break;
    }
    // On Wayland the backend is none only when the portal check failed, hence the more precise
    // text.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        return QStringLiteral("The desktop does not offer a colour picker to applications (xdg-desktop-portal "
                              "with the Screenshot portal, version 2 or later, is needed).");
    }
    return QStringLiteral("Picking a colour from the screen needs an X11 or Wayland desktop.");
}

void ScreenColorSampler::pick(Handler handler)
{
    // A refused request gets its answer before pick() returns, and a session already running is
    // left alone.
    if (activeSession || backend() == Backend::none) {
        handler(std::nullopt);
        return;
    }
    activeSession = new Session { std::move(handler), {}, {} };
    if (backend() == Backend::portal) {
        pickWithPortal();
        return;
    }
    // Out of the way, so the user can pick from what is under the application's windows.
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    QWidget* active = QApplication::activeWindow();
    if (active && active->isVisible() && !active->isMinimized()) {
        // Added ahead of the others so that finish() can activate it again.
        activeSession->minimised.append(active);
    }
    for (QWidget* window : windows) {
        // Popups, tool windows and other special types stay as they are, and so do windows already
        // minimised, which finish() would otherwise open.
        if (window != active && window->isWindow() && window->isVisible() && !window->isMinimized()
            && (window->windowType() == Qt::Window || window->windowType() == Qt::Dialog)) {
            activeSession->minimised.append(window);
        }
    }
    for (const QPointer<QWidget>& window : std::as_const(activeSession->minimised)) {
        window->showMinimized();
    }
    // pick() returns here; the overlays open later from the event loop.
    plimsworth::Scheduler::main().schedule(minimiseSettleTime, [] { showOverlays(); });
}

std::optional<Color> ScreenColorSampler::colorAt(const QImage& capture, const QPoint& point)
{
    if (!capture.valid(point)) {
        return std::nullopt;
    }
    // The bytes of the pixel, exactly: the hex text shows what the screen showed.
    const QRgb pixel = capture.pixel(point);
    // Scales each byte to the range 0 to 1, for example 51 to 0.2, and makes the colour opaque
    // whatever the capture's alpha.
    return Color::fromRgb(qRed(pixel) / 255.0, qGreen(pixel) / 255.0, qBlue(pixel) / 255.0, 1.0);
}

ScreenSamplerOverlay::ScreenSamplerOverlay(const QImage& capture, const QRect& screenGeometry, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint)
    , m_capture(capture)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setAccessibleName(QStringLiteral("Pick a colour: click a pixel, Esc cancels"));
    setCursor(Qt::CrossCursor);
    // Without tracking, moves would arrive only while a button is held and the magnifier would
    // stand still.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setGeometry(screenGeometry);
    // Needs the geometry set above to map correctly. The result lies outside the widget when the
    // pointer is on another screen.
    m_pointer = mapFromGlobal(QCursor::pos());
}

// Scales each axis by itself: with a capture 3840 wide on a widget 1920 wide, x 100 becomes 200. A
// widget without size uses the factor 1 instead of dividing by zero.
QPoint ScreenSamplerOverlay::devicePoint(const QPoint& local) const
{
    const double scaleX = width() > 0 ? double(m_capture.width()) / width() : 1.0;
    const double scaleY = height() > 0 ? double(m_capture.height()) / height() : 1.0;
    return QPoint(int(local.x() * scaleX), int(local.y() * scaleY));
}

std::optional<Color> ScreenSamplerOverlay::colorAt(const QPoint& local) const
{
    return ScreenColorSampler::colorAt(m_capture, devicePoint(local));
}

void ScreenSamplerOverlay::pickAt(const QPoint& local)
{
    if (m_done) {
        return;
    }
    // Set before the signal goes out, so a further click or key that gets here cannot report a
    // second result.
    m_done = true;
    if (const std::optional<Color> color = colorAt(local)) {
        emit picked(*color);
    } else {
        // A point outside the capture has no colour, so the pick ends as a cancel.
        emit cancelled();
    }
}

void ScreenSamplerOverlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(rect(), m_capture);

    // The magnifier: 11 × 11 device pixels around the pointer, 10 times enlarged, with the pixel
    // that a click picks framed in the middle and its hex text below.
    constexpr int cells = 11;
    constexpr int zoom = 10;
    constexpr int side = cells * zoom;
    const QPoint centre = devicePoint(m_pointer);
    QPoint origin = m_pointer + QPoint(24, 24);
    // Moves the lens to the left of the pointer when it would cross the right edge: at x 1850 on a
    // width of 1920 it would end at 1984, so it starts at 1716 instead.
    if (origin.x() + side > width()) {
        origin.setX(m_pointer.x() - 24 - side);
    }
    // The extra 28 is room for the caption, a gap of 4 and a height of 22 with 2 to spare.
    if (origin.y() + side + 28 > height()) {
        origin.setY(m_pointer.y() - 24 - side - 28);
    }
    const QRect lens(origin, QSize(side, side));
    painter.save();
    QPainterPath clip;
    clip.addRoundedRect(lens, 8, 8);
    painter.setClipPath(clip);
    // Stays visible as black where the lens reaches beyond the capture.
    painter.fillRect(lens, Qt::black);
    for (int dy = 0; dy < cells; ++dy) {
        for (int dx = 0; dx < cells; ++dx) {
            // Half of 11 cells is 5 in whole numbers, so the offsets run from -5 to 5 and the
            // pointer's pixel is the sixth cell.
            const QPoint source = centre + QPoint(dx - cells / 2, dy - cells / 2);
            if (m_capture.valid(source)) {
                painter.fillRect(
                    QRect(origin + QPoint(dx * zoom, dy * zoom), QSize(zoom, zoom)), m_capture.pixelColor(source));
            }
        }
    }
    painter.restore();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(lens, 8, 8);
    const QRect middle(origin + QPoint((cells / 2) * zoom, (cells / 2) * zoom), QSize(zoom, zoom));
    painter.setPen(QPen(Qt::black, 1));
    // A black frame within a white one shows up on light and dark pixels alike.
    painter.drawRect(middle.adjusted(-1, -1, 0, 0));
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(middle.adjusted(-2, -2, 1, 1));

    const std::optional<Color> under = colorAt(m_pointer);
    // Empty when the pointer is outside the capture, as on overlays of the other screens.
    const QString hex = under ? QLatin1Char('#') + under->hexString(false) : QString();
    const QRect caption(origin.x(), origin.y() + side + 4, side, 22);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 190));
    painter.drawRoundedRect(caption, 6, 6);
    painter.setPen(Qt::white);
    painter.drawText(caption, Qt::AlignCenter, hex);
}

void ScreenSamplerOverlay::mouseMoveEvent(QMouseEvent* event)
{
    m_pointer = event->position().toPoint();
    update();
}

void ScreenSamplerOverlay::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        pickAt(event->position().toPoint());
    } else if (event->button() == Qt::RightButton) {
        m_done = true;
        emit cancelled();
    }
}

void ScreenSamplerOverlay::keyPressEvent(QKeyEvent* event)
{
    QPoint step;
    switch (event->key()) {
    case Qt::Key_Escape:
        if (!m_done) {
            m_done = true;
            emit cancelled();
        }
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        pickAt(m_pointer);
        return;
    case Qt::Key_Left:
        step = QPoint(-1, 0);
        break;
    case Qt::Key_Right:
        step = QPoint(1, 0);
        break;
    case Qt::Key_Up:
        step = QPoint(0, -1);
        break;
    case Qt::Key_Down:
        step = QPoint(0, 1);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // Clamped to the widget, so the arrow keys cannot leave this screen.
    m_pointer = QPoint(
        std::clamp(m_pointer.x() + step.x(), 0, width() - 1), std::clamp(m_pointer.y() + step.y(), 0, height() - 1));
    // The real cursor moves along, so the next mouse movement goes on from the same place.
    QCursor::setPos(mapToGlobal(m_pointer));
    update();
}

} // namespace brindlet
