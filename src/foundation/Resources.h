#pragma once

#include <QString>
#include <QStringList>

namespace plimsworth {

// Finds the files the application loads by name (scripts, pages, style sheets, images).
// Looked up in order: $BRINDLET_RESOURCES_DIR, the installed share folder, the build tree.
class Resources {
public:
    // The absolute path of the resource at `relativePath` (e.g. "web/ace/index.html"), or an
    // empty string when no folder holds it.
    static QString path(const QString& relativePath);
    // The folders searched, in order.
    static QStringList searchFolders();
};

} // namespace plimsworth
