#pragma once

#include "editors/web/WebPage.h"

#include <QUrl>

namespace brindlet {

// A page of the shared off-the-record profile that shows one local document and stays on it:
// the first navigation to that document is the only one accepted (links, drops, reloads and
// scripts cannot navigate away) and it never opens windows. After a renderer crash its owner
// replaces it with a fresh page.
class LockedWebPage : public WebPage {
    Q_OBJECT
public:
    explicit LockedWebPage(QObject* parent = nullptr);

    // Loads `url` once; later calls are refused like any other navigation.
    void loadOnce(const QUrl& url);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
    void javaScriptConsoleMessage(
        JavaScriptConsoleMessageLevel level, const QString& message, int line, const QString& source) override;

private:
    QUrl m_home;
    bool m_started = false;
};

} // namespace brindlet
