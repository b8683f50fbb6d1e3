/*
 * Pins a page to the first address given to loadOnce. That address is stored, then checked by
 * acceptNavigationRequest, which lets one matching main-frame navigation through and refuses the
 * rest. Windows are refused too, and console output is cut down to errors.
 */
#include "editors/web/LockedWebPage.h"

#include <cstdio>

namespace brindlet {

LockedWebPage::LockedWebPage(QObject* parent)
    : WebPage(parent)
{
}

void LockedWebPage::loadOnce(const QUrl& url)
{
    if (!m_home.isEmpty()) {
        return;
    }
    // Set before load, because acceptNavigationRequest refuses everything while the home address
    // is empty.
    m_home = url;
    load(url);
}

bool LockedWebPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame)
{
    if (!isMainFrame || m_started || m_home.isEmpty()) {
        return false;
    }
    // Fragments are ignored on both sides, so "page#a" matches a home of "page"; a differing query
    // does not.
    if (url.adjusted(QUrl::RemoveFragment) != m_home.adjusted(QUrl::RemoveFragment)) {
        return false;
    }
    m_started = true;
    return true;
}

QWebEnginePage* LockedWebPage::createWindow(WebWindowType)
{
    return nullptr;
}

void LockedWebPage::javaScriptConsoleMessage(
    JavaScriptConsoleMessageLevel level, const QString& message, int line, const QString& source)
{
    // Script errors of our own pages are worth a line; their chatter is not.
    if (level == ErrorMessageLevel) {
        std::printf("%s:%d: %s\n", qPrintable(source), line, qPrintable(message));
        std::fflush(stdout);
    }
}

} // namespace brindlet
