/*
 * Checks the rules for what a preview page may load and where it may lead. The scheme handler
 * turns an address into a file from its folder or a page published under a name, and gives nothing
 * for the rest. The web page's decide function sorts navigations into allowed, opened outside or
 * refused, and needs no running browser for it. The last test covers the script and style
 * addresses put into the page, which come from the user defaults or fall back to built-in values.
 */
#include "editing/MarkdownSchemeHandler.h"
#include "foundation/UserDefaults.h"
#include "editing/MarkdownPage.h"
#include "editing/MarkdownWebPage.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace brindlet;

namespace {

// Builds a small resource folder in a temporary directory that is deleted with the object. The
// root is a subfolder, so that secret.txt can lie next to it: a real file that a path climbing one
// level up would reach.
struct ResourceFolder {
    QTemporaryDir parent;
    QString root;

    ResourceFolder()
    {
        root = parent.filePath(QStringLiteral("markdown"));
        QDir().mkpath(root + QStringLiteral("/mermaid"));
        write(QStringLiteral("air.css"), "body{}");
        write(QStringLiteral("mermaid/mermaid.esm.min.mjs"), "export default {}");
        write(QStringLiteral("mermaid/chunk-1.js"), "export const a = 1;");
        QFile secret(parent.filePath(QStringLiteral("secret.txt")));
        secret.open(QIODevice::WriteOnly);
        secret.write("secret");
        secret.close();
        // The link has an allowed place and a harmless-looking name, but its target is outside the
        // root, so checking the path text alone would not be enough to refuse it.
        QFile::link(parent.filePath(QStringLiteral("secret.txt")), root + QStringLiteral("/link.css"));
    }
    void write(const QString& name, const QByteArray& data) const
    {
        QFile file(QDir(root).filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(data);
    }
};

QUrl address(const QString& path)
{
    return QUrl(QStringLiteral("brindlet-markdown://resources") + path);
}

} // namespace

TEST(MarkdownSchemeHandler, ServesTheFilesOfItsFolderWithTheirTypes)
{
    ResourceFolder folder;
    MarkdownSchemeHandler handler(folder.root);
    const struct {
        const char* path;
        const char* mimeType;
        const char* data;
    } cases[] = {
        { "/air.css", "text/css", "body{}" },
        { "/mermaid/mermaid.esm.min.mjs", "text/javascript", "export default {}" },
        { "/mermaid/chunk-1.js?v=3", "text/javascript", "export const a = 1;" },
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.path);
        // Built from the whole string so that ?v=3 is parsed as a query, which must not become
        // part of the file name.
        const auto reply
            = handler.resolve(QUrl(QStringLiteral("brindlet-markdown://resources") + QLatin1String(entry.path)));
        ASSERT_TRUE(reply.has_value());
        EXPECT_EQ(reply->mimeType, QByteArray(entry.mimeType));
        EXPECT_EQ(reply->data, QByteArray(entry.data));
    }
}

TEST(MarkdownSchemeHandler, RefusesAnythingOutsideItsFolder)
{
    ResourceFolder folder;
    MarkdownSchemeHandler handler(folder.root);
    // Apart from plain misses, these try to climb out with dots and separators in encoded form:
    // %2e is a dot, %2F a slash and %5C a backslash. The file address names a file that exists
    // inside the folder, and the address with the host other asks for air.css, so those two are
    // refused for their scheme and host, not for a missing file.
    const QUrl refused[] = {
        address(QStringLiteral("/missing.css")),
        address(QStringLiteral("/mermaid")), // a folder
        address(QStringLiteral("/link.css")), // a link that leads out of the folder
        QUrl(QStringLiteral("brindlet-markdown://resources/%2e%2e/secret.txt")),
        QUrl(QStringLiteral("brindlet-markdown://resources/mermaid/%2E%2E/%2E%2E/secret.txt")),
        QUrl(QStringLiteral("brindlet-markdown://resources/..%2Fsecret.txt")),
        QUrl(QStringLiteral("brindlet-markdown://resources/mermaid/..%5C..%5Csecret.txt")),
        QUrl(QStringLiteral("brindlet-markdown://other/air.css")),
        QUrl(QStringLiteral("file://") + folder.root + QStringLiteral("/air.css")),
        QUrl(QStringLiteral("brindlet-markdown://resources/")),
    };
    for (const QUrl& url : refused) {
        SCOPED_TRACE(url.toString().toStdString());
        EXPECT_FALSE(handler.resolve(url).has_value());
    }
    // With no folder set, even the path that the other handler would serve is refused.
    MarkdownSchemeHandler rootless(QString {});
    EXPECT_FALSE(rootless.resolve(address(QStringLiteral("/air.css"))).has_value());
}

