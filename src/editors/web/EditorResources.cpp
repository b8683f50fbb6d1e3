/*
 * Resolves fixed relative paths through the application's resource lookup. Whether the result
 * exists is not checked here; AceWebView does that for the page.
 */
#include "editors/web/EditorResources.h"

#include "foundation/Resources.h"

namespace brindlet {

QString EditorResources::languagesPath()
{
    return plimsworth::Resources::path(QStringLiteral("editor/languages.json"));
}

QString EditorResources::pagePath()
{
    return plimsworth::Resources::path(QStringLiteral("editor/ace/index.html"));
}

QString EditorResources::iconFolder()
{
    return plimsworth::Resources::path(QStringLiteral("images/Language"));
}

} // namespace brindlet
