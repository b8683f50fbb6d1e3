#pragma once

#include "editors/web/WebEngineBackend.h"

#include <QObject>
#include <QPointer>

class QWebEngineView;

namespace brindlet {

class WebPage;

// A surface of the plug-in: a web view (made when first asked for) and the page it shows. Only
// the page shown reports to the owner; a page put aside goes on a later turn.
class WebSurfaceView : public QObject, public WebSurfaceBackend {
    Q_OBJECT
public:
    WebSurfaceView(const WebPageSettings& settings, WebPageEvents events);
    ~WebSurfaceView() override;

    QWidget* widget() override;
    void load(const QUrl& url) override;
    void loadOnFreshPage(const QUrl& url) override;
    void runJavaScript(const QString& script, std::function<void(const QVariant&)> done) override;
    QList<QAction*> editActions() override;
    qint64 rendererProcessId() const override;

private:
    WebPage* makePage();

    WebPageSettings m_settings;
    WebPageEvents m_events;
    QPointer<QWebEngineView> m_view;
    QPointer<WebPage> m_page;
    bool m_pageUsed = false;
};

} // namespace brindlet
