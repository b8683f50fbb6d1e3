// The pages of the XML, JWT, Format SQL and Calculator tools, driven as a user would.
#include "editors/web/AceEditorView.h"
#include "editors/web/AceWebView.h"
#include "editors/web/EditorView.h"
#include "editors/web/WebSurface.h"
#include "foundation/Resources.h"
#include "settings/ActionButtons.h"
#include "settings/SectionView.h"
#include "tools/framework/ToolAceEditorIOView.h"
#include "tools/framework/ToolIOManager.h"
#include "tools/framework/ToolIOView.h"
#include "tools/text/JWTService.h"
#include "tools/text/JsBundleService.h"
#include "tools/text/MathService.h"
#include "tools/text/ToolCalculator.h"
#include "tools/text/ToolFormatSQL.h"
#include "tools/text/ToolJWT.h"
#include "tools/text/ToolXml.h"
#include "ui-kit/TextLabel.h"
#include "ui-kit/Toaster.h"

#include "support/TestSupport.h"
#include "tools/EditorPageSupport.h"
#include "tools/ToolPageSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QJsonValue>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <memory>

using namespace brindlet;
using namespace std::chrono_literals;

namespace {

// Drives the page through real button clicks and compares each result both in the manager and in
// the output editor. Nothing is waited for after a click, so beautifying, minifying and showing
// the output all have to be done by the time mouseClick returns.
TEST(ToolXmlPage, ButtonsBeautifyAndMinifyIntoTheXmlOutputPane)
{
    // The manager and the page come from two separate temporary ToolXml objects. The steps below
    // work because both lead to the same manager, which outlives the temporaries: text set here is
    // what the page's buttons act on.
    ToolXmlManager& manager = ToolXml().manager();
    // The unique_ptr owns the page; view below is the same object under its concrete type and must
    // not be deleted separately.
    std::unique_ptr<QWidget> page(ToolXml().createPage());
    auto* view = qobject_cast<ToolXmlView*>(page.get());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->ioView()->inputEditor()->editor()->option().language, Language::xml);
    EXPECT_EQ(view->ioView()->outputEditor()->editor()->option().language, Language::xml);
    EXPECT_EQ(view->ioView()->outputSection()->actionButtons()->pasteButton(), nullptr);
    EXPECT_EQ(view->ioView()->inputSection()->headerLabel()->text(), QStringLiteral("Input"));

    manager.setInput(QStringLiteral("<a><b>x</b></a>"));
    QTest::mouseClick(view->beautifyButton(), Qt::LeftButton);
    // The child element gets a line of its own, indented by two spaces, while an element holding
    // just text stays on one line. No newline follows the closing tag.
    EXPECT_EQ(manager.output(), QStringLiteral("<a>\n  <b>x</b>\n</a>"));
    EXPECT_EQ(view->ioView()->outputEditor()->editor()->content(), manager.output());
    // The input was compact to begin with, so minifying has to replace the indented output with
    // exactly the text that went in.
    QTest::mouseClick(view->minifyButton(), Qt::LeftButton);
    EXPECT_EQ(manager.output(), QStringLiteral("<a><b>x</b></a>"));
}

