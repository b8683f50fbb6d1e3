#pragma once

#include "editors/web/ReloadBudget.h"
#include "editors/web/WebEngineBackend.h"

#include <QObject>
#include <QUrl>

namespace brindlet {

class WebSurface;

// The preview's page rules, on a surface set up with settings(): it shows the documents its view
// loads and nothing else. A clicked link opens in the user's browser (ActionManager::open) and
// the page stays; every other navigation away from the loaded document (scripts, forms, frames,
// drops) is refused, and no window opens. After a renderer crash it loads the document again.
class MarkdownWebPage : public QObject {
    Q_OBJECT
public:
    explicit MarkdownWebPage(WebSurface* surface, QObject* parent = nullptr);

    // How the preview's surface is set up.
    static WebPageSettings settings();

    // Loads `url` as the page's document: the one address a navigation may go to.
    void show(const QUrl& url);
    QUrl document() const { return m_document; }
    WebSurface* surface() const { return m_surface; }

    enum class Decision { allow, refuse, openOutside };
    // What happens to a navigation to `url` while `document` is loaded (or being loaded).
    static Decision decide(const QUrl& url, WebNavigationType type, bool isMainFrame, const QUrl& document);

private:
    WebSurface* m_surface;
    QUrl m_document;
    ReloadBudget m_budget;
};

} // namespace brindlet
