/*
 * Draws a fixed square well for one picture and turns clicks, keys and file drops on it into
 * signals, loading nothing itself. setImage() switches between two states, an empty one with the
 * button and hint showing and a filled one where the whole widget acts as the button. The
 * painting, mouse and key handlers read that state from m_image. The drag handlers change only
 * m_isDropping, which picks the outline at the next paint.
 */
#include "tools/generators/AssetCatalogDropArea.h"

#include "ui-kit/Color.h"

#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace brindlet {

AssetCatalogDropArea::AssetCatalogDropArea(QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(400, 400);
    setAcceptDrops(true);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(QStringLiteral("Image"));

    auto* column = new QVBoxLayout(this);
    column->addStretch(1);
    m_select = new QPushButton(QStringLiteral("Select image"), this);
    m_select->setAutoDefault(false);
    m_select->setMinimumHeight(m_select->sizeHint().height() + 8);
    QFont large = m_select->font();
    large.setPointSizeF(large.pointSizeF() * 1.15);
    m_select->setFont(large);
    column->addWidget(m_select, 0, Qt::AlignHCenter);
    m_hint = new QLabel(QStringLiteral("or drop an image here"), this);
    m_hint->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(m_hint, 0, Qt::AlignHCenter);
    column->addStretch(1);

    connect(m_select, &QPushButton::clicked, this, &AssetCatalogDropArea::selectRequested);
}

void AssetCatalogDropArea::setImage(const QImage& image)
{
    m_image = image;
    const bool empty = image.isNull();
    m_select->setVisible(empty);
    m_hint->setVisible(empty);
    // While empty, the button takes the keyboard focus, so the well leaves the tab order; once
    // filled, the button is hidden and the well has to be reachable by Tab itself.
    setFocusPolicy(empty ? Qt::NoFocus : Qt::TabFocus);
    setCursor(empty ? Qt::ArrowCursor : Qt::PointingHandCursor);
    setToolTip(empty ? QString() : QStringLiteral("Click to select another image"));
    update();
}

QPixmap AssetCatalogDropArea::transparentTile()
{
    QPixmap tile(16, 16);
    tile.fill(QColor(0xFF, 0xFF, 0xFF));
    QPainter painter(&tile);
    const QColor grey(0xE0, 0xE0, 0xE0);
    // Two 8 x 8 grey squares on one diagonal of a white 16 x 16 tile give a seamless checkerboard
    // when repeated.
    painter.fillRect(0, 0, 8, 8, grey);
    painter.fillRect(8, 8, 8, 8, grey);
    return tile;
}

void AssetCatalogDropArea::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!m_image.isNull()) {
        // Built at the first paint that needs it and kept, since a QPixmap can be made only once
        // the application object exists.
        static const QPixmap tile = transparentTile();
        painter.drawTiledPixmap(rect(), tile);
        // Uses the size after the device pixel ratio, then scales it up or down to fit: an 800 x
        // 400 picture at ratio 1 becomes 400 x 200 and is centred with its top at 100.
        QSizeF fitted = m_image.deviceIndependentSize();
        fitted.scale(QSizeF(size()), Qt::KeepAspectRatio);
        const QRectF target(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, m_image);
    }
    const int lineWidth = m_isDropping ? 2 : 1;
    const plimsworth::Color& colour = m_isDropping ? plimsworth::Color::accentColor() : plimsworth::Color::separator();
    QPen pen(colour.toQColor(), lineWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // A pen is centred on its path, so half its width would fall outside the widget and be clipped
    // without this inset: 0.5 for the thin line, 1 for the thick one.
    const qreal inset = lineWidth / 2.0;
    painter.drawRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
    if (hasFocus()) {
        QPen focus(plimsworth::Color::accentColor().toQColor(), 2, Qt::DotLine);
        painter.setPen(focus);
        // Inset by 3 with a pen 2 wide, the dots cover 2 to 4 from the edge and so clear even the
        // thick outline.
        painter.drawRect(QRectF(rect()).adjusted(3, 3, -3, -3));
    }
}

void AssetCatalogDropArea::mouseReleaseEvent(QMouseEvent* event)
{
    // Qt delivers the release here even when the pointer has left the widget, so the rect test
    // lets a user cancel by dragging off before letting go.
    if (event->button() == Qt::LeftButton && !m_image.isNull() && rect().contains(event->position().toPoint())) {
        emit selectRequested();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void AssetCatalogDropArea::keyPressEvent(QKeyEvent* event)
{
    if (!m_image.isNull()
        && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        emit selectRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}

void AssetCatalogDropArea::dragEnterEvent(QDragEnterEvent* event)
{
    if (!event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    setDropping(true);
}

void AssetCatalogDropArea::dragLeaveEvent(QDragLeaveEvent* event)
{
    setDropping(false);
    QWidget::dragLeaveEvent(event);
}

void AssetCatalogDropArea::dropEvent(QDropEvent* event)
{
    // No drag-leave follows a drop.
    setDropping(false);
    event->acceptProposedAction();
    // The mime data belongs to the drag, so a receiver must take what it needs before returning; a
    // queued connection could find it gone.
    emit dropped(event->mimeData());
}

void AssetCatalogDropArea::setDropping(bool dropping)
{
    if (m_isDropping != dropping) {
        m_isDropping = dropping;
        update();
    }
}

} // namespace brindlet
