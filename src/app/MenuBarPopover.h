#pragma once

#include <QWidget>

namespace brindlet {

class MenuBarService;
class MenuBarView;
class MenuBarViewModel;

// The tray item's popover: a frameless 400 x 600 window holding MenuBarView. Unpinned it is a
// popup that closes as soon as the user clicks or types elsewhere; pinned it stays open above
// other windows until closed from the tray item or the popover itself.
class MenuBarPopover : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize contentSize { 400, 600 };

    explicit MenuBarPopover(MenuBarService& service, QWidget* parent = nullptr);
    ~MenuBarPopover() override;

    MenuBarView* view() const { return m_view; }
    MenuBarViewModel* viewModel() const { return m_model; }

    void setPinned(bool pinned);
    bool isPinned() const { return m_pinned; }

    // Shows the popover by the tray icon when its place on screen is known (`anchor` valid),
    // otherwise by `pointer`, kept inside the available area of the screen.
    void showNear(const QRect& anchor, const QPoint& pointer);
    // The top-left corner for a popover of `size`: centred under `anchor` (over it when the anchor
    // sits in the lower half of `available`), or hanging below `pointer` without an anchor; then
    // moved just enough to lie inside `available`.
    static QPoint placement(const QRect& anchor, const QPoint& pointer, const QSize& size, const QRect& available);

    // Where the tray icon is, for a click on it not to reopen a popup it just closed.
    QRect anchor;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    MenuBarViewModel* m_model;
    MenuBarView* m_view;
    bool m_pinned = false;
    bool m_rounded = false;
};

} // namespace brindlet
