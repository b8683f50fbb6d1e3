/*
 * Keeps the pushed pages as a list with the shown page last, and emits only after the list is
 * updated, so handlers read the new stack.
 */
#include "app/navigation/Router.h"

namespace brindlet {

Router::Router(QObject* parent)
    : QObject(parent)
{
}

void Router::setRoutes(const QList<Route>& routes)
{
    if (routes == m_routes) {
        return;
    }
    m_routes = routes;
    emit routesChanged();
}

void Router::replaceRoutes(const QList<Route>& routes)
{
    // A different count means the pages themselves changed, so it goes through the announcing
    // setter; an equal count is swapped in silently.
    if (routes.size() != m_routes.size()) {
        setRoutes(routes);
        return;
    }
    m_routes = routes;
}

void Router::push(const Route& route)
{
    m_routes.append(route);
    emit routesChanged();
}

void Router::pop()
{
    if (m_routes.isEmpty()) {
        return;
    }
    m_routes.removeLast();
    emit routesChanged();
}

} // namespace brindlet
