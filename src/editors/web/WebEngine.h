#pragma once

#include "editors/web/WebEngineBackend.h"

#include <QByteArrayList>
#include <QStringList>

class QObject;

namespace brindlet {

class WebSurface;

// The web engine, loaded from its plug-in (libbrindlet_webengine.so) when the first web view is
// asked for, so that a session that shows no page never maps it. Every web view comes from here:
//
//     if (WebSurface* surface = WebEngine::shared().makeSurface(settings, this)) { ... }
//
// Without the plug-in (missing, or failing to load) no surface is made: each view then shows
// what it shows without its page, and one line says why.
class WebEngine {
public:
    // The engine of the application: the plug-in beside the program (as installed), else the
    // one of the build tree.
    static WebEngine& shared();
    // An engine loaded from the first of `candidates` (paths of the plug-in) that exists.
    explicit WebEngine(QStringList candidates);
    ~WebEngine();

    // Declares a scheme of our own pages to every engine; must run before the first page (a
    // static initialiser of the module that uses the scheme does it). Calling it again does
    // nothing.
    static void registerScheme(const QByteArray& scheme);

    // Whether the engine is there (loads it on the first call).
    bool isAvailable();
    // Whether the plug-in is loaded already (loads nothing).
    bool isLoaded() const { return m_backend != nullptr; }

    // A web view and its page, owned by `parent`; null without the engine.
    WebSurface* makeSurface(const WebPageSettings& settings, QObject* parent = nullptr);
    // Answers the pages' requests for `scheme` with `resolver` (nothing without the engine).
    void serve(const QByteArray& scheme, WebResolver resolver);

    // What keeps the engine from loading (empty while it loads or has not been tried).
    QString errorString() const { return m_error; }

private:
    WebEngine(const WebEngine&) = delete;
    WebEngine& operator=(const WebEngine&) = delete;

    QStringList m_candidates;
    WebEngineBackend* m_backend = nullptr;
    bool m_tried = false;
    QString m_error;
};

} // namespace brindlet
