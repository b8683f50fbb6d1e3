/*
 * Paints a translucent panel in a material colour, optionally cut to shape by a mask image that
 * stretches with the panel. Each paint looks up the colour and whether the screen is composited,
 * so the change signals of Appearance and CompositorWatch need only trigger a repaint. With
 * translucency the colour is kept where the mask is opaque; a top-level panel without a compositor
 * is filled with an opaque blend instead. Child widgets grow and shrink with the panel.
 */
#include "ui-kit/desktop/VisualEffectView.h"

#include "ui-kit/Appearance.h"
#include "ui-kit/desktop/CompositorWatch.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

namespace plimsworth {

namespace {

// Empty means the platform is asked; a value applies to all panels at once.
std::optional<bool> compositingOverride;

} // namespace

// Draws the image in nine parts: corners at their own size, edges stretched along one direction
// and the centre along both.
void CapInsetImage::draw(QPainter& painter, const QRectF& rect) const
{
    if (image.isNull() || rect.isEmpty()) {
        return;
    }
    // Insets and target are in device-independent units, while drawImage takes its source in image
    // pixels. A 40 px image at ratio 2 counts as 20 wide, and source() multiplies back.
    const qreal dpr = image.devicePixelRatio();
    const QSizeF size = QSizeF(image.size()) / dpr;
    // Opposite caps get at most half the target each, so they cannot overlap. With caps of 10 and
    // a width of 12 each is 6 wide, and the corner is cropped rather than squeezed because the
    // source uses the same 6.
    const qreal left = std::min(capInsets.left(), rect.width() / 2);
    const qreal right = std::min(capInsets.right(), rect.width() / 2);
    const qreal top = std::min(capInsets.top(), rect.height() / 2);
    const qreal bottom = std::min(capInsets.bottom(), rect.height() / 2);
    const auto source = [&](qreal x, qreal y, qreal w, qreal h) { return QRectF(x * dpr, y * dpr, w * dpr, h * dpr); };
    // Corners.
    painter.drawImage(QRectF(rect.left(), rect.top(), left, top), image, source(0, 0, left, top));
    painter.drawImage(
        QRectF(rect.right() - right, rect.top(), right, top), image, source(size.width() - right, 0, right, top));
    painter.drawImage(QRectF(rect.left(), rect.bottom() - bottom, left, bottom), image,
        source(0, size.height() - bottom, left, bottom));
    painter.drawImage(QRectF(rect.right() - right, rect.bottom() - bottom, right, bottom), image,
        source(size.width() - right, size.height() - bottom, right, bottom));
    // Edges and centre, from the row and column of pixels next to the caps.
    const qreal midW = rect.width() - left - right;
    const qreal midH = rect.height() - top - bottom;
    // The clamp keeps the sampled pixel inside the image when the caps use up its full width or
    // height: a cap of 10 in an image 10 wide at ratio 1 samples column 9.
    const qreal sx = std::clamp(left, 0.0, size.width() - 1 / dpr);
    const qreal sy = std::clamp(top, 0.0, size.height() - 1 / dpr);
    if (midW > 0) {
        painter.drawImage(QRectF(rect.left() + left, rect.top(), midW, top), image, source(sx, 0, 1 / dpr, top));
        painter.drawImage(QRectF(rect.left() + left, rect.bottom() - bottom, midW, bottom), image,
            source(sx, size.height() - bottom, 1 / dpr, bottom));
    }
    if (midH > 0) {
        painter.drawImage(QRectF(rect.left(), rect.top() + top, left, midH), image, source(0, sy, left, 1 / dpr));
        painter.drawImage(QRectF(rect.right() - right, rect.top() + top, right, midH), image,
            source(size.width() - right, sy, right, 1 / dpr));
    }
    if (midW > 0 && midH > 0) {
        painter.drawImage(
            QRectF(rect.left() + left, rect.top() + top, midW, midH), image, source(sx, sy, 1 / dpr, 1 / dpr));
    }
}

CapInsetImage roundedMask(qreal cornerRadius)
{
    // Just large enough for the four corners: a radius of 8 gives 16 x 16, and draw() stretches
    // the pixels next to the caps for everything between.
    const int side = static_cast<int>(std::ceil(2 * cornerRadius));
    CapInsetImage mask;
    mask.image = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
    mask.image.fill(Qt::transparent);
    {
        // The block ends the painter before the image is passed on.
        QPainter painter(&mask.image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // Any opaque colour would do, since paintEvent uses only the mask's alpha.
        painter.setBrush(Qt::black);
        painter.drawRoundedRect(QRectF(0, 0, side, side), cornerRadius, cornerRadius);
    }
    mask.capInsets = QMarginsF(cornerRadius, cornerRadius, cornerRadius, cornerRadius);
    mask.resizingMode = CapInsetImage::ResizingMode::tile;
    return mask;
}

VisualEffectView::VisualEffectView(Material material, BlendingMode blendingMode, QWidget* parent)
    : QWidget(parent)
    , m_material(material)
    , m_blendingMode(blendingMode)
{
    // paintEvent covers what should be seen, so Qt need not fill the background first.
    setAttribute(Qt::WA_NoSystemBackground);
    connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
    connect(&CompositorWatch::shared(), &CompositorWatch::changed, this, qOverload<>(&QWidget::update));
}

void VisualEffectView::setMaterial(Material material)
{
    m_material = material;
    update();
}

void VisualEffectView::setBlendingMode(BlendingMode mode)
{
    m_blendingMode = mode;
    update();
}

void VisualEffectView::setState(State state)
{
    m_state = state;
}

void VisualEffectView::setMaskImage(std::optional<CapInsetImage> mask)
{
    m_mask = std::move(mask);
    update();
}

// The panel has no parent, so the caller owns it; the content becomes its child and is deleted
// with it.
VisualEffectView* VisualEffectView::rounded(QWidget* content, Material material, qreal cornerRadius)
{
    auto* view = new VisualEffectView(material, BlendingMode::behindWindow);
    view->resize(0, 0);
    view->setState(State::active);
    view->setMaskImage(roundedMask(cornerRadius));
    // Has to be settled before the native window is created, which is why it is done here and not
    // when painting.
    view->setAttribute(Qt::WA_TranslucentBackground, isCompositing());
    content->setParent(view);
    content->show();
    return view;
}

// Each child keeps its position and changes by the same amount as the panel: going from 200 x 100
// to 260 x 90 adds 60 to its width and takes 10 from its height. A first event has no valid old
// size and counts as growth from zero.
void VisualEffectView::resizeEvent(QResizeEvent* event)
{
    // Children follow the panel's size change, as with flexible width and height.
    const QSize delta = event->oldSize().isValid() ? event->size() - event->oldSize() : event->size();
    for (QObject* child : children()) {
        // Child windows such as dialogs keep their own size.
        if (auto* widget = qobject_cast<QWidget*>(child); widget != nullptr && !widget->isWindow()) {
            widget->resize(widget->size() + delta);
        }
    }
    QWidget::resizeEvent(event);
}

Color VisualEffectView::materialColor(Material material)
{
    // Builds one colour from a light and a dark variant, each with its own opacity.
    const auto pair = [](const char* light, double lightAlpha, const char* dark, double darkAlpha) {
        const auto make = [](const char* hex, double alpha) {
            const Color::RGB rgb = Color(QString::fromLatin1(hex)).rgb();
            return Color::fromRgb(rgb.red, rgb.green, rgb.blue, alpha);
        };
        return Color(make(light, lightAlpha), make(dark, darkAlpha));
    };
    switch (material) {
    case Material::popover:
        return pair("F6F6F6", 0.94, "2C2C2E", 0.94);
    case Material::menu:
        return pair("F0F0F0", 0.94, "2A2A2C", 0.94);
    case Material::hudWindow:
        return pair("1E1E1E", 0.86, "1E1E1E", 0.86);
    case Material::sidebar:
        return pair("E6E6E8", 0.92, "2B2B2D", 0.92);
    case Material::titlebar:
    case Material::headerView:
        return pair("E8E8E8", 0.94, "2E2E2E", 0.94);
    case Material::selection: {
        // Read on each call, so the next paint picks up a new accent colour.
        const Color::RGB accent = Color::accentColor().rgb();
        return Color::fromRgb(accent.red, accent.green, accent.blue, 0.3);
    }
    case Material::sheet:
    case Material::fullScreenUI:
        return pair("F2F2F2", 0.94, "262628", 0.94);
    case Material::toolTip:
        return pair("FAFAFA", 0.96, "3A3A3C", 0.96);
    case Material::windowBackground:
    case Material::underWindowBackground:
    case Material::contentBackground:
    case Material::underPageBackground:
        return pair("ECECEC", 0.96, "323232", 0.96);
    }
    // With no default case above, a compiler that checks switches can point out a material left
    // out; such a value ends up here.
    return pair("ECECEC", 0.96, "323232", 0.96);
}

bool VisualEffectView::isCompositing()
{
    if (compositingOverride) {
        return *compositingOverride;
    }
    const QString platform = QGuiApplication::platformName();
    // A prefix test, as the plugin name can carry a suffix such as wayland-egl. Wayland always has
    // a compositor, whereas on X11 one may come and go, so that case asks CompositorWatch. Other
    // platforms, such as offscreen, count as not composited.
    if (platform.startsWith(QLatin1String("wayland"))) {
        return true;
    }
    return platform == QLatin1String("xcb") && CompositorWatch::shared().isCompositing();
}

void VisualEffectView::setCompositingOverride(std::optional<bool> compositing)
{
    compositingOverride = compositing;
}

void VisualEffectView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor color = materialColor(m_material).toQColor();
    // A top-level panel without a compositor cannot be translucent: opaque, square corners.
    const bool translucent = !isWindow() || isCompositing();
    if (!translucent) {
        const QColor behind = Color::windowBackground().toQColor();
        const qreal a = color.alphaF();
        // Mixes by hand what a compositor would show over a plain window background: a channel of
        // 0.2 at opacity 0.86 over 1.0 gives 0.172 + 0.14 = 0.312.
        color = QColor::fromRgbF(static_cast<float>(color.redF() * a + behind.redF() * (1 - a)),
            static_cast<float>(color.greenF() * a + behind.greenF() * (1 - a)),
            static_cast<float>(color.blueF() * a + behind.blueF() * (1 - a)));
        painter.fillRect(rect(), color);
        return;
    }
    if (!m_mask) {
        painter.fillRect(rect(), color);
        return;
    }
    // The material, kept only where the mask is opaque.
    QImage layer(size() * devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
    // Set before painting, so the painter below uses the same units as rect().
    layer.setDevicePixelRatio(devicePixelRatioF());
    // A new QImage holds undefined pixels, and leftovers would act as part of the mask.
    layer.fill(Qt::transparent);
    {
        QPainter masked(&layer);
        m_mask->draw(masked, QRectF(rect()));
        // SourceIn multiplies the colour by the alpha already in the layer: a half-covered edge
        // pixel under a 0.94 material ends at 0.47. This needs a layer of its own, since on the
        // widget whatever was painted before would act as the mask.
        masked.setCompositionMode(QPainter::CompositionMode_SourceIn);
        masked.fillRect(rect(), color);
    }
    painter.drawImage(QPointF(0, 0), layer);
}

} // namespace plimsworth
