#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QUrl>

#include <optional>

namespace brindlet {

// Serves one of our local pages over a scheme of its own ("<scheme>://resources/"): the page
// documents that the views publish here, and the files of one resource folder (scripts, style
// sheets, images). Nothing else on the disk is reachable: a path that leaves the folder is
// refused. Pages served this way work offline and have no file access. The web engine asks it
// for each request (WebEngine::serve); it needs no display.
class LocalSchemeHandler {
public:
    // Declares `scheme` to the web engine; must run before the first page (a static initialiser
    // of the module that uses the scheme does it). Calling it again does nothing.
    static void registerScheme(const QByteArray& scheme);

    // The handler of `scheme` that serves the pages of the shared web engine, serving the
    // resource folder `folder` (made and handed to the engine on first call; it lives as long
    // as the process).
    static LocalSchemeHandler* installed(const QByteArray& scheme, const QString& folder);

    // A handler of `scheme` serving the files below `root`.
    LocalSchemeHandler(QByteArray scheme, QString root);
    virtual ~LocalSchemeHandler() = default;

    // "<scheme>://resources/".
    QUrl baseUrl() const;

    // Publishes a page document under a fresh address and returns it; the same `name` replaces
    // the document it published before. `withdraw` forgets it.
    QUrl publish(const QString& name, const QString& html);
    // The same with the document already encoded as UTF-8 (a long one can be encoded off the
    // main thread).
    QUrl publishUtf8(const QString& name, QByteArray html);
    void withdraw(const QString& name);

    // What a request for `url` answers: the bytes and their MIME type, or nothing (not found,
    // or outside the folder). A published document is "text/html; charset=utf-8".
    struct Reply {
        QByteArray mimeType;
        QByteArray data;
    };
    std::optional<Reply> resolve(const QUrl& url) const;

    // The MIME type served for a file name ("text/javascript" for .js and .mjs).
    static QByteArray mimeType(const QString& fileName);

private:
    QByteArray m_scheme;
    QString m_root;
    QHash<QString, QByteArray> m_documents;
    quint64 m_version = 0;
};

} // namespace brindlet
