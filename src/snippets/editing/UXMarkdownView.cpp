#include "snippets/editing/UXMarkdownView.h"

#include "snippets/editing/MarkdownSchemeHandler.h"
#include "snippets/editing/MarkdownWebPage.h"

#include <QUuid>
#include <QVBoxLayout>
#include <QWebEngineView>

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
        MarkdownSchemeHandler::installed(m_page->profile())->withdraw(m_documentName);
    }
}

QWebEngineView* UXMarkdownView::webView()
{
    if (!m_webView) {
        m_webView = new QWebEngineView(this);
        m_page = new MarkdownWebPage(m_webView);
        m_webView->setPage(m_page);
        m_webView->setAttribute(Qt::WA_TranslucentBackground);
        m_webView->setContextMenuPolicy(Qt::NoContextMenu);
        connect(m_page, &QWebEnginePage::loadFinished, this, &UXMarkdownView::loadFinished);
    }
    return m_webView;
}

MarkdownWebPage* UXMarkdownView::page()
{
    webView();
    return m_page;
}

void UXMarkdownView::load(const QString& text)
{
    MarkdownWebPage* target = page();
    const QString html = MarkdownPage::html(text, m_option, m_colorScheme, m_addresses);
    // Served by our handler rather than handed over as a string: a page as large as the text
    // makes it loads like any other, and shares the origin of the libraries it imports.
    target->show(MarkdownSchemeHandler::installed(target->profile())->publish(m_documentName, html));
}

} // namespace brindlet
