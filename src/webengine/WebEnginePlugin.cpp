// The plug-in's entry: the engine the program drives through WebEngineBackend.
#include "editors/web/WebEngineBackend.h"
#include "webengine/WebProfile.h"
#include "webengine/WebSurfaceView.h"

#include <QBuffer>
#include <QHash>
#include <QQuickWindow>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

namespace brindlet {

namespace {

// Answers the requests of one scheme with what the program's resolver gives.
class ResolvingSchemeHandler : public QWebEngineUrlSchemeHandler {
public:
    ResolvingSchemeHandler(WebResolver resolver, QObject* parent)
        : QWebEngineUrlSchemeHandler(parent)
        , m_resolver(std::move(resolver))
    {
    }

    void requestStarted(QWebEngineUrlRequestJob* job) override
    {
        if (job->requestMethod() != "GET") {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        std::optional<WebReply> reply = m_resolver ? m_resolver(job->requestUrl()) : std::nullopt;
        if (!reply) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        auto* buffer = new QBuffer(job);
        buffer->setData(reply->data);
        buffer->open(QIODevice::ReadOnly);
        job->reply(reply->mimeType, buffer);
    }

private:
    WebResolver m_resolver;
};

class Engine : public WebEngineBackend {
public:
    void drawInSoftware() override { QQuickWindow::setGraphicsApi(QSGRendererInterface::Software); }

    void registerScheme(const QByteArray& name) override
    {
        if (QWebEngineUrlScheme::schemeByName(name).name() == name) {
            return;
        }
        QWebEngineUrlScheme scheme(name);
        scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
        // Secure and same-origin, so the page may load its ES modules from here; never local,
        // so the page has no way to file: addresses.
        scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
        QWebEngineUrlScheme::registerScheme(scheme);
    }

    void serve(const QByteArray& scheme, WebResolver resolver) override
    {
        QWebEngineProfile* profile = WebProfile::shared();
        if (const QWebEngineUrlSchemeHandler* existing = profile->urlSchemeHandler(scheme)) {
            profile->removeUrlSchemeHandler(const_cast<QWebEngineUrlSchemeHandler*>(existing));
        }
        profile->installUrlSchemeHandler(scheme, new ResolvingSchemeHandler(std::move(resolver), profile));
    }

    std::unique_ptr<WebSurfaceBackend> makeSurface(const WebPageSettings& settings, WebPageEvents events) override
    {
        return std::make_unique<WebSurfaceView>(settings, std::move(events));
    }
};

} // namespace

} // namespace brindlet

extern "C" Q_DECL_EXPORT brindlet::WebEngineBackend* brindletWebEngine(int version)
{
    if (version != brindlet::WebEngineBackend::interfaceVersion) {
        return nullptr;
    }
    // Lives as long as the process: the plug-in is never unloaded.
    static auto* engine = new brindlet::Engine();
    return engine;
}
