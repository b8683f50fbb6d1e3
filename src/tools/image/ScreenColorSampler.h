#pragma once

#include "ui-kit/Color.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QImage>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <optional>

namespace brindlet {

// Lets the user pick the colour of any pixel on the screen.
//
// On X11 the application's windows are minimised, the screens are captured, and a frameless
// full-screen layer shows the capture with a magnifier at the pointer: a click (or Return) picks,
// Esc cancels, the arrow keys move the pointer one pixel. On Wayland the desktop portal's colour
// picker does the work. The windows minimised for sampling come back when it ends, picked or
// cancelled. Main thread only; one sampling at a time.
class ScreenColorSampler {
public:
    using Handler = std::function<void(std::optional<plimsworth::Color>)>;
    enum class Backend { x11, portal, none };

    // The way this session samples, decided once.
    static Backend backend();
    static bool isAvailable() { return backend() != Backend::none; }
    // Why sampling is not possible here (empty when it is).
    static QString unavailableReason();

    // Starts sampling; `handler` runs once with the picked colour, or with nothing when the user
    // cancelled or sampling could not start.
    static void pick(Handler handler);

    // The colour of the pixel at `point` (device pixels) of a capture; nothing outside it.
    static std::optional<plimsworth::Color> colorAt(const QImage& capture, const QPoint& point);
};

// The full-screen layer over one screen's capture (X11). Emits picked() or cancelled() once.
class ScreenSamplerOverlay : public QWidget {
    Q_OBJECT
public:
    ScreenSamplerOverlay(const QImage& capture, const QRect& screenGeometry, QWidget* parent = nullptr);

    // The colour under the pointer position `local` (widget coordinates).
    std::optional<plimsworth::Color> colorAt(const QPoint& local) const;

signals:
    void picked(const plimsworth::Color& color);
    void cancelled();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPoint devicePoint(const QPoint& local) const;
    void pickAt(const QPoint& local);

    QImage m_capture;
    QPoint m_pointer;
    bool m_done = false;
};

// Receives the desktop portal's answer to one PickColor request (Wayland).
class PortalColorReceiver : public QObject {
    Q_OBJECT
public:
    PortalColorReceiver();

public slots:
    void started(const QDBusMessage& reply);
    void failed(const QDBusError& error);
    void response(uint code, const QVariantMap& results);
};

} // namespace brindlet
