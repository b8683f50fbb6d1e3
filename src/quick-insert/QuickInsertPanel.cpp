#include "quick-insert/QuickInsertPanel.h"

#include "foundation/Scheduler.h"
#include "quick-insert/GlobalShortcuts.h"
#include "quick-insert/QuickInsertService.h"
#include "quick-insert/QuickInsertView.h"
#include "ui-kit/WindowCloseKeys.h"
#include "ui-kit/desktop/VisualEffectView.h"

#include <QCursor>
#include <QGuiApplication>
#include <QHash>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>

namespace brindlet {

namespace {
// The panel of each service toggled so far; it goes with its service.
QHash<const QuickInsertService*, QPointer<QuickInsertPanel>>& panels()
{
    static QHash<const QuickInsertService*, QPointer<QuickInsertPanel>> made;
    return made;
}
} // namespace

QuickInsertPanel::QuickInsertPanel(QuickInsertService& service)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_service(&service)
    , m_view(new QuickInsertView(service, this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    setWindowTitle(QStringLiteral("Quick Insert"));
    setObjectName(QStringLiteral("QuickInsertPanel"));
    resize(contentSize);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The content on a rounded popover background, which grows its content with itself from
    // nothing (square and opaque without a compositor).
    m_view->resize(0, 0);
    layout->addWidget(
        plimsworth::VisualEffectView::rounded(m_view, plimsworth::VisualEffectView::Material::popover, 12));

    // Esc hides the panel; a list open in it (a date picker's calendar) closes first.
    plimsworth::WindowCloseKeys::keepEscapeInOpenLists();
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &QWidget::hide);

    connect(&service, &QuickInsertService::copied, this, [this] {
        QPointer<QuickInsertPanel> self(this);
        plimsworth::Scheduler::main().schedule(std::chrono::milliseconds(500), [self] {
            if (self)
                self->hide();
        });
    });
}

void QuickInsertPanel::installShortcut()
{
    GlobalShortcuts::shared().onKeyUp(GlobalShortcuts::quickInsert, [] { toggle(QuickInsertService::shared()); });
}

QuickInsertPanel* QuickInsertPanel::made(QuickInsertService& service)
{
    QPointer<QuickInsertPanel>& panel = panels()[&service];
    if (!panel) {
        panel = new QuickInsertPanel(service); // never closed; deleted with its service
        connect(&service, &QObject::destroyed, [key = &service] { delete panels().take(key); });
    }
    return panel;
}

void QuickInsertPanel::prepare(QuickInsertService& service)
{
    if (of(service) != nullptr)
        return;
    // In steps, a turn of the main queue each, so that none holds input up for long just when the
    // user starts to work: the panel with its search and list, then its detail sheet, then the
    // style and fonts of every child and the window itself. A shortcut pressed meanwhile shows the
    // panel at once, with what is left made then.
    QuickInsertPanel* panel = made(service);
    // The steps go with the panel.
    panel->m_preparation.start([panel, sheetMade = false]() mutable {
        if (!sheetMade) {
            panel->m_view->sheet();
            sheetMade = true;
            return true;
        }
        panel->ensurePolished();
        panel->create();
        return false;
    });
}

void QuickInsertPanel::toggle(QuickInsertService& service)
{
    QuickInsertPanel* panel = made(service);
    if (panel->isVisible())
        panel->hide();
    else
        panel->showAt(QCursor::pos());
}

QuickInsertPanel* QuickInsertPanel::of(const QuickInsertService& service)
{
    return panels().value(&service);
}

QPoint QuickInsertPanel::placement(const QPoint& pointer, const QSize& size, const QRect& available)
{
    QPoint topLeft(pointer.x(), pointer.y() - size.height());
    if (available.isValid()) {
        topLeft.setX(std::max(available.left(), std::min(topLeft.x(), available.right() + 1 - size.width())));
        topLeft.setY(std::max(available.top(), std::min(topLeft.y(), available.bottom() + 1 - size.height())));
    }
    return topLeft;
}

void QuickInsertPanel::showAt(const QPoint& pointer)
{
    QScreen* screen = QGuiApplication::screenAt(pointer);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    move(placement(pointer, size(), screen ? screen->availableGeometry() : QRect()));
    if (m_service)
        m_service->refreshPlaceholders(); // the snippet may have been edited while hidden
    show();
    raise();
    activateWindow();
    m_view->focusContent();
}

void QuickInsertPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A window minimised or on another workspace stays shown.
    if (!event->spontaneous() && m_service)
        m_service->setPanelShown(true);
}

void QuickInsertPanel::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous() && m_service)
        m_service->setPanelShown(false);
}

void QuickInsertPanel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
    QWidget::mousePressEvent(event);
}

void QuickInsertPanel::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPosition().toPoint() - m_dragOffset);
    QWidget::mouseMoveEvent(event);
}

} // namespace brindlet
