#include "editors/web/AceWebView.h"

#include "editors/web/EditorResources.h"
#include "editors/web/ForwardedKeys.h"
#include "editors/web/WebEngine.h"
#include "editors/web/WebSurface.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <atomic>
#include <cstdio>

namespace brindlet {

namespace {

// One editor page loaded ahead of need, so the next editor shows at once: made when the event
// loop is next idle after an editor was created, handed to the next editor of the default page.
class SparePage {
public:
    // A surface loading the editor page; null without the web engine.
    static WebSurface* make(const QString& pagePath)
    {
        WebPageSettings settings;
        // The page draws on a transparent view, so no white flash shows before the theme applies.
        settings.transparent = true;
        settings.messages = true;
        WebSurface* surface = WebEngine::shared().makeSurface(settings);
        if (surface == nullptr) {
            return nullptr;
        }
        // An untouched page posts only its readiness; remember it for whoever takes the page.
        QObject::connect(surface, &WebSurface::messagePosted, surface, [surface](const QString& name) {
            if (name == QLatin1String("aceEditorDidReady")) {
                surface->setProperty(kReadyProperty, true);
            }
        });
        // A spare page whose renderer died is of no use: another is made when next needed.
        QObject::connect(surface, &WebSurface::rendererLost, surface, [surface, pagePath] {
            if (s_spare == surface) {
                s_spare = nullptr;
                surface->deleteLater();
                prepareLater(pagePath);
            }
        });
        surface->load(QUrl::fromLocalFile(pagePath));
        return surface;
    }

    static bool isReady(const WebSurface* surface) { return surface->property(kReadyProperty).toBool(); }

    static bool isNextReady() { return s_spare.data() != nullptr && isReady(s_spare.data()); }

    static WebSurface* take() { return s_spare.data() != nullptr ? std::exchange(s_spare, nullptr).data() : nullptr; }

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
    static inline QPointer<WebSurface> s_spare;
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

    const bool shared = pagePath == EditorResources::pagePath();
    WebSurface* surface = shared ? SparePage::take() : nullptr;
    if (surface == nullptr) {
        surface = SparePage::make(pagePath);
    }
    if (surface == nullptr) {
        showFallback();
        return;
    }
    m_pagePath = pagePath;
    attachSurface(surface);
    if (SparePage::isReady(m_surface)) {
        m_host.handleMessage(QStringLiteral("aceEditorDidReady"), QJsonValue());
        QMetaObject::invokeMethod(this, &AceWebView::pageReady, Qt::QueuedConnection);
        // Behind what the owner sends as it sets the editor up, right after this.
        QMetaObject::invokeMethod(this, &AceWebView::letKeysThrough, Qt::QueuedConnection);
    }
    if (shared) {
        SparePage::prepareLater(pagePath);
    }
}

bool AceWebView::isNextPageReady()
{
    return SparePage::isNextReady();
}

void AceWebView::attachSurface(WebSurface* surface)
{
    m_surface = surface;
    m_surface->setParent(this);
    m_webView = m_surface->widget();
    m_webView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_webView, &QWidget::customContextMenuRequested, this, &AceWebView::showContextMenu);
    layout()->addWidget(m_webView);
    setFocusProxy(m_webView);
    m_keys = new ForwardedKeys(m_webView, [this] { m_host.keySent(); });
    m_keys->onKeyHeldForPage = [this] { m_host.setKeysWaitingForPage(true); };
    m_keys->waitForPage();
    connect(m_surface, &WebSurface::messagePosted, this, [this](const QString& name, const QJsonValue& body) {
        m_host.handleMessage(name, body);
        if (name == QLatin1String("aceEditorDidReady")) {
            letKeysThrough();
            emit pageReady();
        }
    });
    connect(m_surface, &WebSurface::rendererLost, this, &AceWebView::replaceLostPage);
}

void AceWebView::replaceLostPage()
{
    if (!m_reloads.spend()) {
        return;
    }
    // What the page reported reaches the owner; the host then waits for the fresh page, which the
    // owner fills from its model.
    m_host.pageWillReload();
    ++m_pageGeneration;
    m_keys->waitForPage();
    m_surface->loadOnFreshPage(QUrl::fromLocalFile(m_pagePath));
    emit pageReloading();
}

void AceWebView::letKeysThrough()
{
    // Once this has run, the editor has the focus the keys are typed into.
    releaseKeysAfter(QStringLiteral("editor.focus()"));
}

void AceWebView::textSent()
{
    // A page still loading holds the keys already, until it has its text.
    if (m_keys == nullptr || m_keys->isWaitingForPage() || !m_host.pageLoaded()) {
        return;
    }
    m_keys->waitForPage();
    releaseKeysAfter(QStringLiteral("undefined"));
}

void AceWebView::releaseKeysAfter(const QString& statement)
{
    if (m_keys == nullptr || !m_keys->isWaitingForPage()) {
        return;
    }
    // The page runs statements in the order they were sent: once this one has run, so has the
    // text.
    // The answer reaches only a view still there (runJavaScript).
    const int generation = m_pageGeneration;
    m_host.evaluate(statement, [this, generation](const ScriptResult&) {
        if (m_pageGeneration != generation) {
            return; // a page since lost
        }
        m_keys->pageCanTakeKeys();
        m_host.setKeysWaitingForPage(false);
    });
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
    if (m_surface == nullptr) {
        if (done) {
            done(QVariant());
        }
        return;
    }
    if (!done) {
        m_surface->runJavaScript(script, {});
        return;
    }
    // The surface goes with the view, after its members: what the page answers then is dropped.
    m_surface->runJavaScript(
        script, [alive = QPointer<QObject>(m_lifetime.context()), done = std::move(done)](const QVariant& value) {
            if (alive != nullptr) {
                done(value);
            }
        });
}

void AceWebView::showContextMenu(const QPoint& position)
{
    QMenu menu(this);
    const QList<QAction*> actions = m_surface->editActions();
    for (int index = 0; index < actions.size(); ++index) {
        if (index == actions.size() - 1) {
            menu.addSeparator(); // before Select All
        }
        menu.addAction(actions[index]);
    }
    menu.exec(m_webView->mapToGlobal(position));
}

} // namespace brindlet