// Checks the layout of the four panes first, then follows one token from the clipboard through
// decoding into the three decoded panes.
TEST(ToolJWTPage, DecodeFillsTheJsonPanesAndEncodeOffersNothing)
{
    ToolJWTManager& manager = ToolJWT().manager();
    std::unique_ptr<QWidget> page(ToolJWT().createPage());
    auto* view = qobject_cast<ToolJWTView*>(page.get());
    ASSERT_NE(view, nullptr);
    QStringList titles;
    QList<Language> languages;
    // sections() and editors() run in parallel: index i is the same pane in both. The order
    // checked here, token, header, payload, signature, is what the fixed indexes 0 to 3 stand for
    // in this and the later tests of this page.
    for (int i = 0; i < view->sections().size(); ++i) {
        titles.append(view->sections()[i]->headerLabel()->text());
        languages.append(view->editors()[i]->editor()->option().language);
        EXPECT_NE(view->sections()[i]->actionButtons()->pasteButton(), nullptr);
        EXPECT_NE(view->sections()[i]->actionButtons()->copyButton(), nullptr);
    }
    EXPECT_EQ(titles,
        (QStringList { QStringLiteral("JWT String"), QStringLiteral("Header"), QStringLiteral("Payload"),
            QStringLiteral("Signature") }));
    EXPECT_EQ(languages, (QList<Language> { Language::text, Language::json, Language::json, Language::text }));
    EXPECT_EQ(view->encodeButton()->text(), QStringLiteral("Encode"));
    EXPECT_FALSE(view->encodeButton()->isEnabled());

    // Pasting a token into "JWT String" and pressing "Decode".
    QApplication::clipboard()->setText(QStringLiteral("eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9.eyJzdWIiOiIxIn0.c2ln"));
    // The pasted text is waited for rather than checked at once. The token's last segment, .c2ln,
    // is the sign that the whole text has arrived in the manager.
    view->sections()[0]->actionButtons()->pasteFromClipboard();
    ASSERT_TRUE(testsupport::waitUntil([&] { return manager.jwt().endsWith(QStringLiteral(".c2ln")); }));
    EXPECT_EQ(view->editors()[0]->editor()->content(), manager.jwt());
    QTest::mouseClick(view->decodeButton(), Qt::LeftButton);
    // The wait ends as soon as isDecoding() is false, so it depends on the click having marked the
    // decoding as started before it returns.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !manager.isDecoding(); }));
    // Header and payload are rewritten one member per line with a space on both sides of the
    // colon, so the expected text differs from the compact JSON inside a token.
    EXPECT_EQ(manager.header(), QStringLiteral("{\n  \"alg\" : \"HS256\",\n  \"typ\" : \"JWT\"\n}"));
    EXPECT_EQ(view->editors()[1]->editor()->content(), manager.header());
    EXPECT_EQ(view->editors()[2]->editor()->content(), QStringLiteral("{\n  \"sub\" : \"1\"\n}"));
    // The signature pane shows the token's third segment as it stands in the token, not its
    // decoded bytes.
    EXPECT_EQ(view->editors()[3]->editor()->content(), QStringLiteral("c2ln"));
}

// The text the host last sent to a pane's page, or has queued for it, is never one too long for
// the tool: a refused text is neither escaped nor sent.
bool pageWasSentNothingLongerThan(EditorView* editor, qsizetype units)
{
    const AceEditorHost& host = editor->editor()->host()->host();
    // Both places have to be looked at: the content last handed over, and the script calls still
    // waiting for the page. A queued call's size includes the script around the text, so callers
    // pass a bound such as 1000: roomy for a short text with its call, far below one that is over
    // a tool's limit.
    return host.currentContent().size() <= units
        && std::all_of(host.pendingFunctions().begin(), host.pendingFunctions().end(),
            [units](const JavascriptFunction& function) { return function.functionString.size() <= units; });
}

// How a text reaches a pane: its Paste button, or the pane's own page reporting an edit (a paste
// into the editor itself).
enum class Entry { pasteButton, editorPage };

void enter(Entry entry, SectionView* section, EditorView* editor, const QString& text)
{
    // The button takes its text from the system clipboard, so this route overwrites whatever the
    // clipboard held before. The caller may still have to wait for the effect, as the token tests
    // do.
    if (entry == Entry::pasteButton) {
        QApplication::clipboard()->setText(text);
        section->actionButtons()->pasteFromClipboard();
        return;
    }
    AceEditorHost& host = editor->editor()->host()->host();
    // This is the message a page sends after an edit, handed to the host directly, so no loaded
    // page is needed. Delivering the pending reports straight afterwards lets a caller check the
    // manager as soon as enter() returns.
    host.handleMessage(QStringLiteral("aceEditorDidChanged"), QJsonValue(text));
    host.deliverPendingReports();
}

