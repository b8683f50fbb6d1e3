/*
 * Confines a web surface to the single document its owner last asked for. Each navigation passes
 * through a rule that compares it with that document and allows it, refuses it or hands it to the
 * system. The same remembered address serves to reload the page when the renderer process is lost.
 */
#include "editing/MarkdownWebPage.h"

#include "editors/web/WebSurface.h"
#include "settings/ActionManager.h"

namespace brindlet {

MarkdownWebPage::MarkdownWebPage(WebSurface* surface, QObject* parent)
    : QObject(parent)
    , m_surface(surface)
{
    m_surface->setNavigationRule([this](const QUrl& url, WebNavigationType type, bool isMainFrame) {
        switch (decide(url, type, isMainFrame, m_document)) {
        case Decision::allow:
            return true;
        case Decision::openOutside:
            ActionManager::shared().open(url);
            return false;
        case Decision::refuse:
            return false;
        }
        return false;
    });
    connect(m_surface, &WebSurface::rendererLost, this, [this] {
        // Without a document the budget is not touched; once it is used up, the page is not
        // reloaded.
        if (!m_document.isEmpty() && m_budget.spend()) {
            m_surface->load(m_document);
        }
    });
}

WebPageSettings MarkdownWebPage::settings()
{
    WebPageSettings settings;
    settings.navigation = WebPageSettings::Navigation::ownerDecides;
    // Transparent, so the view behind shows where the page draws nothing.
    settings.transparent = true;
    settings.sealed = true;
    settings.printsScriptErrors = qEnvironmentVariableIsSet("BRINDLET_TRACE_PREVIEW");
    return settings;
}

void MarkdownWebPage::show(const QUrl& url)
{
    // Set before loading, because the rule compares the load's own navigation with this address.
    m_document = url;
    m_surface->load(url);
}

MarkdownWebPage::Decision MarkdownWebPage::decide(
    const QUrl& url, WebNavigationType type, bool isMainFrame, const QUrl& document)
{
    // Fragments are ignored, so "page#a" and "page#b" are the same document. With no document set,
    // nothing matches.
    const bool sameDocument
        = !document.isEmpty() && url.adjusted(QUrl::RemoveFragment) == document.adjusted(QUrl::RemoveFragment);
    if (type == WebNavigationType::linkClicked) {
        if (sameDocument) {
            return Decision::allow; // a link to a heading of the page itself
        }
        return url.isValid() && !url.isEmpty() ? Decision::openOutside : Decision::refuse;
    }
    // A frame inside the page is refused even when it points at the document itself.
    return isMainFrame && sameDocument ? Decision::allow : Decision::refuse;
}

} // namespace brindlet
