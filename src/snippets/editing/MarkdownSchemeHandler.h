#pragma once

#include "editors/web/LocalSchemeHandler.h"

class QWebEngineProfile;

namespace brindlet {

// Serves the Markdown preview over its own scheme ("brindlet-markdown://resources/"): the
// preview's pages, which the views publish here, and the files of the "markdown" resource folder
// (style sheets, highlight.js, markdown-it, the sanitiser, the diagram module).
class MarkdownSchemeHandler : public LocalSchemeHandler {
    Q_OBJECT
public:
    // Declares the scheme to the web engine. Runs by itself before main() in any program that
    // links the preview; calling it again (before the application object) does nothing.
    static void registerScheme();

    // The handler installed on `profile` (installed on first call).
    static LocalSchemeHandler* installed(QWebEngineProfile* profile);

    // A handler serving the files below `root` (the "markdown" resource folder by default).
    explicit MarkdownSchemeHandler(QString root, QObject* parent = nullptr);
};

} // namespace brindlet
