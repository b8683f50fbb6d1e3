/*
 * Joins a web view, made on demand, to a replaceable page and passes the page's events to the
 * owner's callbacks. makePage() wires up each page but lets its events through only while it is
 * m_page, so a replaced page falls silent at once. Both pointers are QPointers because the page
 * becomes the view's child and goes with it; load() then makes a new page.
 */
#include "webengine/WebSurfaceView.h"

#include "webengine/WebMessageBridge.h"
#include "webengine/WebPage.h"

#include <QAction>
#include <QWebEngineView>

namespace brindlet {

WebSurfaceView::WebSurfaceView(const WebPageSettings& settings, WebPageEvents events)
    : m_settings(settings)
    , m_events(std::move(events))
{
    m_page = makePage();
}

WebSurfaceView::~WebSurfaceView()
{
    // Nothing more reaches the owner, which is going.
    m_events = {};
    // The view lets go of its page as it goes; the page goes after it.
    delete m_view.data();
    // Does something only when no view owned the page; otherwise the page went with the view and
    // the pointer is already null.
    delete m_page.data();
}

WebPage* WebSurfaceView::makePage()
{
    auto* page = new WebPage(m_settings, m_events.acceptNavigation, m_view ? static_cast<QObject*>(m_view) : this);
    // Compared when an event arrives, not here: m_page is assigned only after this method returns.
    const auto shown = [this, page] { return page == m_page; };
    if (m_settings.messages) {
        connect(WebMessageBridge::install(page), &WebMessageBridge::messageReceived, this,
            [this, shown](const QString& name, const QJsonValue& body) {
                if (shown() && m_events.messagePosted) {
                    m_events.messagePosted(name, body);
                }
            });
    }
    connect(page, &QWebEnginePage::loadFinished, this, [this, shown](bool ok) {
        if (shown() && m_events.loadFinished) {
            m_events.loadFinished(ok);
        }
    });
    connect(page, &WebPage::rendererLost, this, [this, shown] {
        if (shown() && m_events.rendererLost) {
            m_events.rendererLost();
        }
    });
    return page;
}

QWidget* WebSurfaceView::widget()
{
    if (!m_view) {
        m_view = new QWebEngineView();
        m_view->setContextMenuPolicy(Qt::NoContextMenu);
        if (m_page) {
            m_page->setParent(m_view);
            m_view->setPage(m_page);
        }
    }
    return m_view;
}

void WebSurfaceView::load(const QUrl& url)
{
    if (!m_page) {
        m_page = makePage();
        if (m_view) {
            m_view->setPage(m_page);
        }
    }
    m_pageUsed = true;
    m_page->show(url);
}

void WebSurfaceView::loadOnFreshPage(const QUrl& url)
{
    if (!m_pageUsed && m_page) {
        load(url); // the page has shown nothing yet: it is as fresh as a new one
        return;
    }
    // The QPointer turns null if setPage() itself deletes the old page, so the clean-up below
    // touches only a page that still exists.
    QPointer<WebPage> old = m_page;
    m_page = makePage();
    if (m_view) {
        m_view->setPage(m_page);
    }
    if (old) {
        disconnect(old, nullptr, this, nullptr);
        old->deleteLater();
    }
    m_pageUsed = true;
    m_page->show(url);
}

void WebSurfaceView::runJavaScript(const QString& script, std::function<void(const QVariant&)> done)
{
    if (!m_page) {
        if (done) {
            done(QVariant());
        }
        return;
    }
    // An empty std::function throws when called, so it is never wrapped in a callback.
    if (done) {
        m_page->runJavaScript(script, [done = std::move(done)](const QVariant& value) { done(value); });
    } else {
        m_page->runJavaScript(script);
    }
}

QList<QAction*> WebSurfaceView::editActions()
{
    if (!m_page) {
        return {};
    }
    // The actions belong to the current page; fetch them again after loadOnFreshPage().
    return { m_page->action(QWebEnginePage::Cut), m_page->action(QWebEnginePage::Copy),
        m_page->action(QWebEnginePage::Paste), m_page->action(QWebEnginePage::SelectAll) };
}

qint64 WebSurfaceView::rendererProcessId() const
{
    return m_page ? m_page->renderProcessPid() : 0;
}

} // namespace brindlet