// Runs the same refusal through both routes a text can take. A refused text leaves the old input
// in the manager, in the editor and in the content held for the page, and puts the explanation
// into the output pane.
TEST(ToolXmlPage, AnInputOverTheLimitIsRefusedBeforeItReachesAPaneAndTheOutputSaysWhy)
{
    ToolXmlManager& manager = ToolXml().manager();
    // One character over the limit is the smallest text that has to be refused; the text of
    // exactly the limit further down is the largest that has to be taken.
    const QString tooLong(ToolIOManager::defaultMaximumInputSize + 1, QLatin1Char('x'));
    for (const Entry entry : { Entry::pasteButton, Entry::editorPage }) {
        SCOPED_TRACE(entry == Entry::pasteButton ? "Paste button" : "the editor's page");
        // The manager outlives each round's page. Without this reset the message left in the
        // output by the first route would satisfy the checks of the second, even if that one
        // refused nothing.
        manager.setInput(QStringLiteral("<a/>"));
        manager.setOutput(QString());
        std::unique_ptr<QWidget> page(ToolXml().createPage());
        auto* view = qobject_cast<ToolXmlView*>(page.get());
        ASSERT_NE(view, nullptr);
        EditorView* input = view->ioView()->inputEditor();

        enter(entry, view->ioView()->inputSection(), input, tooLong);
        EXPECT_EQ(manager.input(), QStringLiteral("<a/>"));
        EXPECT_EQ(manager.output(), ToolIOManager::tooLongMessage(ToolIOManager::defaultMaximumInputSize));
        EXPECT_EQ(view->ioView()->outputEditor()->editor()->content(), manager.output());
        // The pane shows the input kept, and its page was never handed the long text to show.
        EXPECT_EQ(input->editor()->content(), QStringLiteral("<a/>"));
        EXPECT_EQ(input->editor()->host()->host().currentContent(), QStringLiteral("<a/>"));
        // Checked for the Paste button alone, where the text starts on the program's side and
        // could be sent on to the page. On the other route the long text is the page's own report.
        if (entry == Entry::pasteButton) {
            EXPECT_TRUE(pageWasSentNothingLongerThan(input, 1000));
        }

        if (entry == Entry::editorPage) {
            // A text at the limit is taken (the page holds it already: nothing goes back).
            const QString atLimit(ToolIOManager::defaultMaximumInputSize, QLatin1Char('y'));
            // The same page is used again after the refusal, which also shows that a refused text
            // does not stop the next edit from being taken. Comparing sizes is enough, since the
            // kept input has four characters.
            enter(entry, view->ioView()->inputSection(), input, atLimit);
            EXPECT_EQ(manager.input().size(), atLimit.size());
        }
    }
}

// The token page has no single output pane for a message, so the refusal is announced in a toast.
// Otherwise the rule is the XML page's: the manager, the editor and the content held for the page
// all keep the old token.
TEST(ToolJWTPage, ATokenOverTheLimitIsRefusedBeforeItReachesThePaneAndTheToastSaysWhy)
{
    ToolJWTManager& manager = ToolJWT().manager();
    const QString tooLong(JWTService::maximumTokenLength + 1, QLatin1Char('A'));
    // The limit is spelled out with its digit grouping, so changing JWTService::maximumTokenLength
    // means changing this text too, here and in the test of all four panes.
    const QString message = QStringLiteral("The token is too long: at most 20,000,000 characters can be decoded.");
    for (const Entry entry : { Entry::pasteButton, Entry::editorPage }) {
        SCOPED_TRACE(entry == Entry::pasteButton ? "Paste button" : "the editor's page");
        manager.setJwt(QStringLiteral("a.b.c"));
        std::unique_ptr<QWidget> page(ToolJWT().createPage());
        auto* view = qobject_cast<ToolJWTView*>(page.get());
        ASSERT_NE(view, nullptr);
        EditorView* token = view->editors()[0];
        plimsworth::Toaster::shared().show(plimsworth::Toaster::Banner {});

        enter(entry, view->sections()[0], token, tooLong);
        EXPECT_EQ(manager.jwt(), QStringLiteral("a.b.c"));
        EXPECT_TRUE(testsupport::waitUntil([&] {
            const auto& toast = plimsworth::Toaster::shared().toast();
            const auto* banner = toast ? std::get_if<plimsworth::Toaster::Banner>(&*toast) : nullptr;
            return banner != nullptr && banner->subtitle == message;
        }));
        EXPECT_EQ(token->editor()->content(), QStringLiteral("a.b.c"));
        EXPECT_EQ(token->editor()->host()->host().currentContent(), QStringLiteral("a.b.c"));
        if (entry == Entry::pasteButton) {
            EXPECT_TRUE(pageWasSentNothingLongerThan(token, 1000));
        }
    }
}

bool toastSays(const QString& message)
{
    // The toast may be absent or of another kind than a banner; get_if then gives null and the
    // answer is false. The current toast is read afresh on each call, so the function can serve as
    // a condition to poll.
    const auto& toast = plimsworth::Toaster::shared().toast();
    const auto* banner = toast ? std::get_if<plimsworth::Toaster::Banner>(&*toast) : nullptr;
    return banner != nullptr && banner->subtitle == message;
}

