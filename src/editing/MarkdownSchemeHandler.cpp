#include "editing/MarkdownSchemeHandler.h"

#include "editing/MarkdownPage.h"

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

LocalSchemeHandler* MarkdownSchemeHandler::installed()
{
    (void)schemeRegistered;
    return LocalSchemeHandler::installed(MarkdownPage::resourceScheme, QStringLiteral("markdown"));
}

MarkdownSchemeHandler::MarkdownSchemeHandler(QString root)
    : LocalSchemeHandler(MarkdownPage::resourceScheme, std::move(root))
{
    (void)schemeRegistered;
}

} // namespace brindlet
