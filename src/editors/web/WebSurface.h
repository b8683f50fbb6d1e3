#pragma once

#include "editors/web/WebEngineBackend.h"

#include <QObject>

#include <functional>
#include <memory>

namespace brindlet {

// A web view and the page it shows, made by WebEngine::makeSurface. Our pages share one
// off-the-record profile and one renderer process (see WebPageSettings for how a page is set
// up). When the shared renderer dies every page goes blank at once: each surface says so
// (rendererLost) and its owner loads the document again, or, for a page whose content depends on
// scripts the engine injects (the engine does not always give a reloaded page its scripts
// again), puts a fresh page in place (loadOnFreshPage).
class WebSurface : public QObject {
    Q_OBJECT
public:
    ~WebSurface() override;

    // The web view (made on first call; the page loads without it). The caller places it.
    QWidget* widget() const;
    void load(const QUrl& url);
    void loadOnFreshPage(const QUrl& url);
    // Runs `script` in the page; `done` (may be empty) gets its value.
    void runJavaScript(const QString& script, std::function<void(const QVariant&)> done = {});
    // Cut, Copy, Paste and Select All of the page.
    QList<QAction*> editActions() const;
    // The page's renderer process (0 while there is none).
    qint64 rendererProcessId() const;

    // Decides the navigations of a page set up with WebPageSettings::Navigation::ownerDecides
    // (without one, each is refused).
    void setNavigationRule(std::function<bool(const QUrl&, WebNavigationType, bool isMainFrame)> rule);

signals:
    // The page posted window.webkit.messageHandlers.NAME.postMessage(body).
    void messagePosted(const QString& name, const QJsonValue& body);
    void loadFinished(bool ok);
    // The renderer ended other than normally; the page is blank.
    void rendererLost();

private:
    friend class WebEngine;
    explicit WebSurface(QObject* parent);
    WebPageEvents events();

    std::function<bool(const QUrl&, WebNavigationType, bool)> m_navigationRule;
    // Declared last, so it goes first: its page asks the rule above about navigations until it
    // is gone.
    std::unique_ptr<WebSurfaceBackend> m_backend;
};

} // namespace brindlet
