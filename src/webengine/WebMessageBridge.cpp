/*
 * Carries messages from page scripts to the program over a web channel. install() registers the
 * bridge and injects a script that defines window.webkit.messageHandlers; postMessage() there
 * encodes its body as JSON and calls post(), which decodes it and emits messageReceived. Messages
 * sent before the channel connects wait in a queue in the page and are then posted in order.
 */
#include "webengine/WebMessageBridge.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace brindlet {

namespace {

// The page side: defines window.webkit.messageHandlers before any page script runs.
constexpr char kShim[] = R"JS(
(function () {
  if (window.webkit && window.webkit.messageHandlers) { return; }
  var queue = [];
  var bridge = null;
  function encode(body) { return JSON.stringify(body === undefined ? null : body); }
  function send(name, body) {
    var json = encode(body);
    if (bridge) { bridge.post(name, json); } else { queue.push([name, json]); }
  }
  var handlers = new Proxy({}, {
    get: function (target, name) {
      if (typeof name !== 'string') { return undefined; }
      return { postMessage: function (body) { send(name, body); } };
    }
  });
  window.webkit = { messageHandlers: handlers };
  function connect() {
    if (typeof qt === 'undefined' || !qt.webChannelTransport) { setTimeout(connect, 0); return; }
    new QWebChannel(qt.webChannelTransport, function (channel) {
      bridge = channel.objects.brindletBridge;
      var pending = queue;
      queue = [];
      pending.forEach(function (message) { bridge.post(message[0], message[1]); });
    });
  }
  connect();
})();
)JS";

QString channelScript()
{
    QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

} // namespace

WebMessageBridge::WebMessageBridge(QObject* parent)
    : QObject(parent)
{
}

WebMessageBridge* WebMessageBridge::install(QWebEnginePage* page)
{
    // The page is the parent of both bridge and channel, so they die with it and the caller must
    // not delete the result.
    auto* bridge = new WebMessageBridge(page);
    auto* channel = new QWebChannel(page);
    // The script looks the object up under this name, so both must change together.
    channel->registerObject(QStringLiteral("brindletBridge"), bridge);
    page->setWebChannel(channel);

    QWebEngineScript script;
    script.setName(QStringLiteral("brindlet-message-handlers"));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    // In an isolated world the page's own scripts would not see the handlers.
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    // The library comes first because the shim uses its QWebChannel constructor.
    script.setSourceCode(channelScript() + QLatin1String(kShim));
    page->scripts().insert(script);
    return bridge;
}

void WebMessageBridge::post(const QString& name, const QString& json)
{
    // Wrapped in an array so that scalar bodies (a string, a number) parse too.
    const QJsonDocument document
        = QJsonDocument::fromJson(QByteArrayLiteral("[") + json.toUtf8() + QByteArrayLiteral("]"));
    // For example, the text 5 becomes [5] and yields 5. Text that does not parse yields a null
    // value, and the signal is still emitted.
    const QJsonValue body = document.isArray() && !document.array().isEmpty() ? document.array().first() : QJsonValue();
    emit messageReceived(name, body);
}

} // namespace brindlet