TEST(MarkdownSchemeHandler, PublishedPagesAreServedUntilWithdrawn)
{
    ResourceFolder folder;
    MarkdownSchemeHandler handler(folder.root);
    const QUrl first = handler.publish(QStringLiteral("view-a"), QStringLiteral("<p>é one</p>"));
    const QUrl second = handler.publish(QStringLiteral("view-a"), QStringLiteral("<p>two</p>"));
    EXPECT_NE(first, second); // every version has its own address
    // The name becomes the path and the version is carried in the query that is removed here. The
    // page lies at the top of the resource address, which is why its relative links lead into the
    // folder.
    EXPECT_EQ(second.adjusted(QUrl::RemoveQuery), address(QStringLiteral("/view-a.html")));
    // Relative addresses of the page resolve into the resource folder.
    EXPECT_EQ(second.resolved(QUrl(QStringLiteral("air.css"))), address(QStringLiteral("/air.css")));

    const auto reply = handler.resolve(second);
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->mimeType, QByteArray("text/html; charset=utf-8"));
    EXPECT_EQ(reply->data, QByteArray("<p>two</p>"));
    // A name that was never published is refused, even though it has the form of a page address.
    EXPECT_FALSE(handler.resolve(address(QStringLiteral("/view-b.html"))).has_value());

    // The address that was just served must stop working, so withdrawing takes the content away
    // and not only the name for later versions.
    handler.withdraw(QStringLiteral("view-a"));
    EXPECT_FALSE(handler.resolve(second).has_value());
}

TEST(MarkdownWebPage, LinksLeaveThePageOnlyThroughTheOpener)
{
    using Decision = MarkdownWebPage::Decision;
    // Decisions are made against this address. The same address with #usage added still counts as
    // the page, while another page under the same scheme does not.
    const QUrl document(QStringLiteral("brindlet-markdown://resources/view.html?v=2"));
    const QUrl web(QStringLiteral("https://example.com/docs"));
    const struct {
        const char* name;
        QUrl url;
        WebNavigationType type;
        bool isMainFrame;
        Decision decision;
    } cases[] = {
        { "the page itself", document, WebNavigationType::typed, true, Decision::allow },
        { "a heading of the page", QUrl(document.toString() + QStringLiteral("#usage")), WebNavigationType::linkClicked,
            true, Decision::allow },
        { "a clicked link", web, WebNavigationType::linkClicked, true, Decision::openOutside },
        { "a clicked link in a frame", web, WebNavigationType::linkClicked, false, Decision::openOutside },
        { "a link without an address", QUrl(), WebNavigationType::linkClicked, true, Decision::refuse },
        { "a script moving the page", web, WebNavigationType::other, true, Decision::refuse },
        { "a form", web, WebNavigationType::formSubmitted, true, Decision::refuse },
        { "a redirect", web, WebNavigationType::redirect, true, Decision::refuse },
        { "a reload of another page", QUrl(QStringLiteral("brindlet-markdown://resources/other.html")),
            WebNavigationType::reload, true, Decision::refuse },
        { "a frame loading the page", document, WebNavigationType::other, false, Decision::refuse },
        { "a local file", QUrl(QStringLiteral("file:///etc/passwd")), WebNavigationType::typed, true,
            Decision::refuse },
    };
    // For the https address the kind of navigation decides: a click goes to the opener, in a frame
    // as well, but a script, form or redirect is refused. The page's own address is allowed in the
    // main frame and refused in a subframe.
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(MarkdownWebPage::decide(entry.url, entry.type, entry.isMainFrame, document), entry.decision);
    }
    // Before any document, nothing is allowed in.
    EXPECT_EQ(MarkdownWebPage::decide(document, WebNavigationType::typed, true, QUrl()), Decision::refuse);
}

TEST(MarkdownPageAddresses, DefaultsAreTheLocalCopiesAndSettingsOverrideThem)
{
    const MarkdownPageAddresses defaults;
    EXPECT_EQ(MarkdownPageAddresses::standard(), defaults);
    for (const QString& value : { defaults.highlightStyle, defaults.highlightScript, defaults.markdownIt,
             defaults.mermaidModule, defaults.sanitizer }) {
        // The values may be relative, so they are resolved as the page would do it; the scheme
        // then shows that they stay with the application's own resources.
        const QUrl resolved = MarkdownPage::baseUrl().resolved(QUrl(value));
        EXPECT_EQ(resolved.scheme(), QStringLiteral("brindlet-markdown")) << value.toStdString();
    }

    plimsworth::UserDefaults& store = plimsworth::UserDefaults::standard();
    // One setting is usable, one holds only spaces and one is a number. Only the first may replace
    // its default.
    store.set(QStringLiteral("https://cdn.example/markdown-it.min.js"), QStringLiteral("MarkdownPreview.markdownIt"));
    store.set(QStringLiteral("  "), QStringLiteral("MarkdownPreview.sanitizer"));
    store.set(42, QStringLiteral("MarkdownPreview.highlightScript"));
    const MarkdownPageAddresses chosen = MarkdownPageAddresses::standard();
    // The settings live in the standard defaults that other tests read too, so they are removed as
    // soon as the result has been taken.
    store.remove(QStringLiteral("MarkdownPreview.markdownIt"));
    store.remove(QStringLiteral("MarkdownPreview.sanitizer"));
    store.remove(QStringLiteral("MarkdownPreview.highlightScript"));
    EXPECT_EQ(chosen.markdownIt, QStringLiteral("https://cdn.example/markdown-it.min.js"));
    EXPECT_EQ(chosen.sanitizer, defaults.sanitizer); // blank keeps the local copy
    EXPECT_EQ(chosen.highlightScript, defaults.highlightScript); // not a text
}