// Shows a toast that says nothing, once shown (a toast shows on a later turn).
void clearToast()
{
    plimsworth::Toaster::shared().show(plimsworth::Toaster::Banner {});
    // Callers poll for a message next, and both entry routes lead to the same one. Without this
    // wait, the message of an earlier refusal could still be up and be taken for the new one. The
    // missing subtitle is what tells the blank banner apart.
    testsupport::waitUntil([] {
        const auto& toast = plimsworth::Toaster::shared().toast();
        const auto* banner = toast ? std::get_if<plimsworth::Toaster::Banner>(&*toast) : nullptr;
        return banner != nullptr && !banner->subtitle;
    });
}

// A paste over the tool's limit into a pane's own editor is refused by the page: the text never
// reaches the program, and the tool says why as it does for a text over the limit from elsewhere.
TEST(ToolXmlPage, APasteOverTheLimitIntoTheInputEditorIsRefusedByItsPage)
{
    ToolXmlManager& manager = ToolXml().manager();
    manager.setInput(QStringLiteral("<a/>"));
    manager.setOutput(QString());
    std::unique_ptr<QWidget> page(ToolXml().createPage());
    auto* view = qobject_cast<ToolXmlView*>(page.get());
    ASSERT_NE(view, nullptr);
    EditorView* input = view->ioView()->inputEditor();
    // The paste below happens inside the page itself, so the page has to be loaded first. Starting
    // a web page can be slow, hence the longer timeout.
    ASSERT_TRUE(testsupport::waitUntil([&] { return input->editor()->host()->host().pageLoaded(); }, 30000));
    // The watch has to exist before the paste, or a report sent in between would be missed.
    testsupport::ReportWatch reports(input);

    testsupport::pasteInPage(input, ToolIOManager::defaultMaximumInputSize + 1);
    const QString tooLong = ToolIOManager::tooLongMessage(ToolIOManager::defaultMaximumInputSize);
    // The output was emptied at the start, so this text can only come from the refusal of this
    // paste.
    ASSERT_TRUE(testsupport::waitUntil([&] { return manager.output() == tooLong; }, 30000));
    EXPECT_EQ(manager.input(), QStringLiteral("<a/>"));
    // Zero means that no text was reported to the program at all. This has to be checked before
    // the next paste, which is taken and therefore reported.
    EXPECT_EQ(reports.longest, 0);

    // A paste at the limit is taken.
    testsupport::pasteInPage(input, ToolIOManager::defaultMaximumInputSize);
    EXPECT_TRUE(testsupport::waitUntil(
        [&] { return manager.input().size() == ToolIOManager::defaultMaximumInputSize; }, 60000));
}

// Repeats the refusal for each of the four panes, through the Paste button and inside the page.
// The decoded panes share the token's limit and its message, although their texts are not tokens.
TEST(ToolJWTPage, EveryPaneRefusesATextOverTheTokenLimitWithTheToast)
{
    ToolJWTManager& manager = ToolJWT().manager();
    const QString message = QStringLiteral("The token is too long: at most 20,000,000 characters can be decoded.");
    const QString tooLong(JWTService::maximumTokenLength + 1, QLatin1Char('A'));
    std::unique_ptr<QWidget> page(ToolJWT().createPage());
    auto* view = qobject_cast<ToolJWTView*>(page.get());
    ASSERT_NE(view, nullptr);
    // The getters stand in the same order as sections() and editors(), so one index picks the
    // field and the pane that shows it. A pane added to the page needs its getter at the matching
    // place.
    const QList<const QString& (ToolJWTManager::*)() const> fields { &ToolJWTManager::jwt, &ToolJWTManager::header,
        &ToolJWTManager::payload, &ToolJWTManager::signature };
    for (int pane = 0; pane < fields.size(); ++pane) {
        SCOPED_TRACE(pane);
        // All four fields are set anew for each pane, so no round depends on what the one before
        // it left behind.
        manager.setJwt(QStringLiteral("a.b.c"));
        manager.setHeader(QStringLiteral("{}"));
        manager.setPayload(QStringLiteral("{}"));
        manager.setSignature(QStringLiteral("c"));
        // This has to be a copy. The getters return references into the manager, and a reference
        // kept here would follow a wrongly accepted text and compare equal to itself.
        const QString kept = (manager.*fields[pane])();
        EditorView* editor = view->editors()[pane];
        ASSERT_TRUE(testsupport::waitUntil([&] { return editor->editor()->host()->host().pageLoaded(); }, 30000));
        testsupport::ReportWatch reports(editor);

        // Through the pane's Paste button.
        clearToast();
        enter(Entry::pasteButton, view->sections()[pane], editor, tooLong);
        EXPECT_TRUE(testsupport::waitUntil([&] { return toastSays(message); }));
        EXPECT_EQ((manager.*fields[pane])(), kept);
        EXPECT_TRUE(pageWasSentNothingLongerThan(editor, 1000));

        // Into the editor itself.
        clearToast();
        testsupport::pasteInPage(editor, JWTService::maximumTokenLength + 1);
        EXPECT_TRUE(testsupport::waitUntil([&] { return toastSays(message); }, 30000));
        EXPECT_EQ((manager.*fields[pane])(), kept);
        // The watch was set up before both attempts, so zero covers the Paste button as well as
        // the paste in the page: neither made the page report a text.
        EXPECT_EQ(reports.longest, 0);
    }
}

