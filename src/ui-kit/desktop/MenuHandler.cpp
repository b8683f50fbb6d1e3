/*
 * Builds a menu whose entries each pair an action with a closure; a triggered action is looked up
 * by pointer in the records and its closure is run.
 */
#include "ui-kit/desktop/MenuHandler.h"

#include "ui-kit/PlainText.h"

#include <QAction>
#include <QWidget>

namespace plimsworth {

MenuHandler::MenuHandler()
    : m_menu(std::make_unique<QMenu>())
{
}

MenuHandler::~MenuHandler() = default;

void MenuHandler::add(const QString& title, const std::optional<QIcon>& image, std::function<void()> action)
{
    // The menu is the parent and deletes the action, so a record's pointer is valid only while the
    // menu and action live.
    auto* item = new QAction(PlainText::actionText(title), m_menu.get());
    if (image) {
        item->setIcon(*image);
    }
    // The action's own signal names it as the sender, which is how its record is found.
    connect(item, &QAction::triggered, this, [this, item] { onMenuItemTouched(item); });
    m_menu->addAction(item);
    m_items.emplace_back(item, std::move(action));
}

void MenuHandler::popUp(const QWidget* from, QWidget* in)
{
    const QPoint origin = from->geometry().topLeft();
    // Geometry is relative to the parent widget, so `in` should normally be that parent; without
    // it the point counts as a screen position.
    m_menu->exec(in != nullptr ? in->mapToGlobal(origin) : origin);
}

void MenuHandler::onMenuItemTouched(QAction* sender)
{
    for (const Item& item : m_items) {
        if (item.menuItem == sender) {
            if (item.action) {
                item.action();
            }
            return;
        }
    }
}

} // namespace plimsworth
