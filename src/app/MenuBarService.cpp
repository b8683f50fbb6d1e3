/*
 * Keeps the tray item in step with the preference and turns its clicks into opening and closing
 * the popover. The service owns the item; update() drops it, or builds it and then its popover, in
 * that order, as makePopover() has nothing to work on without an item. The pin state is kept here
 * rather than in the item, so it can be set and announced through pinsChanged while there is no
 * item.
 */
#include "app/MenuBarService.h"

#include "app/ActivationPolicy.h"
#include "app/MainManager.h"
#include "preferences/Preference.h"

namespace brindlet {

MenuBarService& MenuBarService::shared()
{
    static MenuBarService* instance = new MenuBarService;
    return *instance;
}

MenuBarService::MenuBarService(QObject* parent)
    : QObject(parent)
{
}

MenuBarService::~MenuBarService() = default;

void MenuBarService::setPins(bool pins)
{
    const bool changed = pins != m_pins;
    m_pins = pins;
    // Passed on even when the value is the same, because a popover just made has to be told its
    // state; the signal is for real changes only.
    if (m_statusItem && m_statusItem->hasPopover()) {
        m_statusItem->setPinned(pins);
    }
    if (changed) {
        emit pinsChanged(pins);
    }
}

void MenuBarService::update(const Preference& preference)
{
    if (m_statusItem && !preference.showsInMenuBar) {
        m_statusItem.reset(); // removes the icon and releases the popover with its note
        emit statusItemChanged(false);
    } else if (!m_statusItem && preference.showsInMenuBar) {
        makeStatusItem();
        makePopover();
    }
}

void MenuBarService::makeStatusItem()
{
    // Calling an empty std::function would throw, so a service without a factory stays without an
    // item.
    if (m_statusItem || !makeItem) {
        return;
    }
    m_statusItem = makeItem(*this);
    if (m_statusItem) {
        emit statusItemChanged(true);
    }
}

void MenuBarService::makePopover()
{
    if (!m_statusItem) {
        return;
    }
    m_statusItem->makePopover();
    setPins(false);
}

void MenuBarService::togglePopover()
{
    if (!m_statusItem || !m_statusItem->hasPopover()) {
        return;
    }
    if (m_statusItem->isPopoverShown()) {
        m_statusItem->closePopover();
    } else {
        m_statusItem->showPopover();
    }
}

void MenuBarService::showMainWindow()
{
    MainManager& manager = MainManager::shared();
    ActivationPolicy::shared().setPolicy(ActivationPolicy::Policy::regular);
    manager.makeKeyAndOrderFront();
    if (m_statusItem && m_statusItem->hasPopover()) {
        m_statusItem->closePopover();
    }
}

} // namespace brindlet
