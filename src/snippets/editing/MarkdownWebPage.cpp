/*
 * Restricts what the Markdown preview's web page may navigate to. show() records the one permitted
 * address and loads it; the engine then asks acceptNavigationRequest(), which passes that address
 * to decide() and acts on the answer. reloadDocument() loads the recorded address again.
 */
#include "snippets/editing/MarkdownWebPage.h"

#include "settings/ActionManager.h"
#include "snippets/editing/MarkdownSchemeHandler.h"

#include <QColor>
#include <QWebEngineSettings>

#include <cstdio>

namespace brindlet {

MarkdownWebPage::MarkdownWebPage(QObject* parent)
    : WebPage(parent)
{
    MarkdownSchemeHandler::installed(profile());
    QWebEngineSettings* pageSettings = settings();
    pageSettings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    pageSettings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    pageSettings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    pageSettings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    // Transparent, so the view behind shows where the page draws nothing.
    setBackgroundColor(Qt::transparent);
}

void MarkdownWebPage::show(const QUrl& url)
{
    // Stored before load(), because the load itself is checked against m_document in
    // acceptNavigationRequest() and would be refused while the old address stood there.
    m_document = url;
    load(url);
}

MarkdownWebPage::Decision MarkdownWebPage::decide(
    const QUrl& url, NavigationType type, bool isMainFrame, const QUrl& document)
{
    // Fragments are dropped on both sides, so "page#a" and "page#b" are one document, while a
    // different query makes another. An empty document matches nothing.
    const bool sameDocument
        = !document.isEmpty() && url.adjusted(QUrl::RemoveFragment) == document.adjusted(QUrl::RemoveFragment);
    if (type == NavigationTypeLinkClicked) {
        if (sameDocument) {
            return Decision::allow; // a link to a heading of the page itself
        }
        return url.isValid() && !url.isEmpty() ? Decision::openOutside : Decision::refuse;
    }
    // Without a click, only the main frame may load, and only the current document; a frame is
    // refused even for that same address.
    return isMainFrame && sameDocument ? Decision::allow : Decision::refuse;
}

bool MarkdownWebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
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
}

void MarkdownWebPage::reloadDocument()
{
    if (!m_document.isEmpty()) {
        load(m_document);
    }
}

QWebEnginePage* MarkdownWebPage::createWindow(WebWindowType)
{
    // With no page returned, a request for a new window ends here.
    return nullptr;
}

void MarkdownWebPage::javaScriptConsoleMessage(
    JavaScriptConsoleMessageLevel level, const QString& message, int line, const QString& source)
{
    if (level == ErrorMessageLevel && qEnvironmentVariableIsSet("BRINDLET_TRACE_PREVIEW")) {
        std::printf("%s:%d: %s\n", qPrintable(source), line, qPrintable(message));
        std::fflush(stdout);
    }
}

} // namespace brindlet
