#include "tools/diff/MonacoDiffView.h"

#include "editors/web/LocalSchemeHandler.h"
#include "editors/web/WebEngine.h"
#include "editors/web/WebSurface.h"
#include "ui-kit/Appearance.h"

#include <QUuid>
#include <QVBoxLayout>

namespace brindlet {

namespace {

// The scheme must be known before the application object exists.
const bool schemeRegistered = [] {
    LocalSchemeHandler::registerScheme(MonacoDiffView::resourceScheme);
    return true;
}();

LocalSchemeHandler* handler()
{
    (void)schemeRegistered;
    return LocalSchemeHandler::installed(
        MonacoDiffView::resourceScheme, QString::fromLatin1(MonacoDiffPage::resourceFolder));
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
    WebPageSettings settings;
    settings.sealed = true;
    // Until the page paints its theme, the view shows the window's own background, not white.
    settings.transparent = true;
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    m_surface = WebEngine::shared().makeSurface(settings, this);
    m_webView = m_surface != nullptr ? m_surface->widget() : new QWidget(this);
    layout->addWidget(m_webView);
    if (m_surface != nullptr) {
        connect(m_surface, &WebSurface::loadFinished, this, &MonacoDiffView::loadFinished);
    }
    connect(&plimsworth::Appearance::shared(), &plimsworth::Appearance::changed, this, &MonacoDiffView::update);
    update();
}

MonacoDiffView::~MonacoDiffView()
{
    if (m_surface != nullptr) {
        handler()->withdraw(m_documentName);
    }
}

void MonacoDiffView::update()
{
    const std::optional<QString> html = MonacoDiffPage::html(MonacoDiffPage::templateText(), m_text1.get(),
        m_text2.get(), plimsworth::Appearance::shared().scheme(), m_style.get());
    if (!html || m_surface == nullptr) {
        return;
    }
    // Every update is a new document on a new page, which may go nowhere else.
    m_surface->loadOnFreshPage(handler()->publish(m_documentName, *html));
}

} // namespace brindlet