TEST(ToolJWTPage, DecodeAndTheDecodedPanesAreInViewAtTheDefaultWindowSize)
{
    std::unique_ptr<QWidget> page(ToolJWT().createPage());
    auto* view = qobject_cast<ToolJWTView*>(page.get());
    ASSERT_NE(view, nullptr);
    // The geometry checked below is settled only once the page is shown at a definite size.
    testsupport::showAt(*page, testsupport::defaultToolPageSize);
    EXPECT_TRUE(testsupport::isInView(*page, *view->decodeButton()));
    for (SectionView* section : view->sections()) {
        EXPECT_TRUE(testsupport::isInView(*page, *section)) << section->headerLabel()->text().toStdString();
        // Being in view is not enough, as a pane could be squeezed to fit; each one also has to
        // keep its minimum height.
        EXPECT_GE(section->height(), ToolJWTView::paneMinimumHeight);
    }
    // The token's pane is as tall as the decoded ones together, up to its full height.
    const QRect decoded
        = testsupport::rectIn(*page, *view->sections()[1]).united(testsupport::rectIn(*page, *view->sections()[3]));
    // The united rectangle runs from the top of the header's section to the bottom of the
    // signature's, with the gaps between them. The token's pane matches that height until it
    // reaches its maximum, and min() picks whichever applies.
    EXPECT_EQ(view->sections()[0]->height(), std::min(ToolJWTView::tokenPaneMaximumHeight, decoded.height()));
    // Given room, the token's pane grows to its full height.
    testsupport::showAt(*page, QSize(700, 1100));
    // The second size is tall enough for the maximum to be the limiting value. Decode must still
    // be in view then, so the token's growth may not push the button out.
    EXPECT_EQ(view->sections()[0]->height(), ToolJWTView::tokenPaneMaximumHeight);
    EXPECT_TRUE(testsupport::isInView(*page, *view->decodeButton()));
}

TEST(ToolFormatSQLPage, FormatFromTheToolbarButtonOrCtrlReturn)
{
    ToolFormatSQLManager& manager = ToolFormatSQL().manager();
    std::unique_ptr<QWidget> page(ToolFormatSQL().createPage());
    auto* view = qobject_cast<ToolFormatSQLView*>(page.get());
    ASSERT_NE(view, nullptr);
    page->show();
    // Ctrl+Return is a shortcut of the active window.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    EXPECT_EQ(view->formatButton()->text(), QStringLiteral("Format"));
    EXPECT_EQ(view->ioView()->outputSection()->actionButtons()->pasteButton(), nullptr);

    // The keys go to the editor widget as typed input, and the manager has to hold the whole text
    // right after the last key.
    QTest::keyClicks(view->ioView()->inputEditor(), QStringLiteral("select a from t"));
    EXPECT_EQ(manager.input(), QStringLiteral("select a from t"));
    QTest::mouseClick(view->formatButton(), Qt::LeftButton);
    // The formatted text is waited for, not read straight after the click. The editor's copy is
    // compared only once the manager has the result.
    ASSERT_TRUE(testsupport::waitUntil([&] { return manager.output() == QStringLiteral("select\n  a\nfrom\n  t"); }));
    EXPECT_EQ(view->ioView()->outputEditor()->toPlainText(), manager.output());

    // Typing into the output changes nothing; Ctrl+Return formats the new input.
    QTest::keyClicks(view->ioView()->outputEditor(), QStringLiteral("zz"));
    EXPECT_EQ(manager.output(), QStringLiteral("select\n  a\nfrom\n  t"));
    manager.setInput(QStringLiteral("select b from u"));
    // Typing into the output moved the attention there; the shortcut is tried from the input
    // editor, where a user would press it.
    view->ioView()->inputEditor()->setFocus();
    QTest::keyClick(view->ioView()->inputEditor(), Qt::Key_Return, Qt::ControlModifier);
    // The new query uses other names than the first, so the earlier output cannot satisfy this
    // wait. A plain line break typed into the input would not produce it either.
    ASSERT_TRUE(testsupport::waitUntil([&] { return manager.output() == QStringLiteral("select\n  b\nfrom\n  u"); }));
}

