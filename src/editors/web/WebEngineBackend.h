#pragma once

// The seam between the program and the web engine plug-in (libbrindlet_webengine.so), the one
// library that links QtWebEngine. The plug-in is loaded when the first web view is asked for
// (WebEngine), so a session that shows no page never maps the engine. Only Qt's own value and
// widget types and plain C++ cross this seam: the plug-in links none of our modules (it would
// get copies of their singletons), and reaches the program only through the callbacks below.

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QWidget;

namespace brindlet {

// Why a page navigates.
enum class WebNavigationType { linkClicked, typed, formSubmitted, backForward, reload, redirect, other };

// How a page of a surface is set up (every page of a surface the same way).
struct WebPageSettings {
    enum class Navigation {
        // The page accepts one navigation: the first to the address it was told to load. It
        // never moves on (links, scripts, drops, reloads) and never opens windows.
        locked,
        // Every navigation is put to the owner (WebPageEvents::acceptNavigation).
        ownerDecides,
    };
    Navigation navigation = Navigation::locked;
    // The page draws nothing where its document draws nothing.
    bool transparent = false;
    // The page gets the message handlers window.webkit.messageHandlers.NAME.postMessage(body).
    bool messages = false;
    // No file addresses, clipboard or plug-ins for the page's scripts.
    bool sealed = false;
    // Script errors of the page are printed on standard output.
    bool printsScriptErrors = true;
};

// What the pages of a surface report; only the page the surface shows reports.
struct WebPageEvents {
    std::function<bool(const QUrl& url, WebNavigationType type, bool isMainFrame)> acceptNavigation;
    // A message posted by the page: its handler name and the JSON value posted.
    std::function<void(const QString& name, const QJsonValue& body)> messagePosted;
    std::function<void(bool ok)> loadFinished;
    // The renderer ended other than normally (told on a later turn); the page is blank.
    std::function<void()> rendererLost;
};

// A document served to the pages over a scheme of our own.
struct WebReply {
    QByteArray mimeType;
    QByteArray data;
};
using WebResolver = std::function<std::optional<WebReply>(const QUrl& url)>;

// One web view and the page it shows.
class WebSurfaceBackend {
public:
    virtual ~WebSurfaceBackend() = default;

    // The web view, made on first call; its page loads without it.
    virtual QWidget* widget() = 0;
    // Loads `url` on the page shown.
    virtual void load(const QUrl& url) = 0;
    // Puts a fresh page in place of the one shown (which goes) and loads `url` on it.
    virtual void loadOnFreshPage(const QUrl& url) = 0;
    // Runs `script` in the page; `done` (may be empty) gets its value, or an invalid value when
    // there is no page.
    virtual void runJavaScript(const QString& script, std::function<void(const QVariant&)> done) = 0;
    // Cut, Copy, Paste and Select All of the page.
    virtual QList<QAction*> editActions() = 0;
    // The renderer process of the page (0 while there is none).
    virtual qint64 rendererProcessId() const = 0;
};

class WebEngineBackend {
public:
    static constexpr int interfaceVersion = 1;
    // The plug-in's one exported function: WebEngineBackend* brindletWebEngine(int version),
    // null when it does not speak `version`.
    static constexpr const char* entryPoint = "brindletWebEngine";
    using Entry = WebEngineBackend* (*)(int version);

    virtual ~WebEngineBackend() = default;

    // Web views draw without a GPU (decided by the program before the first page).
    virtual void drawInSoftware() = 0;
    // Declares a scheme of our own pages: secure, same-origin, never local. Only works before
    // the first page starts the engine.
    virtual void registerScheme(const QByteArray& scheme) = 0;
    // Answers the requests for `scheme` with `resolver` (on the main thread).
    virtual void serve(const QByteArray& scheme, WebResolver resolver) = 0;
    virtual std::unique_ptr<WebSurfaceBackend> makeSurface(const WebPageSettings& settings, WebPageEvents events) = 0;
};

} // namespace brindlet
