/*
 * Runs the Markdown preview in a web surface and checks what a snippet looks like, and what it can
 * do, once rendered. The first tests load text into a shown view, wait for its loadFinished signal
 * and then question the page with script expressions, polling where work goes on after loading, as
 * with diagrams. The later ones change a stored detail, the preference, the appearance or the
 * whole container and wait for the preview to follow by itself. The forced appearance, the
 * preference and the URL handler are process-wide, so the tests that change them reset them at the
 * end.
 */
#include "preferences/Store.h"
#include "editing/MarkdownPage.h"
#include "editing/MarkdownView.h"
#include "editing/MarkdownWebPage.h"
#include "editing/MarkdownWrapper.h"
#include "editing/UXMarkdownView.h"
#include "store/Database.h"
#include "store/StoreFixture.h"
#include "support/TestSupport.h"
#include "support/WebTestSupport.h"
#include "ui-kit/Appearance.h"

#include <gtest/gtest.h>

#include <QDesktopServices>

#include <csignal>

using namespace brindlet;
using testsupport::evaluate;
using testsupport::waitUntil;

namespace {

// Records addresses instead of opening them. QDesktopServices calls the handler by its slot name,
// so this has to be a Q_OBJECT class with open as a slot, and a class declared in a source file
// needs the .moc include further down.
class Opener : public QObject {
    Q_OBJECT
public slots:
    void open(const QUrl& url) { opened.append(url); }

public:
    QList<QUrl> opened;
};

// Waits until `condition` (a script expression) holds in the page.
bool eventually(WebSurface* page, const QString& condition, int timeoutMs = 20000)
{
    // The double negation turns whatever the expression gives into a plain boolean. An element
    // counts as true, while null from querySelector or a window property that is not set yet
    // counts as false and keeps the wait going.
    return waitUntil([&] { return evaluate(page, QStringLiteral("!!(%1)").arg(condition)).toBool(); }, timeoutMs);
}

// Loads `text` into a shown view and waits for the page.
bool load(UXMarkdownView& view, const QString& text)
{
    bool finished = false;
    bool ok = false;
    const auto connection = QObject::connect(&view, &UXMarkdownView::loadFinished, [&](bool success) {
        finished = true;
        ok = success;
    });
    view.load(text);
    const bool ended = waitUntil([&] { return finished; }, 30000);
    // The lambda writes to local variables of this call, so it must be disconnected before
    // returning. A second load of the same view would otherwise signal into variables that no
    // longer exist.
    QObject::disconnect(connection);
    return ended && ok;
}

struct ShownView {
    UXMarkdownView view;
    ShownView()
    {
        view.resize(800, 600);
        view.show();
    }
    WebSurface* page() { return view.surface(); }
};

} // namespace

TEST(MarkdownPreview, DiagramBlocksDrawAndOtherFencesAreHighlightedCode)
{
    ShownView shown;
    const QString text = QStringLiteral("# Title\n\n"
                                        "```diagram\ngraph TD\n  A-->B\n```\n\n"
                                        "```mermaid\ngraph TD\n  C-->D\n```\n\n"
                                        "```cpp\nint main() { return 0; }\n```\n\n"
                                        "<b>raw html</b>\n");
    ASSERT_TRUE(load(shown.view, text));
    WebSurface* page = shown.page();

    EXPECT_TRUE(eventually(page, QStringLiteral("document.querySelector('#content div.mermaid svg')")));
    // Of the three fences only the one tagged diagram becomes a drawing, which gives one .mermaid
    // element. The fences tagged mermaid and cpp remain as code, which gives the two code blocks
    // counted next.
    EXPECT_EQ(evaluate(page, QStringLiteral("document.querySelectorAll('#content .mermaid').length")).toInt(), 1);
    // Every other fence stays a code block; the highlighter colours those in a language it knows.
    EXPECT_EQ(evaluate(page, QStringLiteral("document.querySelectorAll('#content pre code').length")).toInt(), 2);
    EXPECT_TRUE(eventually(page, QStringLiteral("document.querySelector('code.language-cpp.hljs .hljs-keyword')")));
    EXPECT_EQ(evaluate(page, QStringLiteral("document.querySelector('code.language-mermaid').textContent")).toString(),
        QStringLiteral("graph TD\n  C-->D\n"));
    EXPECT_EQ(evaluate(page, QStringLiteral("document.querySelector('#content b').textContent")).toString(),
        QStringLiteral("raw html"));
    // The theme's style sheet and the highlighter's style came from the application's own copies.
    for (const QString& sheet : { QStringLiteral("github-markdown.css"), QStringLiteral("highlight.min.css") }) {
        // A link element alone would not show that its file arrived, so the sheet must also hold
        // at least one rule.
        EXPECT_TRUE(evaluate(page,
            QStringLiteral(
                "[...document.styleSheets].some(s => s.href && s.href.endsWith('/%1') && s.cssRules.length > 0)")
                .arg(sheet))
                        .toBool())
            << sheet.toStdString();
    }
}

