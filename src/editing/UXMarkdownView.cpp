#include "editing/UXMarkdownView.h"

#include "editors/web/WebEngine.h"
#include "editors/web/WebSurface.h"
#include "editing/MarkdownSchemeHandler.h"
#include "editing/MarkdownWebPage.h"

#include <QUuid>
#include <QVBoxLayout>

namespace brindlet {

UXMarkdownView::UXMarkdownView(QWidget* parent)
    : QWidget(parent)
    , m_addresses(MarkdownPageAddresses::standard())
    , m_documentName(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(webView());
}

UXMarkdownView::~UXMarkdownView()
{
    if (m_page) {
        MarkdownSchemeHandler::installed()->withdraw(m_documentName);
    }
}

QWidget* UXMarkdownView::webView()
{
    if (!m_webView) {
        if (WebSurface* surface = WebEngine::shared().makeSurface(MarkdownWebPage::settings(), this)) {
            m_page = new MarkdownWebPage(surface, this);
            m_webView = surface->widget();
            m_webView->setAttribute(Qt::WA_TranslucentBackground);
            connect(surface, &WebSurface::loadFinished, this, &UXMarkdownView::loadFinished);
        } else {
            m_webView = new QWidget(this);
        }
    }
    return m_webView;
}

WebSurface* UXMarkdownView::surface()
{
    webView();
    return m_page ? m_page->surface() : nullptr;
}

void UXMarkdownView::load(const QString& text)
{
    webView();
    if (!m_page) {
        return;
    }
    const QString html = MarkdownPage::html(text, m_option, m_colorScheme, m_addresses);
    // Served by our handler rather than handed over as a string: a page as large as the text
    // makes it loads like any other, and shares the origin of the libraries it imports.
    m_page->show(MarkdownSchemeHandler::installed()->publish(m_documentName, html));
}

} // namespace brindlet
