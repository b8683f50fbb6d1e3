/*
 * Both a click on this flat button and Escape anywhere in its window end in dismiss(), which runs
 * the owner's callback or, without one, takes down the enclosing window. A new icon is requested
 * at construction, on each appearance change and on each palette change, so its colour follows the
 * theme.
 */
#include "ui-kit/DismissButton.h"

#include "ui-kit/Appearance.h"
#include "ui-kit/Color.h"
#include "ui-kit/SymbolIcons.h"
#include "ui-kit/WindowCloseKeys.h"

#include <QDialog>
#include <QEvent>
#include <QShortcut>

namespace plimsworth {

DismissButton::DismissButton(QWidget* parent)
    : QToolButton(parent)
{
    setAutoRaise(true);
    setCursor(Qt::ArrowCursor);
    setIconSize(QSize(16, 16));
    setToolTip(tr("Close"));
    setAccessibleName(tr("Close"));
    // Tab reaches the button, but a mouse click leaves keyboard focus where it was.
    setFocusPolicy(Qt::TabFocus);
    setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; padding: 2px; }"));
    updateIcon();
    connect(this, &QToolButton::clicked, this, &DismissButton::dismiss);
    // The cancel action's key: Escape anywhere in the window (a list open in it closes first).
    WindowCloseKeys::keepEscapeInOpenLists();
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &DismissButton::dismiss);
    connect(&Appearance::shared(), &Appearance::changed, this, &DismissButton::updateIcon);
}

void DismissButton::dismiss()
{
    // A callback replaces the default entirely, so it must close the window itself if that is
    // wanted.
    if (m_dismiss) {
        m_dismiss();
        return;
    }
    QWidget* top = window();
    if (auto* dialog = qobject_cast<QDialog*>(top)) {
        dialog->reject();
    } else if (top != nullptr) {
        top->close();
    }
}

void DismissButton::changeEvent(QEvent* event)
{
    QToolButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        updateIcon();
    }
}

void DismissButton::updateIcon()
{
    setIcon(SymbolIcons::icon("xmark"_sym, Color::secondaryLabel()));
}

} // namespace plimsworth
