#include "editors/web/AceWebView.h"

#include "editors/web/EditorResources.h"
#include "editors/web/LockedWebPage.h"
#include "editors/web/WebMessageBridge.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineView>

#include <atomic>
#include <cstdio>

namespace brindlet {

namespace {

// One editor page loaded ahead of need, so the next editor shows at once: made when the event
// loop is next idle after an editor was created, handed to the next editor of the default page.
class SparePage {
public:
    static LockedWebPage* make(const QString& pagePath)
    {
        auto* page = new LockedWebPage();
        // The page draws on a transparent view, so no white flash shows before the theme applies.
        page->setBackgroundColor(Qt::transparent);
        WebMessageBridge* bridge = WebMessageBridge::install(page);
        // An untouched page posts only its readiness; remember it for whoever takes the page.
        QObject::connect(bridge, &WebMessageBridge::messageReceived, page, [page](const QString& name) {
            if (name == QLatin1String("aceEditorDidReady")) {
                page->setProperty(kReadyProperty, true);
            }
        });
        // A spare page whose renderer died is of no use: another is made when next needed.
        QObject::connect(page, &WebPage::rendererLost, page, [page, pagePath] {
            if (s_spare == page) {
                s_spare = nullptr;
                page->deleteLater();
                prepareLater(pagePath);
            }
        });
        page->loadOnce(QUrl::fromLocalFile(pagePath));
        return page;
    }

    static bool isReady(const LockedWebPage* page) { return page->property(kReadyProperty).toBool(); }

    static LockedWebPage* take()
    {
        return s_spare.data() != nullptr ? std::exchange(s_spare, nullptr).data() : nullptr;
    }

    static void prepareLater(const QString& pagePath)
    {
        QTimer::singleShot(0, QCoreApplication::instance(), [pagePath] {
            if (s_spare || QCoreApplication::closingDown()) {
                return;
            }
            s_spare = make(pagePath);
            // The web engine shuts down in a routine of the application's destructor; this one,
            // added later, runs before it and takes the unused page away first.
            static const bool cleanupAdded = [] {
                qAddPostRoutine([] { delete s_spare.data(); });
                return true;
            }();
            Q_UNUSED(cleanupAdded);
        });
    }

private:
    static constexpr const char* kReadyProperty = "aceEditorReady";
    static inline QPointer<LockedWebPage> s_spare;
};

} // namespace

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

    m_pagePath = pagePath;
    const bool shared = pagePath == EditorResources::pagePath();
    LockedWebPage* spare = shared ? SparePage::take() : nullptr;
    m_webView = new QWebEngineView(this);
    m_webView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_webView, &QWidget::customContextMenuRequested, this, &AceWebView::showContextMenu);
    layout->addWidget(m_webView);
    setFocusProxy(m_webView);
    attachPage(spare != nullptr ? spare : SparePage::make(pagePath));
    if (SparePage::isReady(m_page)) {
        m_host.handleMessage(QStringLiteral("aceEditorDidReady"), QJsonValue());
        QMetaObject::invokeMethod(this, &AceWebView::pageReady, Qt::QueuedConnection);
    }
    if (shared) {
        SparePage::prepareLater(pagePath);
    }
}

void AceWebView::attachPage(LockedWebPage* page)
{
    m_page = page;
    m_page->setParent(m_webView);
    m_webView->setPage(m_page);
    connect(m_page->findChild<WebMessageBridge*>(), &WebMessageBridge::messageReceived, this,
        [this](const QString& name, const QJsonValue& body) {
            m_host.handleMessage(name, body);
            if (name == QLatin1String("aceEditorDidReady")) {
                emit pageReady();
            }
        });
    connect(m_page, &WebPage::rendererLost, this, &AceWebView::replaceLostPage);
}

void AceWebView::replaceLostPage()
{
    if (!m_reloads.spend()) {
        return;
    }
    // What the page reported reaches the owner; the host then waits for the fresh page, which the
    // owner fills from its model.
    m_host.pageWillReload();
    LockedWebPage* lost = m_page;
    attachPage(SparePage::make(m_pagePath));
    lost->deleteLater();
    emit pageReloading();
}

AceWebView::~AceWebView() = default;

void AceWebView::showFallback()
{
    static std::atomic_bool reported { false };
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
        { QWebEnginePage::Cut, QWebEnginePage::Copy, QWebEnginePage::Paste, QWebEnginePage::SelectAll }) {
        if (action == QWebEnginePage::SelectAll) {
            menu.addSeparator();
        }
        menu.addAction(m_page->action(action));
    }
    menu.exec(m_webView->mapToGlobal(position));
}

} // namespace brindlet
