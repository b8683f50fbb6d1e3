#pragma once

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

class QWidget;

namespace plimsworth {

// A window's first size on its screen: the size it prefers, made smaller where the screen's
// available area (without the desktop's panels) cannot hold it with its frame (the title bar and
// borders the window manager draws around it), never below its minimum size; and moved into that
// area when its frame reaches out of it.
//
//     WindowFit::install(mainWindow, QSize(1300, 800));   // instead of resize(), before show()
//
// The frame is known only once the window manager has framed the shown window: until then the
// title bar is assumed as tall as the style's, and the window is fitted again if the real frame
// does not fit.
class WindowFit : public QObject {
public:
    // The content size for a window preferring `preferred`, inside `available` with `frame`
    // around it; never below `minimum`.
    static QSize size(QSize preferred, QSize minimum, QSize available, QMargins frame);
    // `frame` (a window's frame rectangle) moved, never resized, to lie inside `available` where it
    // can; a frame larger than the area starts at its top left.
    static QRect moved(const QRect& frame, const QRect& available);

    static void install(QWidget* window, QSize preferred);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WindowFit(QWidget* window, QSize preferred);
    // Sizes and places the window for `frame`; true when the window manager's frame is known.
    void fit(QMargins frame);
    QMargins frameMargins() const;

    QPointer<QWidget> m_window;
    QSize m_preferred;
};

} // namespace plimsworth
