/*
 * Puts an icon in the system tray and connects it to the menu bar service. A click goes to the
 * service, not straight to the popover; the popover is created, shown, pinned and closed through
 * the StatusItem methods. makePopover() has to come before the others have any effect, as they do
 * nothing without a popover. The icon is drawn from an SVG and made again when the appearance
 * changes.
 */
#include "app/TrayStatusItem.h"

#include "app/MenuBarPopover.h"
#include "foundation/Resources.h"
#include "ui-kit/Appearance.h"

#include <QApplication>
#include <QCursor>
#include <QIcon>
#include <QPainter>
#include <QSvgRenderer>
#include <QSystemTrayIcon>

namespace brindlet {

std::unique_ptr<MenuBarService::StatusItem> TrayStatusItem::make(MenuBarService& service)
{
    // The cast fails for a plain QGuiApplication or QCoreApplication, where widgets such as the
    // popover cannot be created.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr
        || !QSystemTrayIcon::isSystemTrayAvailable()) {
        return nullptr;
    }
    return std::make_unique<TrayStatusItem>(service);
}

TrayStatusItem::TrayStatusItem(MenuBarService& service)
    : m_service(service)
    , m_icon(new QSystemTrayIcon(this))
{
    m_icon->setIcon(menuBarIcon());
    m_icon->setToolTip(QStringLiteral("Brindlet"));
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Other reasons, such as a middle click or a request for a context menu, do not toggle the
        // popover.
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) {
            m_service.togglePopover();
        }
    });
    // The icon is drawn in the text colour: follow the appearance.
    connect(&plimsworth::Appearance::shared(), &plimsworth::Appearance::changed, this,
        [this] { m_icon->setIcon(menuBarIcon()); });
    m_icon->show();
}

TrayStatusItem::~TrayStatusItem()
{
    m_icon->hide();
    // The popover is created without this item as its parent, so it is deleted by hand. The
    // QPointer is null if it is already gone.
    delete m_popover.data();
}

void TrayStatusItem::makePopover()
{
    // An earlier popover is deleted first, so the item holds one at a time.
    delete m_popover.data();
    m_popover = new MenuBarPopover(m_service);
}

bool TrayStatusItem::isPopoverShown() const
{
    return m_popover != nullptr && m_popover->isVisible();
}

void TrayStatusItem::showPopover()
{
    if (m_popover != nullptr) {
        m_popover->showNear(m_icon->geometry(), QCursor::pos());
    }
}

void TrayStatusItem::closePopover()
{
    if (m_popover != nullptr) {
        m_popover->close();
    }
}

void TrayStatusItem::setPinned(bool pinned)
{
    if (m_popover != nullptr) {
        m_popover->setPinned(pinned);
    }
}

QIcon TrayStatusItem::menuBarIcon()
{
    const QString path = plimsworth::Resources::path(QStringLiteral("images/menuBarIcon.svg"));
    QSvgRenderer renderer(path);
    if (path.isEmpty() || !renderer.isValid()) {
        return {};
    }
    // The tray sits in the desktop's panel, which follows the desktop's scheme, not the one the
    // user forced for the app's own windows.
    const QColor tint
        = plimsworth::Appearance::palette(plimsworth::Appearance::shared().systemScheme()).color(QPalette::WindowText);
    QIcon icon;
    // Two sizes, 17 and 34 pixels square, let the icon serve normal and double-density panels. The
    // SVG is rendered at each size instead of being enlarged, which keeps its edges sharp.
    for (const int scale : { 1, 2 }) {
        QImage image(QSize(17, 17) * scale, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(image.size())));
        // A template image: only its shape counts, drawn in the tint.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        // The fill keeps the alpha already drawn: a half-transparent edge pixel becomes
        // half-transparent tint, and empty areas stay clear.
        painter.fillRect(image.rect(), tint);
        // Painting has to end before the image is converted to a pixmap.
        painter.end();
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

} // namespace brindlet
