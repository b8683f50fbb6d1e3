#include "tools/diff/MonacoDiffView.h"

#include "editors/web/LocalSchemeHandler.h"
#include "editors/web/WebEngine.h"
#include "editors/web/WebSurface.h"
#include "foundation/FutureHelpers.h"
#include "ui-kit/Appearance.h"

#include <QThreadPool>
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

// The one thread that writes pages, one after the other. Nothing waits for it: it lives as long as
// the process.
QThreadPool& pageWriter()
{
    static QThreadPool* const pool = [] {
        auto* writer = new QThreadPool;
        writer->setMaxThreadCount(1);
        writer->setObjectName(QStringLiteral("MonacoDiffView"));
        return writer;
    }();
    return *pool;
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
    // The page says when Monaco has shown its diff.
    settings.messages = true;
    // Until the page paints its theme, the view shows the window's own background, not white.
    settings.transparent = true;
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    m_surface = WebEngine::shared().makeSurface(settings, this);
    m_webView = m_surface != nullptr ? m_surface->widget() : new QWidget(this);
    layout->addWidget(m_webView);
    if (m_surface != nullptr) {
        connect(m_surface, &WebSurface::loadFinished, this, [this](bool ok) {
            if (!ok && m_loadedPage == m_newestPage->load()) {
                setComputing(false); // a page that never loaded computes nothing
            }
            emit loadFinished(ok);
        });
        // Only the page the surface shows posts: once the newest update's page is there, its
        // message is about its texts.
        connect(m_surface, &WebSurface::messagePosted, this, [this](const QString& name) {
            if (name == QLatin1String(diffShownMessage) && m_loadedPage == m_newestPage->load()) {
                setComputing(false);
            }
        });
        connect(m_surface, &WebSurface::rendererLost, this, [this] { setComputing(false); });
    }
    connect(&plimsworth::Appearance::shared(), &plimsworth::Appearance::changed, this, &MonacoDiffView::update);
    update();
}

MonacoDiffView::~MonacoDiffView()
{
    m_newestPage->store(0); // a page still to be written for this view never is
    if (m_surface != nullptr) {
        handler()->withdraw(m_documentName);
    }
}

void MonacoDiffView::update()
{
    std::optional<QString> pageTemplate = MonacoDiffPage::templateText();
    if (m_surface == nullptr || !pageTemplate) {
        return; // no page to show: the view stays as it is
    }
    const std::uint64_t request = m_newestPage->load() + 1;
    m_newestPage->store(request);
    setComputing(true);
    plimsworth::runThenOnLaterTurn(
        &pageWriter(), this,
        [newest = m_newestPage, request, pageTemplate = std::move(pageTemplate), text1 = m_text1.get(),
            text2 = m_text2.get(), scheme = plimsworth::Appearance::shared().scheme(),
            style = m_style.get()]() -> std::optional<QByteArray> {
            if (newest->load() != request) {
                return std::nullopt; // a newer update came before this one's turn
            }
            const std::optional<QString> html = MonacoDiffPage::html(pageTemplate, text1, text2, scheme, style);
            return html ? std::optional<QByteArray>(html->toUtf8()) : std::nullopt;
        },
        [this, request](const std::optional<QByteArray>& page) {
            if (page && m_newestPage->load() == request) {
                // Every update is a new document on a new page, which may go nowhere else.
                m_loadedPage = request;
                m_surface->loadOnFreshPage(handler()->publishUtf8(m_documentName, *page));
            }
        });
}

void MonacoDiffView::setComputing(bool computing)
{
    if (computing == m_computing) {
        return;
    }
    m_computing = computing;
    emit computingChanged(computing);
}

} // namespace brindlet
