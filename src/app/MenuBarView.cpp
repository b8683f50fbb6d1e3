/*
 * Builds the quick note with a row of controls below it and connects those controls to the
 * service. The pin state is not kept in the view: a click asks the service for the opposite value,
 * the service emits pinsChanged, and showPins() redraws the button from that. Several views over
 * one service therefore show the same pin state, whichever of them was clicked.
 */
#include "app/MenuBarView.h"

#include "app/MenuBarService.h"
#include "quick-insert/QuickNoteView.h"
#include "settings/ActionManager.h"
#include "settings/SettingsView.h"
#include "ui-kit/SymbolIcons.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace brindlet {

using plimsworth::operator""_sym;

MenuBarView::MenuBarView(MenuBarService& service, MenuBarViewModel& model, QWidget* parent)
    : QWidget(parent)
    , m_service(service)
    , m_note(new QuickNoteView(model, this))
    , m_pin(new QToolButton(this))
    , m_gear(new QToolButton(this))
    , m_menu(new QMenu(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The stretch of 1 gives the note all the height that the separator and the bottom row leave
    // over.
    layout->addWidget(m_note, 1);

    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Plain);
    separator->setForegroundRole(QPalette::Mid);
    layout->addWidget(separator);

    // The bottom row: pin, space, gear menu.
    auto* bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("BottomView"));
    auto* row = new QHBoxLayout(bottom);
    row->setContentsMargins(6, 4, 6, 4);
    m_pin->setAutoRaise(true);
    m_pin->setIconSize(QSize(16, 16));
    row->addWidget(m_pin);
    row->addStretch(1);
    m_gear->setAutoRaise(true);
    m_gear->setIcon(plimsworth::SymbolIcons::icon("gearshape"_sym));
    m_gear->setIconSize(QSize(16, 16));
    m_gear->setToolTip(QStringLiteral("Settings"));
    // A plain click opens the menu at once; the style sheet below hides the arrow Qt draws on a
    // button that has a menu.
    m_gear->setPopupMode(QToolButton::InstantPopup);
    m_gear->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    m_gear->setMenu(m_menu);
    row->addWidget(m_gear);
    layout->addWidget(bottom);

    m_menu->addAction(plimsworth::SymbolIcons::icon("macwindow"_sym), QStringLiteral("Show Main Window"), this,
        [this] { m_service.showMainWindow(); });
    m_menu->addAction(plimsworth::SymbolIcons::icon("gearshape"_sym), QStringLiteral("Settings…"), this,
        [] { SettingsView::showWindow(); });
    m_menu->addAction(plimsworth::SymbolIcons::icon("hand.wave"_sym), QStringLiteral("About"), this,
        [] { ActionManager::shared().openWebsite(); });
    m_menu->addSeparator();
    m_menu->addAction(plimsworth::SymbolIcons::icon("poweroff"_sym), QStringLiteral("Quit"), this,
        [] { ActionManager::shared().quit(); });

    connect(m_pin, &QToolButton::clicked, this, [this] { m_service.setPins(!m_service.pins()); });
    connect(&m_service, &MenuBarService::pinsChanged, this, &MenuBarView::showPins);
    // The signal comes on changes only, so a view made while the pin is on has to read the state
    // once itself.
    showPins(m_service.pins());
}

void MenuBarView::showPins(bool pins)
{
    // The icon shows the present state and the tooltip what a click will do: pinned gives the
    // filled pin with "Click to unpin".
    m_pin->setIcon(plimsworth::SymbolIcons::icon(pins ? "pin.fill"_sym : "pin.slash"_sym));
    m_pin->setToolTip(pins ? QStringLiteral("Click to unpin") : QStringLiteral("Click to pin"));
}

void MenuBarView::focusNote()
{
    m_note->titleField()->setFocus(Qt::PopupFocusReason);
}

} // namespace brindlet