TEST(ToolCalculatorPage, RowsFollowTheExpressionsAtTheTrailingEdge)
{
    // Replaces real delays with a clock that moves only on advance(). It is declared before the
    // manager and the page so that it is in place when they are built and outlives both.
    plimsworth::ScopedVirtualScheduler scheduler;
    // A manager of the test's own, unlike the ones the other pages share, so no expression or
    // result carries over between tests.
    ToolCalculatorManager manager;
    ToolCalculatorView page(manager);
    page.resize(1000, 800);
    page.show();
    auto* expression = page.findChild<SectionView*>();
    ASSERT_NE(expression, nullptr);
    EXPECT_EQ(expression->headerLabel()->text(), QStringLiteral("Expression"));
    EXPECT_NE(expression->actionButtons()->pasteButton(), nullptr);
    // The expression's section offers pasting but no copying, the reverse of a pane that holds a
    // result.
    EXPECT_EQ(expression->actionButtons()->copyButton(), nullptr);
    EXPECT_EQ(page.editor()->height(), ToolCalculatorView::editorHeight);

    QTest::keyClicks(page.editor(), QStringLiteral("1+1"));
    QTest::keyClick(page.editor(), Qt::Key_Return);
    QTest::keyClicks(page.editor(), QStringLiteral("2*3"));
    // Evaluation waits for 200 ms without an edit. Typing takes no time on the virtual clock, so
    // 150 ms is still too early and the next 50 ms complete the delay.
    scheduler->advance(150ms);
    EXPECT_TRUE(page.rows().isEmpty());
    scheduler->advance(50ms);
    // The clock only brings the evaluation to its start. Its rows arrive in real time, which is
    // why they are waited for.
    ASSERT_TRUE(testsupport::waitUntil([&] { return page.rows().size() == 2; }));
    const QList<QLabel*> rows = page.rows();
    ASSERT_EQ(rows.size(), 2);
    // One row for each line of the expression, in the same order: 1+1 gives 2 and 2*3 gives 6.
    EXPECT_EQ(rows[0]->text(), QStringLiteral("2"));
    EXPECT_EQ(rows[1]->text(), QStringLiteral("6"));
    EXPECT_TRUE(rows[0]->alignment() & Qt::AlignRight);
    EXPECT_TRUE(rows[0]->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_GT(rows[0]->font().pointSizeF(), page.editor()->font().pointSizeF());

    // A pasted expression replaces the text and is evaluated too.
    QApplication::clipboard()->setText(QStringLiteral("2 inch to cm"));
    expression->actionButtons()->pasteFromClipboard();
    // The delay counts from the edit, so the pasted text has to be in the editor before the clock
    // moves; time advanced earlier would not count towards it.
    ASSERT_TRUE(testsupport::waitUntil([&] { return page.editor()->toPlainText() == QStringLiteral("2 inch to cm"); }));
    scheduler->advance(200ms);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !manager.isEvaluating(); }));
    ASSERT_EQ(page.rows().size(), 1);
    // An inch is 2.54 cm, so two are 5.08 cm. The single row also shows that those of the two
    // earlier lines are gone.
    EXPECT_EQ(page.rows()[0]->text(), QStringLiteral("5.08 cm"));
}