TEST(MarkdownPreview, TextRendersAsWrittenAndEmptyTextGivesAnEmptyPage)
{
    ShownView shown;
    // The text mixes shell, template and script-closing characters. The \\n in it is a backslash
    // and an n, not a line break, and must show up as those two characters.
    const QString code = QStringLiteral("echo \"${HOME}\" `date` \\n </script><!-- $` \\`");
    ASSERT_TRUE(load(shown.view, QStringLiteral("```\n") + code + QStringLiteral("\n```\n")));
    EXPECT_TRUE(eventually(shown.page(), QStringLiteral("document.querySelector('pre code')")));
    EXPECT_EQ(evaluate(shown.page(), QStringLiteral("document.querySelector('pre code').textContent")).toString(),
        code + QLatin1Char('\n'));

    // Loading into the same view again must replace the earlier code block, not add to it.
    ASSERT_TRUE(load(shown.view, QString()));
    EXPECT_EQ(
        evaluate(shown.page(), QStringLiteral("document.getElementById('content').innerHTML")).toString(), QString());
    EXPECT_EQ(evaluate(shown.page(), QStringLiteral("document.title")).toString(), QStringLiteral("Brindlet"));
}

TEST(MarkdownPreview, ThePreviewComesBackWhenItsRendererDies)
{
    ShownView shown;
    ASSERT_TRUE(load(shown.view, QStringLiteral("# Kept\n\nthrough a crash")));
    EXPECT_TRUE(eventually(shown.page(), QStringLiteral("document.querySelector('h1')")));
    // kill() takes 0 and negative ids as process groups, so without a real renderer id the test
    // has to stop before the signal is sent.
    const qint64 renderer = shown.page()->rendererProcessId();
    ASSERT_GT(renderer, 0);

    // Connected before the kill so that the signal cannot be missed. The test does not call load
    // again; the view has to start that itself.
    bool reloaded = false;
    QObject::connect(&shown.view, &UXMarkdownView::loadFinished, [&](bool ok) { reloaded = ok; });
    ASSERT_EQ(::kill(static_cast<pid_t>(renderer), SIGKILL), 0);
    ASSERT_TRUE(waitUntil([&] { return reloaded; }, 30000)) << "the page did not load again";
    EXPECT_NE(shown.page()->rendererProcessId(), renderer);
    EXPECT_TRUE(eventually(shown.page(), QStringLiteral("document.querySelector('h1')")));
    EXPECT_EQ(evaluate(shown.page(), QStringLiteral("document.querySelector('h1').textContent")).toString(),
        QStringLiteral("Kept"));
}

TEST(MarkdownPreview, ClickedLinkOpensThroughTheOpenerAndThePageStays)
{
    Opener opener;
    // From here on, https addresses opened through QDesktopServices reach the recorder and not the
    // user's browser.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &opener, "open");
    ShownView shown;
    ASSERT_TRUE(load(shown.view, QStringLiteral("See [the docs](https://example.com/docs?q=1).\n")));
    WebSurface* page = shown.page();
    const QString before = evaluate(page, QStringLiteral("location.href")).toString();
    evaluate(page, QStringLiteral("document.querySelector('#content a').click(); true"));
    const bool opened = waitUntil([&] { return !opener.opened.isEmpty(); });
    // Unregistered before the assertion, because a failed ASSERT returns at once and would leave
    // the handler pointing at a destroyed local object.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    ASSERT_TRUE(opened);
    EXPECT_EQ(opener.opened.value(0), QUrl(QStringLiteral("https://example.com/docs?q=1")));
    // Gives a navigation that wrongly followed the click time to show before the address is
    // compared with the earlier one.
    testsupport::drainMainQueue(10);
    EXPECT_EQ(evaluate(page, QStringLiteral("location.href")).toString(), before);
    EXPECT_EQ(evaluate(page, QStringLiteral("document.querySelector('#content a').textContent")).toString(),
        QStringLiteral("the docs"));
}

