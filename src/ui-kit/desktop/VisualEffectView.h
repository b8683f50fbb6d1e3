#pragma once

#include "ui-kit/Color.h"

#include <QImage>
#include <QMarginsF>
#include <QWidget>

#include <optional>

namespace plimsworth {

// An image drawn at any size by keeping its caps (the margins) and stretching the rest.
struct CapInsetImage {
    enum class ResizingMode { tile = 0, stretch = 1 };
    QImage image;
    QMarginsF capInsets;
    ResizingMode resizingMode = ResizingMode::tile;
    // The image spread over `rect`: the four corners as they are, the parts between them filled
    // from the pixels next to them.
    void draw(QPainter& painter, const QRectF& rect) const;
};

// The mask of a rounded panel: an opaque rounded square of side 2 x radius whose caps are the
// radius on every side, so it keeps its corners at any size.
CapInsetImage roundedMask(qreal cornerRadius);

// A translucent panel background. There is no blur behind windows here: the panel is painted in
// the material's colour, semi-opaque. When no compositor runs, translucent windows would show
// black corners, so the panel is then opaque with square corners.
class VisualEffectView : public QWidget {
    Q_OBJECT
public:
    enum class Material {
        titlebar,
        selection,
        menu,
        popover,
        sidebar,
        headerView,
        sheet,
        windowBackground,
        hudWindow,
        fullScreenUI,
        toolTip,
        contentBackground,
        underWindowBackground,
        underPageBackground,
    };
    enum class BlendingMode { behindWindow = 0, withinWindow = 1 };
    enum class State { followsWindowActiveState = 0, active = 1, inactive = 2 };

    VisualEffectView(Material material, BlendingMode blendingMode, QWidget* parent = nullptr);

    Material material() const { return m_material; }
    void setMaterial(Material material);
    BlendingMode blendingMode() const { return m_blendingMode; }
    void setBlendingMode(BlendingMode mode);
    State state() const { return m_state; }
    void setState(State state);
    const std::optional<CapInsetImage>& maskImage() const { return m_mask; }
    void setMaskImage(std::optional<CapInsetImage> mask);

    // A panel with rounded corners around `content`, which becomes its only child and follows
    // its size (its own geometry is left as it is). Blending behind the window, active.
    static VisualEffectView* rounded(QWidget* content, Material material, qreal cornerRadius);

    // The colour a material is painted in (before the fallback to opaque).
    static Color materialColor(Material material);
    // Whether a compositor runs (on X11, someone owns _NET_WM_CM_S0: CompositorWatch, which asks
    // the display once and follows it); tests may force the answer.
    static bool isCompositing();
    static void setCompositingOverride(std::optional<bool> compositing);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    Material m_material;
    BlendingMode m_blendingMode;
    State m_state = State::active;
    std::optional<CapInsetImage> m_mask;
};

} // namespace plimsworth
