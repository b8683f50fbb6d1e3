// The visual diff in a real web view: the page holds both texts exactly as given (markup that
// would end a script, escapes, tokens, a 5 MB text) and Monaco shows them in the chosen layout
// and theme.
#include "editors/web/LocalSchemeHandler.h"
#include "editors/web/WebEngine.h"
#include "support/WebTestSupport.h"
#include "tools/diff/MonacoDiffView.h"
#include "ui-kit/Appearance.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QSignalSpy>

using namespace brindlet;
using testsupport::evaluate;
using testsupport::waitUntil;

TEST(MonacoDiffViewWebTest, PageHoldsBothTextsByteForByte)
{
    QString text1 = QStringLiteral("</script><script>document.title = 'broken'</script>\n"
                                   "C:\\dir\\ `tick` ${x} ♞TEXT2♞ caf\u00e9 \U0001F600\n");
    QString text2 = QStringLiteral("</SCRIPT> <!-- x --> ♞THEME♞\nC:\\dir\\ `tock` ${y}\n");
    // About 5 MB of lines on the second side.
    QString big = text2;
    for (int line = 0; big.size() < 5 * 1024 * 1024; ++line) {
        big += QStringLiteral("%1: the quick brown fox jumps over the lazy dog `${line}` \\ </script>\n").arg(line);
    }
    Monaco::DiffStyle style = Monaco::DiffStyle::sideBySide;
    for (const QString& second : { text2, big }) {
        MonacoDiffView view(plimsworth::Binding<QString>::to(text1),
            plimsworth::Binding<QString>([&second] { return second; }, [](const QString&) {}),
            plimsworth::Binding<Monaco::DiffStyle>::to(style));
        bool ok = false;
        bool finished = false;
        QObject::connect(&view, &MonacoDiffView::loadFinished, [&](bool success) {
            ok = success;
            finished = true;
        });
        view.resize(1000, 700);
        view.show();
        ASSERT_TRUE(waitUntil([&] { return finished; }, 60000));
        ASSERT_TRUE(ok);
        brindlet::WebSurface* page = view.surface();
        EXPECT_EQ(evaluate(page, QStringLiteral("window.brindletDiff.original")).toString(), text1);
        EXPECT_EQ(evaluate(page, QStringLiteral("window.brindletDiff.modified")).toString(), second);
        EXPECT_NE(evaluate(page, QStringLiteral("document.title")).toString(), QStringLiteral("broken"));
        // Monaco itself shows them.
        ASSERT_TRUE(
            waitUntil([&] { return evaluate(page, QStringLiteral("!!window.brindletDiff.editor")).toBool(); }, 60000));
        EXPECT_EQ(
            evaluate(page, QStringLiteral("window.brindletDiff.editor.getModel().original.getValue()")).toString(),
            text1);
        EXPECT_EQ(
            evaluate(page, QStringLiteral("window.brindletDiff.editor.getModel().modified.getValue()")).toString(),
            second);
        EXPECT_EQ(evaluate(page, QStringLiteral("window.brindletDiff.renderSideBySide")).toBool(),
            style == Monaco::DiffStyle::sideBySide);
        style = Monaco::DiffStyle::inline_;
    }
}

namespace {

// A visual diff of two short texts, shown at `width`, once Monaco has made its editor.
struct ShownDiff {
    QString text1 = QStringLiteral("one\ntwo\nthree\n");
    QString text2 = QStringLiteral("one\n2\nthree\n");
    Monaco::DiffStyle style;
    MonacoDiffView view;

    ShownDiff(Monaco::DiffStyle chosen, int width)
        : style(chosen)
        , view(plimsworth::Binding<QString>::to(text1), plimsworth::Binding<QString>::to(text2),
              plimsworth::Binding<Monaco::DiffStyle>::to(style))
    {
        view.resize(width, 600);
        view.show();
    }

    bool waitForEditor()
    {
        return waitUntil(
            [&] {
                return view.surface() != nullptr
                    && evaluate(view.surface(), QStringLiteral("!!(window.brindletDiff && window.brindletDiff.editor)"))
                           .toBool();
            },
            60000);
    }

    int originalEditorWidth()
    {
        return evaluate(
            view.surface(), QStringLiteral("window.brindletDiff.editor.getOriginalEditor().getLayoutInfo().width"))
            .toInt();
    }
};

} // namespace

