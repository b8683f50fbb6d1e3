/*
 * Hosts the quick note view in a top-level window that rises above others while the service's pin
 * is on. The model is a child of the window, so the note lives on while the window is hidden. The
 * pin state belongs to the service: it is applied once at construction and again on each
 * pinsChanged.
 */
#include "app/QuickNoteWindow.h"

#include "app/MenuBarService.h"
#include "app/MenuBarView.h"
#include "quick-insert/MenuBarViewModel.h"
#include "ui-kit/WindowCloseKeys.h"

#include <QVBoxLayout>

namespace brindlet {

QuickNoteWindow& QuickNoteWindow::shared()
{
    static QuickNoteWindow* window = new QuickNoteWindow(MenuBarService::shared());
    return *window;
}

QuickNoteWindow::QuickNoteWindow(MenuBarService& service, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_model(new MenuBarViewModel(this))
    , m_view(new MenuBarView(service, *m_model, this))
{
    setObjectName(QStringLiteral("QuickNoteWindow"));
    setWindowTitle(QStringLiteral("Quick Note"));
    resize(contentSize);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    plimsworth::WindowCloseKeys::install(this); // from the title and the text's editor alike
    connect(&service, &MenuBarService::pinsChanged, this, &QuickNoteWindow::applyPins);
    applyPins(service.pins());
}

QuickNoteWindow::~QuickNoteWindow() = default;

void QuickNoteWindow::present()
{
    show();
    raise();
    activateWindow();
    m_view->focusNote();
}

void QuickNoteWindow::applyPins(bool pins)
{
    // Changing a window flag hides a visible window, so an unchanged state must not get that far.
    if (pins == bool(windowFlags() & Qt::WindowStaysOnTopHint)) {
        return;
    }
    // Read before the flag changes, since afterwards even a window that was open reports itself
    // hidden; one that was closed stays closed.
    const bool shown = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, pins);
    if (shown) {
        show(); // changing the flags hides the window
    }
}

} // namespace brindlet
