#pragma once

#include "editors/web/LocalSchemeHandler.h"

namespace brindlet {

// Serves the Markdown preview over its own scheme ("brindlet-markdown://resources/"): the
// preview's pages, which the views publish here, and the files of the "markdown" resource folder
// (style sheets, highlight.js, markdown-it, the sanitiser, the diagram module).
class MarkdownSchemeHandler : public LocalSchemeHandler {
public:
    // Declares the scheme to the web engine. Runs by itself before main() in any program that
    // links the preview; calling it again (before the first page) does nothing.
    static void registerScheme();

    // The handler serving the previews of the shared web engine (made on first call).
    static LocalSchemeHandler* installed();

    // A handler serving the files below `root`.
    explicit MarkdownSchemeHandler(QString root);
};

} // namespace brindlet
