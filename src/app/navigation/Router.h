#pragma once

#include "app/navigation/Route.h"

#include <QList>
#include <QObject>

namespace brindlet {

// The stack of pages above the root of the detail column: the first route lies directly above
// the root, the last one is shown. Main thread only.
//
//     router.push(Route::snippetInfo(snippet));   // the snippet toolbar's information button
//     router.pop();                               // the user's back action
//     connect(&router, &Router::routesChanged, stack, &DetailStack::sync);
class Router : public QObject {
    Q_OBJECT
public:
    explicit Router(QObject* parent = nullptr);

    const QList<Route>& routes() const { return m_routes; }
    // Replaces the whole stack; announces it when it differs.
    void setRoutes(const QList<Route>& routes);
    // Puts in routes that stand for the same pages (their objects looked up again) without
    // announcing a change; fewer routes are announced.
    void replaceRoutes(const QList<Route>& routes);
    void push(const Route& route);
    // Removes the last route; nothing when the stack is empty.
    void pop();
    void clear() { setRoutes({}); }

signals:
    void routesChanged();

private:
    QList<Route> m_routes;
};

} // namespace brindlet
