#include "tools/diff/MonacoDiffView.h"

#include "editors/web/LocalSchemeHandler.h"
#include "editors/web/LockedWebPage.h"
#include "ui-kit/Appearance.h"

#include <QUuid>
#include <QVBoxLayout>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace brindlet {

namespace {

// The scheme must be known before the application object exists.
const bool schemeRegistered = [] {
    LocalSchemeHandler::registerScheme(MonacoDiffView::resourceScheme);
    return true;
}();

LocalSchemeHandler* handler(QWebEngineProfile* profile)
{
    (void)schemeRegistered;
    return LocalSchemeHandler::installed(
        profile, MonacoDiffView::resourceScheme, QString::fromLatin1(MonacoDiffPage::resourceFolder));
}

} // namespace

MonacoDiffView::MonacoDiffView(plimsworth::Binding<QString> text1, plimsworth::Binding<QString> text2,
    plimsworth::Binding<Monaco::DiffStyle> style, QWidget* parent)
    : QWidget(parent)
    , m_text1(std::move(text1))
    , m_text2(std::move(text2))
    , m_style(std::move(style))
    , m_documentName(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_webView = new QWebEngineView(this);
    m_webView->setContextMenuPolicy(Qt::NoContextMenu);
    layout->addWidget(m_webView);
    connect(&plimsworth::Appearance::shared(), &plimsworth::Appearance::changed, this, &MonacoDiffView::update);
    update();
}

MonacoDiffView::~MonacoDiffView()
{
    if (m_page) {
        handler(m_page->profile())->withdraw(m_documentName);
    }
}

void MonacoDiffView::update()
{
    const std::optional<QString> html = MonacoDiffPage::html(MonacoDiffPage::templateText(), m_text1.get(),
        m_text2.get(), plimsworth::Appearance::shared().scheme(), m_style.get());
    if (!html) {
        return;
    }
    // Every update is a new document on a new page, which may go nowhere else.
    auto* page = new LockedWebPage(m_webView);
    QWebEngineSettings* settings = page->settings();
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    connect(page, &QWebEnginePage::loadFinished, this, [this, page](bool ok) {
        if (page == m_page) {
            emit loadFinished(ok);
        }
    });
    QPointer<LockedWebPage> old = m_page;
    m_page = page;
    m_webView->setPage(page);
    if (old) {
        old->deleteLater();
    }
    page->loadOnce(handler(page->profile())->publish(m_documentName, *html));
}

} // namespace brindlet