TEST(MarkdownPreview, ScriptsAndEventHandlersInASnippetNeverRun)
{
    ShownView shown;
    // Each way of running script sets its own window flag, so a failure names the route that got
    // through. The iframe sets its flag on the parent, because that is the window the test looks
    // at.
    const QString text
        = QStringLiteral("<script>window.ranScript = true;</script>\n\n"
                         "<img id=\"broken\" src=\"missing.png\" onerror=\"window.ranError = true\">\n\n"
                         "<a id=\"js\" href=\"javascript:window.ranLink = true\">link</a>\n\n"
                         "<svg><script>window.ranSvg = true</script></svg>\n\n"
                         "<iframe src=\"javascript:parent.ranFrame = true\"></iframe>\n\n"
                         "</script><script>window.ranEnd = true;</script>\n\n"
                         "`${window.ranTemplate = true}`\n\n"
                         "```diagram\ngraph TD\n  A[\"<img src=x onerror='window.ranDiagram = true'>\"]-->B\n```\n");
    ASSERT_TRUE(load(shown.view, text));
    WebSurface* page = shown.page();
    EXPECT_TRUE(eventually(page, QStringLiteral("document.getElementById('broken')")));
    // Give a failing image and the diagram time to fire anything they could.
    EXPECT_TRUE(eventually(page, QStringLiteral("document.getElementById('broken').complete")));
    EXPECT_TRUE(eventually(page, QStringLiteral("document.querySelector('#content .mermaid svg')")));
    // The link may have been removed altogether, so it is clicked only if it is still there.
    evaluate(page, QStringLiteral("document.getElementById('js') && document.getElementById('js').click(); true"));
    testsupport::drainMainQueue(20);

    // The image itself stays in the page; only its event handler has to be gone.
    EXPECT_FALSE(evaluate(page, QStringLiteral("document.getElementById('broken').hasAttribute('onerror')")).toBool());
    const QStringList flags = { QStringLiteral("ranScript"), QStringLiteral("ranError"), QStringLiteral("ranLink"),
        QStringLiteral("ranSvg"), QStringLiteral("ranFrame"), QStringLiteral("ranEnd"), QStringLiteral("ranTemplate"),
        QStringLiteral("ranDiagram") };
    for (const QString& flag : flags) {
        EXPECT_EQ(evaluate(page, QStringLiteral("typeof window.%1").arg(flag)).toString(), QStringLiteral("undefined"))
            << flag.toStdString();
    }
    EXPECT_EQ(evaluate(page, QStringLiteral("document.querySelectorAll('#content script').length")).toInt(), 0);

    // The page cannot read local files.
    evaluate(page,
        QStringLiteral("fetch('file:///etc/hostname').then(() => window.fileRead = 'read', "
                       "() => window.fileRead = 'refused'); true"));
    // Both outcomes of the fetch set window.fileRead, so the wait ends either way and the next
    // line tells them apart.
    EXPECT_TRUE(eventually(page, QStringLiteral("window.fileRead")));
    EXPECT_EQ(evaluate(page, QStringLiteral("window.fileRead")).toString(), QStringLiteral("refused"));
}

