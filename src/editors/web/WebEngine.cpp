#include "editors/web/WebEngine.h"

#include "editors/web/WebRendering.h"
#include "editors/web/WebSurface.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

#include <cstdio>

namespace brindlet {

namespace {

constexpr char kPluginName[] = "libbrindlet_webengine.so";

// The engine draws with OpenGL contexts shared with the application's, which must be asked for
// before the application object is made; the engine, loaded later, cannot ask. Every program
// that can show a web view asks here, before main().
const bool sharesOpenGLContexts = [] {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    return true;
}();

QByteArrayList& declaredSchemes()
{
    static QByteArrayList schemes;
    return schemes;
}

QList<WebEngine*>& loadedEngines()
{
    static QList<WebEngine*> engines;
    return engines;
}

} // namespace

WebEngine& WebEngine::shared()
{
    static WebEngine* engine = [] {
        QStringList candidates;
        if (QCoreApplication::instance() != nullptr) {
            candidates.append(QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(kPluginName));
        }
#ifdef BRINDLET_WEBENGINE_BUILD_DIR
        candidates.append(QStringLiteral(BRINDLET_WEBENGINE_BUILD_DIR "/") + QLatin1String(kPluginName));
#endif
        return new WebEngine(candidates);
    }();
    return *engine;
}

WebEngine::WebEngine(QStringList candidates)
    : m_candidates(std::move(candidates))
{
}

WebEngine::~WebEngine()
{
    loadedEngines().removeAll(this);
}

void WebEngine::registerScheme(const QByteArray& scheme)
{
    if (declaredSchemes().contains(scheme)) {
        return;
    }
    declaredSchemes().append(scheme);
    for (WebEngine* engine : loadedEngines()) {
        engine->m_backend->registerScheme(scheme);
    }
}

bool WebEngine::isAvailable()
{
    if (m_tried) {
        return m_backend != nullptr;
    }
    m_tried = true;
    (void)sharesOpenGLContexts;
    QString path;
    for (const QString& candidate : m_candidates) {
        if (QFileInfo::exists(candidate)) {
            path = candidate;
            break;
        }
    }
    if (path.isEmpty()) {
        m_error = QStringLiteral("%1 not found").arg(QLatin1String(kPluginName));
    } else if (!QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts)) {
        // Without them the engine crashes at its first page.
        m_error = QStringLiteral("the application does not share OpenGL contexts");
    } else {
        QLibrary library(path);
        // Once loaded it stays: the engine shuts down with the application.
        library.setLoadHints(QLibrary::PreventUnloadHint);
        const auto entry = reinterpret_cast<WebEngineBackend::Entry>(library.resolve(WebEngineBackend::entryPoint));
        if (entry == nullptr) {
            m_error = library.errorString();
        } else if ((m_backend = entry(WebEngineBackend::interfaceVersion)) == nullptr) {
            m_error = QStringLiteral("%1 does not match this program").arg(path);
        }
    }
    if (m_backend == nullptr) {
        std::fprintf(stderr, "Web engine unavailable: %s\n", qPrintable(m_error));
        std::fflush(stderr);
        return false;
    }
    // How pages are drawn and which schemes are ours are fixed before the first page exists.
    if (WebRendering::choose()) {
        m_backend->drawInSoftware();
    }
    for (const QByteArray& scheme : declaredSchemes()) {
        m_backend->registerScheme(scheme);
    }
    loadedEngines().append(this);
    return true;
}

WebSurface* WebEngine::makeSurface(const WebPageSettings& settings, QObject* parent)
{
    if (!isAvailable()) {
        return nullptr;
    }
    auto* surface = new WebSurface(parent);
    surface->m_backend = m_backend->makeSurface(settings, surface->events());
    return surface;
}

void WebEngine::serve(const QByteArray& scheme, WebResolver resolver)
{
    if (isAvailable()) {
        m_backend->serve(scheme, std::move(resolver));
    }
}

} // namespace brindlet
