#pragma once

#include "editors/web/WebEngineBackend.h"

#include <QUrl>
#include <QWebEnginePage>

namespace brindlet {

// A page of the shared off-the-record profile, set up by WebPageSettings. It shows the document
// it is told to show: a locked page stays on the first one, any other asks its owner about every
// navigation. It never opens windows and refuses every device permission. When its renderer
// dies (our pages share one, so every page goes blank at once) it says so on a later turn.
class WebPage : public QWebEnginePage {
    Q_OBJECT
public:
    WebPage(const WebPageSettings& settings, std::function<bool(const QUrl&, WebNavigationType, bool)> acceptNavigation,
        QObject* parent = nullptr);

    // Loads `url` as the page's document (a locked page only the first time).
    void show(const QUrl& url);

signals:
    void rendererLost();

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
    void javaScriptConsoleMessage(
        JavaScriptConsoleMessageLevel level, const QString& message, int line, const QString& source) override;

private:
    WebPageSettings m_settings;
    std::function<bool(const QUrl&, WebNavigationType, bool)> m_acceptNavigation;
    QUrl m_home;
    bool m_started = false;
};

} // namespace brindlet
