#pragma once

#include "editors/web/WebPage.h"

#include <QUrl>

namespace brindlet {

// The preview's page: it shows the documents its view loads and nothing else. A clicked link
// opens in the user's browser (ActionManager::open) and the page stays; every other navigation
// away from the loaded document (scripts, forms, frames, drops) is refused, and no window opens.
// After a renderer crash it loads the document again.
class MarkdownWebPage : public WebPage {
    Q_OBJECT
public:
    explicit MarkdownWebPage(QObject* parent = nullptr);

    // Loads `url` as the page's document: the one address a navigation may go to.
    void show(const QUrl& url);
    QUrl document() const { return m_document; }

    enum class Decision { allow, refuse, openOutside };
    // What happens to a navigation to `url` while `document` is loaded (or being loaded).
    static Decision decide(const QUrl& url, NavigationType type, bool isMainFrame, const QUrl& document);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
    void reloadDocument() override;
    void javaScriptConsoleMessage(
        JavaScriptConsoleMessageLevel level, const QString& message, int line, const QString& source) override;

private:
    QUrl m_document;
};

} // namespace brindlet
