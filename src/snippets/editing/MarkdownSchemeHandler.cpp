#include "snippets/editing/MarkdownSchemeHandler.h"

#include "snippets/editing/MarkdownPage.h"

namespace brindlet {

namespace {

// The scheme must be known before the application object exists; doing it at load time spares
// every program that shows a preview from having to remember it.
const bool schemeRegistered = [] {
    MarkdownSchemeHandler::registerScheme();
    return true;
}();

} // namespace

void MarkdownSchemeHandler::registerScheme()
{
    LocalSchemeHandler::registerScheme(MarkdownPage::resourceScheme);
}

LocalSchemeHandler* MarkdownSchemeHandler::installed(QWebEngineProfile* profile)
{
    return LocalSchemeHandler::installed(profile, MarkdownPage::resourceScheme, QStringLiteral("markdown"));
}

MarkdownSchemeHandler::MarkdownSchemeHandler(QString root, QObject* parent)
    : LocalSchemeHandler(MarkdownPage::resourceScheme, std::move(root), parent)
{
    (void)schemeRegistered;
}

} // namespace brindlet
