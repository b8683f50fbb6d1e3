#pragma once

#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QWidget;

namespace plimsworth {

// A pop-up menu whose entries run closures. The handler owns the menu and one record per entry;
// a chosen entry runs the closure recorded for that very action. An action that other code put
// into the menu finds no record and does nothing. Keep the handler alive while the menu can show.
//
//     plimsworth::MenuHandler handler;
//     handler.add(QStringLiteral("Copy"), std::nullopt, [] { copy(); });
//     handler.popUp(button, button->parentWidget());
class MenuHandler : public QObject {
    Q_OBJECT
public:
    struct Item {
        Item(QAction* menuItem, std::function<void()> action)
            : menuItem(menuItem)
            , action(std::move(action))
        {
        }
        QAction* const menuItem;
        const std::function<void()> action;
    };

    MenuHandler();
    ~MenuHandler() override;

    QMenu& menu() { return *m_menu; }
    const std::vector<Item>& items() const { return m_items; }
    std::vector<Item>& items() { return m_items; }

    // Appends an entry titled `title` (shown as typed) with an optional image.
    void add(const QString& title, const std::optional<QIcon>& image, std::function<void()> action);
    // Shows the menu at `from`'s origin in `in`'s coordinates and returns when it has closed,
    // after the chosen entry's closure has run.
    void popUp(const QWidget* from, QWidget* in);
    // Runs the closure of the record whose action is `sender` itself; nothing when none is.
    void onMenuItemTouched(QAction* sender);

private:
    std::unique_ptr<QMenu> m_menu;
    std::vector<Item> m_items;
};

} // namespace plimsworth
