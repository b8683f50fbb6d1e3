#include "editors/web/AceWebView.h"

#include "editors/web/EditorResources.h"
#include "editors/web/LockedWebPage.h"
#include "editors/web/WebMessageBridge.h"

#include <QFileInfo>
#include <QMenu>
#include <QPlainTextEdit>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineView>

#include <atomic>
#include <cstdio>

namespace brindlet {

AceWebView::AceWebView(QWidget* parent)
    : AceWebView(EditorResources::pagePath(), parent)
{
}

AceWebView::AceWebView(const QString& pagePath, QWidget* parent)
    : QWidget(parent)
    , m_host(*this)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    if (pagePath.isEmpty() || !QFileInfo::exists(pagePath)) {
        showFallback();
        return;
    }

    m_webView = new QWebEngineView(this);
    m_page = new LockedWebPage(m_webView);
    // The page draws on a transparent view, so no white flash shows before the theme applies.
    m_page->setBackgroundColor(Qt::transparent);
    m_webView->setPage(m_page);
    m_webView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_webView, &QWidget::customContextMenuRequested, this, &AceWebView::showContextMenu);
    layout->addWidget(m_webView);
    setFocusProxy(m_webView);

    WebMessageBridge* bridge = WebMessageBridge::install(m_page);
    connect(bridge, &WebMessageBridge::messageReceived, this, [this](const QString& name, const QJsonValue& body) {
        m_host.handleMessage(name, body);
        if (name == QLatin1String("aceEditorDidReady")) {
            emit pageReady();
        }
    });
    m_page->loadOnce(QUrl::fromLocalFile(pagePath));
}

AceWebView::~AceWebView() = default;

void AceWebView::showFallback()
{
    static std::atomic_bool reported{false};
    if (!reported.exchange(true)) {
        std::printf("Ace editor is missing\n");
        std::fflush(stdout);
    }
    m_fallback = new QPlainTextEdit(this);
    m_fallback->setReadOnly(true);
    m_fallback->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QFont font(QStringLiteral("monospace"));
    font.setStyleHint(QFont::Monospace);
    m_fallback->setFont(font);
    layout()->addWidget(m_fallback);
    m_host.setContentListener([this](const QString& text) {
        if (m_fallback->toPlainText() != text) {
            m_fallback->setPlainText(text);
        }
    });
    // Nothing will load: statements are dropped rather than kept waiting forever.
    m_host.handleMessage(QStringLiteral("aceEditorDidReady"), QJsonValue());
}

void AceWebView::runJavaScript(const QString& script, std::function<void(const QVariant&)> done)
{
    if (m_page == nullptr) {
        if (done) {
            done(QVariant());
        }
        return;
    }
    if (done) {
        m_page->runJavaScript(script, [done = std::move(done)](const QVariant& value) { done(value); });
    } else {
        m_page->runJavaScript(script);
    }
}

void AceWebView::showContextMenu(const QPoint& position)
{
    QMenu menu(this);
    for (const QWebEnginePage::WebAction action :
         {QWebEnginePage::Cut, QWebEnginePage::Copy, QWebEnginePage::Paste, QWebEnginePage::SelectAll}) {
        if (action == QWebEnginePage::SelectAll) {
            menu.addSeparator();
        }
        menu.addAction(m_page->action(action));
    }
    menu.exec(m_webView->mapToGlobal(position));
}

} // namespace brindlet
