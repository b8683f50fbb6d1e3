/*
 * Hands calls on to the backend and turns the backend's callbacks into signals. The forwarding
 * methods use m_backend without a test, so it has to be set before the first of them is called.
 */
#include "editors/web/WebSurface.h"

namespace brindlet {

WebSurface::WebSurface(QObject* parent)
    : QObject(parent)
{
}

WebSurface::~WebSurface() = default;

WebPageEvents WebSurface::events()
{
    WebPageEvents events;
    // The rule is looked up at the time of the navigation, so one set after events() was called
    // still counts. The callbacks hold a bare `this` and must not be called once the surface is
    // gone.
    events.acceptNavigation = [this](const QUrl& url, WebNavigationType type, bool isMainFrame) {
        return m_navigationRule && m_navigationRule(url, type, isMainFrame);
    };
    events.messagePosted = [this](const QString& name, const QJsonValue& body) { emit messagePosted(name, body); };
    events.loadFinished = [this](bool ok) { emit loadFinished(ok); };
    events.rendererLost = [this] { emit rendererLost(); };
    return events;
}

QWidget* WebSurface::widget() const
{
    return m_backend->widget();
}

void WebSurface::load(const QUrl& url)
{
    m_backend->load(url);
}

void WebSurface::loadOnFreshPage(const QUrl& url)
{
    m_backend->loadOnFreshPage(url);
}

void WebSurface::runJavaScript(const QString& script, std::function<void(const QVariant&)> done)
{
    m_backend->runJavaScript(script, std::move(done));
}

QList<QAction*> WebSurface::editActions() const
{
    return m_backend->editActions();
}

qint64 WebSurface::rendererProcessId() const
{
    return m_backend->rendererProcessId();
}

void WebSurface::setNavigationRule(std::function<bool(const QUrl&, WebNavigationType, bool)> rule)
{
    m_navigationRule = std::move(rule);
}

} // namespace brindlet