// Holds one evaluation open for as long as the checks need, with a small script in place of the
// bundled one, and watches when the busy indicator comes and goes.
TEST(ToolCalculatorPage, ALongEvaluationShowsTheBusyIndicatorWhileThePageStaysUsable)
{
    plimsworth::ScopedVirtualScheduler scheduler;
    QTemporaryDir folder;
    QFile script(folder.filePath(QStringLiteral("bundle.js")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // This mathEvaluate returns its input unchanged, so a row tells which text was evaluated. Only
    // the exact text "slow" blocks; the later "slower" passes straight through.
    script.write("var bundle = { mathEvaluate: function (t) { if (t === 'slow') { waitForRelease(); } return t; } };");
    script.close();
    const JsBundleService bundle(script.fileName());
    QSemaphore release;
    bundle.context()->setGlobal(QStringLiteral("waitForRelease"),
        bundle.context()->newFunction(QStringLiteral("waitForRelease"), [&](const QList<JSValue>&) {
            // The timeout keeps a failed assertion from hanging the run: the blocked evaluation
            // goes on after 20 seconds even if nobody releases it.
            release.tryAcquire(1, 20000);
            return JSValue();
        }));
    const MathService math(bundle);
    // The manager gets a pointer to the math service, and the declaration order makes it go away
    // before the service does.
    ToolCalculatorManager manager(&math);
    ToolCalculatorView page(manager);
    page.show();

    page.editor()->setPlainText(QStringLiteral("slow"));
    scheduler->advance(200ms);
    EXPECT_TRUE(manager.isEvaluating());
    // The indicator has a delay of its own, 300 ms from the start of the evaluation: 299 ms show
    // nothing, and one more brings it up.
    scheduler->advance(299ms);
    EXPECT_FALSE(page.showsBusyIndicator()) << "quick work shows nothing";
    scheduler->advance(1ms);
    EXPECT_TRUE(page.showsBusyIndicator());

    // Typing goes on meanwhile; its evaluation follows the slow one, whose rows never show.
    page.editor()->setFocus();
    // setPlainText leaves the cursor at the start, so without this move the text would become
    // "erslow".
    page.editor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(page.editor(), QStringLiteral("er"));
    EXPECT_EQ(manager.input(), QStringLiteral("slower"));
    // The delay for "slower" runs out while "slow" is still blocked, so the second evaluation is
    // due before the first has ended.
    scheduler->advance(200ms);
    // One release is enough, as just the first text waits on the semaphore. isEvaluating() has to
    // stay true until the follow-up is done too, or the wait below would end early.
    release.release();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !manager.isEvaluating(); }));
    ASSERT_EQ(page.rows().size(), 1);
    EXPECT_EQ(page.rows()[0]->text(), QStringLiteral("slower"));
    EXPECT_FALSE(page.showsBusyIndicator());
}

