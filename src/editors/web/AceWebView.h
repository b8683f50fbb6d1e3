#pragma once

#include "editors/web/AceEditorHost.h"
#include "editors/web/ReloadBudget.h"
#include "foundation/Lifetime.h"

#include <QWidget>

#include <memory>

class QPlainTextEdit;

namespace brindlet {

class ForwardedKeys;
class WebSurface;

// The code editor widget: the Ace editor page in a web view, driven through host(). Embedding
// views normally use AceEditorView, which configures it from an Option; callers that keep the
// widget (handed to them by Events::onView) drive it directly:
//
//     view->host().setText(formatted);
//     view->host().insert(placeholder);
//
// When the editor page is missing from the resources (or the web engine is), it prints "Ace editor is missing" (once
// per process) and shows the text read-only instead. When the renderer dies a fresh page takes the
// lost one's place (pageReloading).
//
// Keys typed into the view before its page can take them (the page still loading, or not yet
// given its text and the focus) are held and handed to the page in order once it can
// (ForwardedKeys::waitForPage): none is dropped, and none is overwritten by the text. The same
// holds for a new text sent to a page that has loaded: keys typed while it is on its way go in
// after it.
//
// A view that goes is not called back: the answers its page still owes it are dropped, and so
// are the completions given to its host for them.
class AceWebView : public QWidget, private AceScriptTransport {
    Q_OBJECT
public:
    explicit AceWebView(QWidget* parent = nullptr);
    // Loads the editor page at `pagePath` (an empty or missing path shows the fallback).
    explicit AceWebView(const QString& pagePath, QWidget* parent = nullptr);
    ~AceWebView() override;

    AceEditorHost& host() { return m_host; }
    const AceEditorHost& host() const { return m_host; }

    // Whether the editor page loaded ahead of need is ready, so that the next editor of the
    // default page shows at once.
    static bool isNextPageReady();

    // Whether the page could not be loaded and the plain-text fallback shows instead.
    bool isFallback() const { return m_fallback != nullptr; }
    // The web view (null in the fallback).
    QWidget* webView() const { return m_webView; }
    // The editor page's surface (null in the fallback).
    WebSurface* surface() const { return m_surface; }

signals:
    // The page posted "aceEditorDidReady".
    void pageReady();
    // The renderer died and a fresh page loads in place of the lost one: the host has handed on
    // what the page reported and waits for the new page, which the owner configures again (text
    // included).
    void pageReloading();

private:
    void runJavaScript(const QString& script, std::function<void(const QVariant&)> done) override;
    void attachSurface(WebSurface* surface);
    void replaceLostPage();
    // Keys typed from now on are held until the page has the text just sent to it.
    void textSent() override;
    // Once the page has run what it was sent before it was ready (the text) and its editor has the
    // focus, the keys held for it go on.
    void letKeysThrough();
    // The keys held for the page go on once it has run `statement` (and everything sent before).
    void releaseKeysAfter(const QString& statement);
    void showFallback();
    void showContextMenu(const QPoint& position);

    AceEditorHost m_host;
    QWidget* m_webView = nullptr;
    WebSurface* m_surface = nullptr;
    QPlainTextEdit* m_fallback = nullptr;
    ForwardedKeys* m_keys = nullptr;
    int m_pageGeneration = 0; // one more with each page put in place
    QString m_pagePath;
    ReloadBudget m_reloads;
    // Declared last, so it goes first: the page answers the statements it has not run yet as it
    // goes, after the view's members are gone, and those answers are dropped from then on.
    plimsworth::Lifetime m_lifetime;
};

} // namespace brindlet