TEST(MarkdownPreview, ScreenFollowsTheDetailThePreferenceAndTheAppearance)
{
    storetest::DatabaseFixture fixture;
    MarkdownView empty(nullptr, Store::shared());
    EXPECT_EQ(empty.wrapper(), nullptr); // the material alone

    auto snippet = fixture.snippet(QStringLiteral("Notes"));
    auto detail = snippet->detail();
    detail->setText(QStringLiteral("# One"));
    // Forced so that the first checks do not depend on the appearance of the desktop the test runs
    // on.
    plimsworth::Appearance::shared().setForced(plimsworth::Appearance::Scheme::light);
    MarkdownView screen(detail, Store::shared());
    screen.resize(800, 600);
    screen.show();
    ASSERT_NE(screen.wrapper(), nullptr);
    WebSurface* page = screen.wrapper()->view()->surface();
    const auto showing = [&](const QString& condition) { return eventually(page, condition); };
    EXPECT_TRUE(
        showing(QStringLiteral("document.querySelector('h1') && document.querySelector('h1').textContent === 'One'")));
    EXPECT_TRUE(showing(QStringLiteral("document.querySelector('link[href=\"github-markdown.css\"]')")));

    // Only the stored object changes here. The screen has to notice and render again without being
    // told.
    detail->setText(QStringLiteral("# Two"));
    EXPECT_TRUE(
        showing(QStringLiteral("document.querySelector('h1') && document.querySelector('h1').textContent === 'Two'")));

    Preference preference = Store::shared().preference();
    preference.markdownOption.theme = MarkdownOption::Theme::spendor;
    Store::shared().setPreference(preference);
    // Looks for the new sheet and the old heading together, so a change of theme must not lose the
    // current text.
    EXPECT_TRUE(showing(QStringLiteral("document.querySelector('link[href=\"spendor.css\"]') && "
                                       "document.querySelector('h1').textContent === 'Two'")));

    plimsworth::Appearance::shared().setForced(plimsworth::Appearance::Scheme::dark);
    // The diagram theme is written into the text of the page's module script, so the script's
    // source is searched. The check after it shows that the change of appearance kept the chosen
    // style sheet.
    EXPECT_TRUE(showing(QStringLiteral("[...document.querySelectorAll('script[type=module]')]"
                                       ".some(s => s.textContent.includes('theme: \"dark\"'))")));
    EXPECT_TRUE(showing(QStringLiteral("document.querySelector('link[href=\"spendor.css\"]')")));

    // The GitHub sheet takes its dark colours with the dark appearance.
    preference.markdownOption.theme = MarkdownOption::Theme::github;
    Store::shared().setPreference(preference);
    EXPECT_TRUE(showing(QStringLiteral("document.querySelector('link[href=\"github-markdown.css\"]') && "
                                       "getComputedStyle(document.getElementById('content')).backgroundColor "
                                       "=== 'rgb(13, 17, 23)'")));

    detail->setText(std::nullopt);
    // A missing text gives the same page as an empty one. The title is checked as well, so that
    // the preview's own page is showing with nothing in it.
    EXPECT_TRUE(showing(QStringLiteral("document.title === 'Brindlet' && "
                                       "document.getElementById('content').innerHTML === ''")));
    plimsworth::Appearance::shared().setForced(std::nullopt);
    preference.markdownOption.theme = MarkdownOption::Theme::github;
    Store::shared().setPreference(preference);
}

#include "MarkdownPreviewWebTest.moc"

// After the store is rebuilt (the sync switch) the preview follows the new store's body.
TEST(MarkdownPreview, AfterARebuildThePreviewFollowsTheNewStore)
{
    storetest::removeStoreFiles();
    Database& database = Database::shared();
    database.showAlert = [](const QString&) {};
    database.setContainer(database.makeContainer(false));
    testsupport::drainMainQueue();
    auto detail = database.viewContext()->insert<SnippetDetail>();
    detail->setId(QUuid::createUuid());
    detail->setText(QStringLiteral("# before"));
    {
        // The inner block destroys the view before the queue is drained and the container is taken
        // away below.
        MarkdownView view(detail, Store::shared());
        database.rebuildContainer();
        testsupport::drainMainQueue();
        // The rebuild leaves detail belonging to the previous container, and current() gives its
        // counterpart in the new one. The view must have moved to that counterpart by itself; if
        // it still watched the old object, the text set below would never reach its wrapper and
        // the wait would run out.
        const auto current = database.current(detail);
        ASSERT_TRUE(current);
        EXPECT_EQ(view.detail(), current);
        current->setText(QStringLiteral("# after"));
        EXPECT_TRUE(waitUntil([&] { return view.wrapper()->content() == QStringLiteral("# after"); }));
    }
    testsupport::drainMainQueue();
    database.setContainer(nullptr);
    storetest::removeStoreFiles();
}