// The main window at its default size (1300 x 800) leaves the diff about 700 px: "Side By Side"
// must still put the two texts next to each other there, and "Inline" must not.
TEST(MonacoDiffViewWebTest, StyleChoosesTheLayoutAtTheDefaultWindowSize)
{
    {
        ShownDiff diff(Monaco::DiffStyle::sideBySide, 700);
        ASSERT_TRUE(diff.waitForEditor());
        EXPECT_TRUE(waitUntil([&] { return diff.originalEditorWidth() > 200; }, 10000))
            << "original pane width " << diff.originalEditorWidth();
    }
    {
        ShownDiff diff(Monaco::DiffStyle::inline_, 700);
        ASSERT_TRUE(diff.waitForEditor());
        EXPECT_LT(diff.originalEditorWidth(), 150) << "only the line numbers of the first text";
    }
}

// In the dark appearance the page is dark from its first paint: the document has the dark
// theme's background before Monaco has drawn anything, and the view behind the page is not white.
TEST(MonacoDiffViewWebTest, DarkPageNeverPaintsWhiteWhileLoading)
{
    plimsworth::Appearance::shared().setForced(plimsworth::Appearance::Scheme::dark);
    plimsworth::Appearance::applyPalette(); // as the application does on every change
    {
        ShownDiff diff(Monaco::DiffStyle::sideBySide, 700);
        EXPECT_LT(diff.view.palette().color(diff.view.backgroundRole()).lightness(), 100);
        EXPECT_TRUE(diff.view.autoFillBackground());
        bool finished = false;
        QObject::connect(&diff.view, &MonacoDiffView::loadFinished, [&](bool) { finished = true; });
        ASSERT_TRUE(waitUntil([&] { return finished; }, 60000));
        const QString background = evaluate(
            diff.view.surface(), QStringLiteral("getComputedStyle(document.documentElement).backgroundColor"))
                                       .toString();
        EXPECT_EQ(background, QStringLiteral("rgb(30, 30, 30)"));
    }
    plimsworth::Appearance::shared().setForced(plimsworth::Appearance::Scheme::light);
    plimsworth::Appearance::applyPalette();
    {
        ShownDiff diff(Monaco::DiffStyle::sideBySide, 700);
        bool finished = false;
        QObject::connect(&diff.view, &MonacoDiffView::loadFinished, [&](bool) { finished = true; });
        ASSERT_TRUE(waitUntil([&] { return finished; }, 60000));
        EXPECT_EQ(
            evaluate(diff.view.surface(), QStringLiteral("getComputedStyle(document.documentElement).backgroundColor"))
                .toString(),
            QStringLiteral("rgb(255, 255, 254)"));
    }
    plimsworth::Appearance::shared().setForced(std::nullopt);
    plimsworth::Appearance::applyPalette();
}

// A published page is served as UTF-8 text, so a page without a charset of its own still reads
// its non-ASCII text right.
TEST(MonacoDiffViewWebTest, PublishedPagesAreServedAsUtf8)
{
    LocalSchemeHandler* handler = LocalSchemeHandler::installed(
        MonacoDiffView::resourceScheme, QString::fromLatin1(MonacoDiffPage::resourceFolder));
    const QString text = QStringLiteral("caf\u00e9 \u265e \u00fcber \U0001F600");
    const QUrl url = handler->publish(
        QStringLiteral("charset-check"), QStringLiteral("<html><body><p id=\"t\">%1</p></body></html>").arg(text));
    WebPageSettings settings;
    settings.sealed = true;
    std::unique_ptr<WebSurface> surface(WebEngine::shared().makeSurface(settings));
    ASSERT_NE(surface, nullptr);
    bool finished = false;
    QObject::connect(surface.get(), &WebSurface::loadFinished, [&](bool) { finished = true; });
    surface->load(url);
    ASSERT_TRUE(waitUntil([&] { return finished; }, 60000));
    EXPECT_EQ(evaluate(surface.get(), QStringLiteral("document.characterSet")).toString(), QStringLiteral("UTF-8"));
    EXPECT_EQ(evaluate(surface.get(), QStringLiteral("document.getElementById('t').textContent")).toString(), text);
    handler->withdraw(QStringLiteral("charset-check"));
}

