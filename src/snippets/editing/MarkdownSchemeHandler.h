#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

#include <optional>

class QWebEngineProfile;

namespace brindlet {

// Serves the Markdown preview over its own scheme ("brindlet-markdown://resources/"): the
// preview's pages, which the views publish here, and the files of the "markdown" resource folder
// (style sheets, highlight.js, markdown-it, the sanitiser, the diagram module). Nothing else on
// the disk is reachable: a path that leaves the folder is refused.
class MarkdownSchemeHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    // Declares the scheme to the web engine. Runs by itself before main() in any program that
    // links the preview; calling it again (before the application object) does nothing.
    static void registerScheme();

    // The handler installed on `profile` (installed on first call).
    static MarkdownSchemeHandler* installed(QWebEngineProfile* profile);

    // A handler serving the files below `root` (the "markdown" resource folder by default).
    explicit MarkdownSchemeHandler(QString root, QObject* parent = nullptr);

    // Publishes a page document under a fresh address and returns it; the same `name` replaces
    // the document it published before. `withdraw` forgets it.
    QUrl publish(const QString& name, const QString& html);
    void withdraw(const QString& name);

    // What a request for `url` answers: the bytes and their MIME type, or nothing (not found,
    // or outside the folder).
    struct Reply {
        QByteArray mimeType;
        QByteArray data;
    };
    std::optional<Reply> resolve(const QUrl& url) const;

    // The MIME type served for a file name ("text/javascript" for .js and .mjs).
    static QByteArray mimeType(const QString& fileName);

    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    QString m_root;
    QHash<QString, QByteArray> m_documents;
    quint64 m_version = 0;
};

} // namespace brindlet