TEST(ToolCalculatorPage, ManyResultsScrollInTheBoxAndPastTheShownRowsTheBoxSaysHowManyThereAre)
{
    plimsworth::ScopedVirtualScheduler scheduler;
    // The bundled script under lower limits than the program's, so that a runaway input is stopped
    // in a second or two.
    const JsBundleService bundle(plimsworth::Resources::path(QString::fromLatin1(JsBundleService::resourceName)));
    const MathService math(bundle);
    // The math library is built under the program's limit: on a loaded machine building it can
    // take longer than the test's second.
    math.answer(QStringLiteral("1"));
    // Lowered after the warm-up above, so from here on an evaluation gets one second and 64 MiB.
    // The limits belong to this bundle's own context.
    bundle.context()->setExecutionTimeLimit(1);
    bundle.context()->setMemoryLimit(64 * 1024 * 1024);
    ToolCalculatorManager manager(&math);
    ToolCalculatorView page(manager);
    page.resize(1000, 800);
    page.show();
    // Sets the text, lets the 200 ms delay pass and returns once the evaluation is over and the
    // rows present have their full height. For an input with no rows the height check holds at
    // once. Rows still being added are not waited for.
    const auto evaluate = [&](const QString& input) {
        page.editor()->setPlainText(input);
        scheduler->advance(200ms);
        EXPECT_TRUE(testsupport::waitUntil([&] { return !manager.isEvaluating(); }, 60000));
        // The rows' layout settles over a few posted layout requests, nested in the scroll area.
        EXPECT_TRUE(testsupport::waitUntil([&] {
            const QList<QLabel*> rows = page.rows();
            return std::all_of(
                rows.begin(), rows.end(), [](const QLabel* row) { return row->height() >= row->sizeHint().height(); });
        }));
    };

    // A range includes both ends, so 1:30 gives 30 results, each with a row of its own.
    evaluate(QStringLiteral("1:30"));
    ASSERT_EQ(page.rows().size(), 30);
    EXPECT_EQ(page.rows().last()->text(), QStringLiteral("30"));
    for (const QLabel* row : page.rows()) {
        EXPECT_GE(row->height(), row->sizeHint().height()) << "a row squeezed: " << row->text().toStdString();
    }
    EXPECT_FALSE(page.moreRowsNote()->isVisible());

    // Past the shown rows, the note says how many there are; the rows come over a few turns.
    evaluate(QStringLiteral("1:%1").arg(ToolCalculatorView::maximumShownRows + 100));
    // Pins the constant, because the literal texts below, "1000" and "1,000 of 1,100", are right
    // for this value alone.
    EXPECT_EQ(ToolCalculatorView::maximumShownRows, 1000);
    // The end of the evaluation is not the end of the work here: rows go in over several turns,
    // and counting them earlier would give a number below 1000.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !page.isAddingRows(); }));
    ASSERT_EQ(page.rows().size(), ToolCalculatorView::maximumShownRows);
    EXPECT_EQ(page.rows().first()->text(), QStringLiteral("1"));
    EXPECT_EQ(page.rows().last()->text(), QStringLiteral("1000"));
    // The manager counts all 1,100 results although the page builds rows for the first 1,000, and
    // the note takes its total from the full count.
    EXPECT_EQ(manager.resultCount(), ToolCalculatorView::maximumShownRows + 100);
    EXPECT_TRUE(page.moreRowsNote()->isVisible());
    EXPECT_EQ(page.moreRowsNote()->text(), QStringLiteral("Showing the first 1,000 of 1,100 results."));

    // Going back to a single result has to remove the thousand old rows and hide the note again.
    evaluate(QStringLiteral("2*3"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !page.isAddingRows(); }));
    ASSERT_EQ(page.rows().size(), 1);
    EXPECT_EQ(page.rows().first()->text(), QStringLiteral("6"));
    EXPECT_FALSE(page.moreRowsNote()->isVisible());
    EXPECT_FALSE(page.messageLabel()->isVisible());

    // An evaluation a limit stops shows why instead of an empty box.
    evaluate(QStringLiteral("zeros(20000, 20000)"));
    // The matrix has 20,000 × 20,000 = 400 million elements, far more than 64 MiB can hold, so the
    // evaluation cannot finish under the lowered limits.
    EXPECT_TRUE(page.rows().isEmpty());
    EXPECT_TRUE(page.messageLabel()->isVisible());
    // Compared with the manager's own message rather than a fixed text, because either the time or
    // the memory limit may be the one that stops the evaluation.
    EXPECT_EQ(page.messageLabel()->text(), manager.message());
    EXPECT_FALSE(manager.message().isEmpty());
}

// Results are matched to lines by position, so an unreadable line must not shift the ones after
// it. When no line can be read, the rows disappear altogether instead of leaving a column of empty
// ones.
TEST(ToolCalculatorPage, ALineThatCannotBeReadLeavesTheOtherResults)
{
    plimsworth::ScopedVirtualScheduler scheduler;
    ToolCalculatorManager manager;
    ToolCalculatorView page(manager);
    page.show();
    // Enters a text, waits for its evaluation and returns the texts of the rows, where an empty
    // string is a row without a result.
    const auto shown = [&](const QString& input) {
        page.editor()->setPlainText(input);
        scheduler->advance(200ms);
        EXPECT_TRUE(testsupport::waitUntil([&] { return !manager.isEvaluating(); }));
        QStringList texts;
        for (const QLabel* row : page.rows()) {
            texts << row->text();
        }
        return texts;
    };
    struct Case {
        QString input;
        QStringList rows;
    };
    // For "a = 4", ")" and "a * 2" the rows are 4, an empty one and 8: the broken middle line
    // neither clears the name a nor takes up the place of the third result.
    const Case cases[] = {
        // A line being typed keeps its place as an empty row; the lines around it keep theirs.
        { QStringLiteral("1+1\n2*(\n3*3"), { QStringLiteral("2"), QString(), QStringLiteral("9") } },
        { QStringLiteral("2*(\n1+1"), { QString(), QStringLiteral("2") } },
        // Names defined on earlier lines stay known.
        { QStringLiteral("a = 4\n)\na * 2"), { QStringLiteral("4"), QString(), QStringLiteral("8") } },
        // Nothing readable: no rows, as before.
        { QStringLiteral("2*("), {} },
        { QStringLiteral("2*(\n)"), {} },
    };
    for (const Case& c : cases) {
        // The cases run on one page, so each also has to replace the rows of the one before. A
        // null QString equals an empty one, so QString() matches an empty label.
        EXPECT_EQ(shown(c.input), c.rows) << c.input.toStdString();
    }
}

} // namespace
