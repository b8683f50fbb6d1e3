#pragma once

#include "foundation/MainQueueSteps.h"

#include <QPointer>
#include <QWidget>

namespace brindlet {

class QuickInsertService;
class QuickInsertView;

// The floating quick-insert panel: frameless, above other windows, outside the taskbar, 400 x 500,
// on a rounded, slightly translucent background; moved by dragging its background. It is
// created once and then only hidden and shown. Esc hides it, and so does a copy, 0.5 s after it
// (while its sheet shows "Copied"). It tells the service whether it is shown.
class QuickInsertPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize contentSize { 400, 500 };

    explicit QuickInsertPanel(QuickInsertService& service);

    QuickInsertView* view() const { return m_view; }

    // The shortcut's action: creates the service's panel on first use, then hides a visible
    // panel or shows a hidden one with its lower-left corner at the pointer, focused on search
    // (or on the detail sheet left open).
    static void toggle(QuickInsertService& service);
    // Makes the service's panel ahead of its first toggle, hidden: its widgets laid out and
    // styled and its window made, so that the first shortcut only has to show it. The panel is
    // made at once, its detail sheet and its window in the next two steps of the main-queue line
    // (plimsworth::MainQueueSteps), so that no step holds input up for long. Does nothing once the
    // panel exists.
    static void prepare(QuickInsertService& service);
    // The panel toggle() or prepare() made for `service`; none before either.
    static QuickInsertPanel* of(const QuickInsertService& service);
    // The command-line argument that toggles the running instance's panel, for desktops where
    // the shortcut cannot be grabbed: bind `brindlet --toggle-quick-insert` there.
    static inline const QString toggleArgument = QStringLiteral("--toggle-quick-insert");
    // Makes the "quickInsert" global shortcut toggle the shared service's panel.
    static void installShortcut();
    // Shows the panel with its lower-left corner at `pointer` (y grows downwards), kept inside
    // the available area of the screen holding the pointer.
    void showAt(const QPoint& pointer);
    // The top-left corner for a window of `size` whose lower-left corner is at `pointer`, moved
    // just enough to lie inside `available`.
    static QPoint placement(const QPoint& pointer, const QSize& size, const QRect& available);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    static QuickInsertPanel* made(QuickInsertService& service);

    QPointer<QuickInsertService> m_service;
    QuickInsertView* m_view;
    QPoint m_dragOffset;
    // What prepare() makes after the panel itself: a step each.
    plimsworth::MainQueueSteps m_preparation;
};

} // namespace brindlet
