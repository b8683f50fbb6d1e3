/*
 * Controls where a page may navigate and what its scripts may do. show() passes a URL to load(),
 * and the engine then asks acceptNavigationRequest() before it goes there. On a locked page m_home
 * and m_started together let at most one main-frame navigation through; with ownerDecides the
 * owner's callback answers instead. The constructor applies the settings, refuses device
 * permissions and turns the loss of a renderer into a deferred signal.
 */
#include "webengine/WebPage.h"

#include "webengine/WebProfile.h"

#include <QColor>
#include <QTimer>
#include <QWebEngineSettings>

#include <cstdio>

namespace brindlet {

namespace {

WebNavigationType navigationType(QWebEnginePage::NavigationType type)
{
    switch (type) {
    case QWebEnginePage::NavigationTypeLinkClicked:
        return WebNavigationType::linkClicked;
    case QWebEnginePage::NavigationTypeTyped:
        return WebNavigationType::typed;
    case QWebEnginePage::NavigationTypeFormSubmitted:
        return WebNavigationType::formSubmitted;
    case QWebEnginePage::NavigationTypeBackForward:
        return WebNavigationType::backForward;
    case QWebEnginePage::NavigationTypeReload:
        return WebNavigationType::reload;
    case QWebEnginePage::NavigationTypeRedirect:
        return WebNavigationType::redirect;
    case QWebEnginePage::NavigationTypeOther:
        break;
    }
    return WebNavigationType::other;
}

} // namespace

WebPage::WebPage(const WebPageSettings& settings,
    std::function<bool(const QUrl&, WebNavigationType, bool)> acceptNavigation, QObject* parent)
    : QWebEnginePage(WebProfile::shared(), parent)
    , m_settings(settings)
    , m_acceptNavigation(std::move(acceptNavigation))
{
    if (settings.transparent) {
        setBackgroundColor(Qt::transparent);
    }
    if (settings.sealed) {
        // The parameter hides QWebEnginePage::settings(), hence the this->. Attributes set here
        // apply to this page and leave the shared profile as it is.
        QWebEngineSettings* pageSettings = this->settings();
        pageSettings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        pageSettings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        pageSettings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
        pageSettings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    }
    // None of our pages has a use for the user's location, camera or any other device.
    connect(this, &QWebEnginePage::featurePermissionRequested, this,
        [this](const QUrl& origin, Feature feature) { setFeaturePermission(origin, feature, PermissionDeniedByUser); });
    // The timer is bound to this page, so the signal is dropped if the page is deleted before that
    // turn comes.
    connect(this, &QWebEnginePage::renderProcessTerminated, this, [this](RenderProcessTerminationStatus status, int) {
        if (status == NormalTerminationStatus) {
            return;
        }
        // Not from inside the engine's notice of the ended process.
        QTimer::singleShot(0, this, &WebPage::rendererLost);
    });
}

void WebPage::show(const QUrl& url)
{
    if (m_settings.navigation == WebPageSettings::Navigation::locked) {
        if (!m_home.isEmpty()) {
            return;
        }
        // Must be set before load(): a locked page refuses every navigation while m_home is empty.
        m_home = url;
    }
    load(url);
}

bool WebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    if (m_settings.navigation == WebPageSettings::Navigation::ownerDecides) {
        // With no callback set, every navigation is refused, the one started by show() included.
        return m_acceptNavigation && m_acceptNavigation(url, navigationType(type), isMainFrame);
    }
    if (!isMainFrame || m_started || m_home.isEmpty()) {
        return false;
    }
    // Fragments are ignored, so a home of page.html#top admits page.html, but page.html?x=1 is
    // another document and is refused.
    if (url.adjusted(QUrl::RemoveFragment) != m_home.adjusted(QUrl::RemoveFragment)) {
        return false;
    }
    // Set on acceptance, not when loading ends, so a later reload or link is refused even if this
    // load fails.
    m_started = true;
    return true;
}

QWebEnginePage* WebPage::createWindow(WebWindowType)
{
    return nullptr;
}

void WebPage::javaScriptConsoleMessage(
    JavaScriptConsoleMessageLevel level, const QString& message, int line, const QString& source)
{
    // Script errors of our own pages are worth a line; their chatter is not.
    if (level == ErrorMessageLevel && m_settings.printsScriptErrors) {
        std::printf("%s:%d: %s\n", qPrintable(source), line, qPrintable(message));
        std::fflush(stdout);
    }
}

} // namespace brindlet
