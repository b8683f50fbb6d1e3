/*
 * Answers requests under a custom URL scheme, from HTML documents held in memory or from files in
 * one resource folder. installed() makes one handler per scheme and connects it to the web engine,
 * whose requests then go through resolve(). A page is first published under a name, which yields
 * the address to load; resolve() finds it again by that name until it is withdrawn.
 */
#include "editors/web/LocalSchemeHandler.h"

#include "editors/web/WebEngine.h"
#include "foundation/Resources.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace brindlet {

namespace {

const QString host = QStringLiteral("resources");

} // namespace

void LocalSchemeHandler::registerScheme(const QByteArray& scheme)
{
    WebEngine::registerScheme(scheme);
}

LocalSchemeHandler* LocalSchemeHandler::installed(const QByteArray& scheme, const QString& folder)
{
    static QHash<QByteArray, LocalSchemeHandler*> handlers;
    // The folder counts only in the first call for a scheme; later calls get the existing handler,
    // whatever folder they pass. Handlers are not deleted here, so the pointer held by the
    // callback below stays valid. The capture copies that pointer, not the reference into the
    // hash, which may move its entries as it grows.
    LocalSchemeHandler*& handler = handlers[scheme];
    if (handler == nullptr) {
        handler = new LocalSchemeHandler(scheme, plimsworth::Resources::path(folder));
        WebEngine::shared().serve(scheme, [handler](const QUrl& url) -> std::optional<WebReply> {
            std::optional<Reply> reply = handler->resolve(url);
            if (!reply) {
                return std::nullopt;
            }
            return WebReply { reply->mimeType, reply->data };
        });
    }
    return handler;
}

LocalSchemeHandler::LocalSchemeHandler(QByteArray scheme, QString root)
    : m_scheme(std::move(scheme))
    , m_root(std::move(root))
{
}

QUrl LocalSchemeHandler::baseUrl() const
{
    return QUrl(QStringLiteral("%1://%2/").arg(QLatin1String(m_scheme), host));
}

QUrl LocalSchemeHandler::publish(const QString& name, const QString& html)
{
    return publishUtf8(name, html.toUtf8());
}

QUrl LocalSchemeHandler::publishUtf8(const QString& name, QByteArray html)
{
    // Replaces an earlier document of the same name. The name must be a single path segment,
    // because resolve() looks for documents only directly under the root.
    m_documents.insert(name, std::move(html));
    QUrl url = baseUrl().resolved(QUrl(name + QStringLiteral(".html")));
    // A new address for every version, so each load is a fresh document and never a cached one.
    url.setQuery(QStringLiteral("v=%1").arg(++m_version));
    return url;
}

void LocalSchemeHandler::withdraw(const QString& name)
{
    m_documents.remove(name);
}

QByteArray LocalSchemeHandler::mimeType(const QString& fileName)
{
    // suffix() takes what follows the last dot, so "ace.min.js" counts as "js". Browsers refuse
    // module scripts that lack a JavaScript type, so "mjs" needs its entry as well.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("js") || suffix == QLatin1String("mjs")) {
        return "text/javascript";
    }
    if (suffix == QLatin1String("css")) {
        return "text/css";
    }
    if (suffix == QLatin1String("html")) {
        return "text/html";
    }
    if (suffix == QLatin1String("svg")) {
        return "image/svg+xml";
    }
    if (suffix == QLatin1String("png")) {
        return "image/png";
    }
    if (suffix == QLatin1String("json")) {
        return "application/json";
    }
    return "application/octet-stream";
}

std::optional<LocalSchemeHandler::Reply> LocalSchemeHandler::resolve(const QUrl& url) const
{
    // QUrl turns scheme and host into lower case, so a handler's scheme must be given in lower
    // case to match.
    if (url.scheme() != QLatin1String(m_scheme) || url.host() != host) {
        return std::nullopt;
    }
    // Decoded before the checks, so that "%2e%2e" is seen as ".." and "%2F" as a separator.
    const QString path = url.path(QUrl::FullyDecoded);
    if (!path.startsWith(QLatin1Char('/')) || path.contains(QLatin1Char('\\'))) {
        return std::nullopt;
    }
    // No step outside the folder, not even one that would come back into it.
    const QStringList segments = path.mid(1).split(QLatin1Char('/'));
    for (const QString& segment : segments) {
        if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String("..")) {
            return std::nullopt;
        }
    }
    const QString relative = segments.join(QLatin1Char('/'));
    // "/editor.html" loses its five last characters and is looked up as "editor"; the version in
    // the query is ignored, so an older address gives the newest text. Such a path never falls
    // through to the folder, whereas "/sub/page.html" is read from there.
    if (segments.size() == 1 && relative.endsWith(QLatin1String(".html"))) {
        const auto document = m_documents.constFind(relative.chopped(5));
        if (document != m_documents.cend()) {
            // Published documents are always UTF-8 (publish() encodes them so).
            return Reply { "text/html; charset=utf-8", *document };
        }
        return std::nullopt;
    }
    // QDir takes an empty path for the current directory, so without a root only published
    // documents are served.
    if (m_root.isEmpty()) {
        return std::nullopt;
    }
    const QString rootPath = QFileInfo(m_root).canonicalFilePath();
    const QFileInfo file(QDir(m_root).filePath(relative));
    const QString filePath = file.canonicalFilePath();
    // Canonical paths have their symbolic links resolved, so a link inside the folder that points
    // outside it is refused. The added slash keeps a sibling apart: with the root "/data/web",
    // "/data/web2/a.js" does not match. A missing file has an empty canonical path.
    if (rootPath.isEmpty() || filePath.isEmpty() || !file.isFile()
        || !filePath.startsWith(rootPath + QLatin1Char('/'))) {
        return std::nullopt;
    }
    QFile source(filePath);
    if (!source.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return Reply { mimeType(filePath), source.readAll() };
}

} // namespace brindlet