// The page is written off the main thread: updates asked for one after the other (the texts
// changed between them) end with the page of the newest values, never an older one loaded later.
TEST(MonacoDiffViewWebTest, TheNewestUpdateIsThePageShown)
{
    QString text1 = QStringLiteral("first");
    QString text2 = QString(2 * 1024 * 1024, QLatin1Char('a'));
    Monaco::DiffStyle style = Monaco::DiffStyle::sideBySide;
    MonacoDiffView view(plimsworth::Binding<QString>::to(text1), plimsworth::Binding<QString>::to(text2),
        plimsworth::Binding<Monaco::DiffStyle>::to(style));
    int loads = 0;
    QObject::connect(&view, &MonacoDiffView::loadFinished, [&](bool) { ++loads; });
    view.resize(700, 600);
    view.show();
    for (const QString& newer : { QStringLiteral("second"), QStringLiteral("third") }) {
        text1 = newer;
        view.update();
    }
    style = Monaco::DiffStyle::inline_;
    view.update();
    ASSERT_TRUE(waitUntil([&] { return loads > 0; }, 60000));
    EXPECT_TRUE(waitUntil(
        [&] { return evaluate(view.surface(), QStringLiteral("window.brindletDiff.original")).toString() == text1; },
        10000));
    EXPECT_FALSE(evaluate(view.surface(), QStringLiteral("window.brindletDiff.renderSideBySide")).toBool());
    EXPECT_EQ(evaluate(view.surface(), QStringLiteral("window.brindletDiff.modified.length")).toInt(), text2.size());
}

namespace {

// About `bytes` of numbered lines, and a copy with one line in fifty edited.
std::pair<QString, QString> editedLines(qsizetype bytes)
{
    QString before;
    QString after;
    for (int line = 0; before.size() < bytes; ++line) {
        const QString text = QStringLiteral("%1: the quick brown fox jumps over the lazy dog\n").arg(line);
        before += text;
        after += line % 50 == 7 ? QStringLiteral("%1: a slow red fox\n").arg(line) : text;
    }
    return { before, after };
}

} // namespace

// From an update until Monaco shows the diff, the view says it is computing. Monaco computes the
// diff of two long texts on the page's worker, so the page answers a script meanwhile; once the
// view is done, Monaco has the diff.
TEST(MonacoDiffViewWebTest, ComputingUntilMonacoShowsTheDiffWhileThePageAnswers)
{
    std::pair<QString, QString> texts = editedLines(5 * 1024 * 1024);
    Monaco::DiffStyle style = Monaco::DiffStyle::sideBySide;
    MonacoDiffView view(plimsworth::Binding<QString>::to(texts.first), plimsworth::Binding<QString>::to(texts.second),
        plimsworth::Binding<Monaco::DiffStyle>::to(style));
    QSignalSpy computing(&view, &MonacoDiffView::computingChanged);
    view.resize(1000, 700);
    view.show();
    EXPECT_TRUE(view.isComputing()) << "from the update on";
    ASSERT_TRUE(waitUntil(
        [&] {
            return evaluate(view.surface(), QStringLiteral("!!(window.brindletDiff && window.brindletDiff.editor)"))
                .toBool();
        },
        120000));
    // Monaco has its models and computes: the page answers, and the view still computes.
    bool answeredWhileComputing = false;
    const QDeadlineTimer deadline(120000);
    while (view.isComputing() && !deadline.hasExpired()) {
        const QVariant shown = evaluate(view.surface(), QStringLiteral("!!window.brindletDiff.diffShown"), 120000);
        answeredWhileComputing |= shown.isValid() && !shown.toBool() && view.isComputing();
    }
    EXPECT_TRUE(answeredWhileComputing);
    ASSERT_FALSE(view.isComputing());
    ASSERT_EQ(computing.count(), 1);
    EXPECT_FALSE(computing.at(0).at(0).toBool());
    EXPECT_TRUE(evaluate(view.surface(), QStringLiteral("window.brindletDiff.diffShown")).toBool());
    EXPECT_GT(
        evaluate(view.surface(), QStringLiteral("window.brindletDiff.editor.getLineChanges().length")).toInt(), 0);
}

// Every page ends the computing, whatever its texts: empty, the same, or different.
TEST(MonacoDiffViewWebTest, ComputingEndsForEveryPair)
{
    const std::pair<QString, QString> cases[] = {
        { QString(), QString() },
        { QStringLiteral("same\ntext\n"), QStringLiteral("same\ntext\n") },
        { QStringLiteral("one\n"), QStringLiteral("two\n") },
    };
    for (auto [text1, text2] : cases) {
        Monaco::DiffStyle style = Monaco::DiffStyle::inline_;
        MonacoDiffView view(plimsworth::Binding<QString>::to(text1), plimsworth::Binding<QString>::to(text2),
            plimsworth::Binding<Monaco::DiffStyle>::to(style));
        view.resize(700, 500);
        view.show();
        EXPECT_TRUE(view.isComputing());
        EXPECT_TRUE(waitUntil([&] { return !view.isComputing(); }, 60000)) << text1.toStdString();
    }
}
