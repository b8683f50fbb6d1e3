#pragma once

#include <QJsonValue>
#include <QObject>

class QWebEnginePage;

namespace brindlet {

// Gives a page the message handlers of the page protocol:
//   window.webkit.messageHandlers.NAME.postMessage(body)
// Messages travel over a QWebChannel; those posted before the channel is up are queued in the
// page and delivered in order once it is. Each arrives here as (name, body), with the body as
// the JSON value the page posted.
class WebMessageBridge : public QObject {
    Q_OBJECT
public:
    // Installs the channel, the page-side script and a bridge owned by `page`. Call before the
    // page loads its content.
    static WebMessageBridge* install(QWebEnginePage* page);

    // Called by the page script; `json` is the posted body as JSON text.
    Q_INVOKABLE void post(const QString& name, const QString& json);

signals:
    void messageReceived(const QString& name, const QJsonValue& body);

private:
    explicit WebMessageBridge(QObject* parent);
};

} // namespace brindlet
