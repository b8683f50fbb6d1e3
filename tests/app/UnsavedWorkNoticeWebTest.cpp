// The notice of unsaved work on the main window at its default size, above a snippet's editor: it
// takes the height its lines need, and the editor, shorter by that much, keeps its caret in view.
#include "app/MainView.h"
#include "app/MainWindow.h"
#include "app/RegularDetailView.h"
#include "app/RegularView.h"
#include "app/UnsavedWorkAlert.h"
#include "app/UnsavedWorkNotice.h"
#include "editors/web/AceEditorView.h"
#include "editors/web/AceWebView.h"
#include "editors/web/EditorView.h"
#include "preferences/Store.h"
#include "store/Database.h"
#include "store/Snippet.h"
#include "store/SnippetDetail.h"

#include "support/TestSupport.h"
#include "support/WebTestSupport.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QLayout>
#include <QTest>

using namespace brindlet;

namespace {

constexpr int kPageTimeoutMs = 30000;

// Whether the caret lies whole within the editor's text area, in the page's own terms (pixels of
// the rendered rows, not a count of rows).
const QString caretInView = QStringLiteral(
    "function caretInView() { var r = editor.renderer; var top = r.$cursorLayer.getPixelPosition(null, "
    "false).top; return top >= r.scrollTop && top + r.lineHeight <= r.scrollTop + r.$size.scrollerHeight; }");

// The caret's row, whether it is in view, and the height of the text area in pixels.
struct CaretView {
    int row = -1;
    bool inView = false;
    int height = 0;
};

CaretView caretView(WebSurface* surface)
{
    const QVariant answer = testsupport::evaluate(surface,
        QStringLiteral("(function () { %1; return JSON.stringify({ row: editor.getCursorPosition().row, inView: "
                       "caretInView(), height: editor.renderer.$size.scrollerHeight }); })()")
            .arg(caretInView));
    const QJsonObject object = QJsonDocument::fromJson(answer.toString().toUtf8()).object();
    return { object.value(QStringLiteral("row")).toInt(-1), object.value(QStringLiteral("inView")).toBool(),
        object.value(QStringLiteral("height")).toInt() };
}

TEST(UnsavedWorkNoticeWeb, TakesTheHeightOfItsLinesAndTheEditorKeepsItsCaretInView)
{
    Database::shared().setContainer(Database::shared().makeContainer(false));
    auto context = Database::shared().viewContext();
    auto snippet = context->insert<Snippet>();
    snippet->setId(QUuid::createUuid());
    snippet->setTitle(QStringLiteral("Alpha"));
    auto detail = context->insert<SnippetDetail>();
    detail->setId(QUuid::createUuid());
    QString text;
    for (int line = 1; line <= 200; ++line) {
        text += QStringLiteral("line %1\n").arg(line);
    }
    detail->setText(text);
    snippet->setDetail(detail);

    MainWindow window(Store::shared());
    window.resize(1300, 800);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    RegularView* regular = static_cast<MainView*>(window.centralWidget())->regularView();
    regular->viewModel().setSnippets(SnippetSet { snippet });
    EditorView* editor = nullptr;
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
            editor = regular->detailView()->findChild<EditorView*>();
            return editor != nullptr && editor->editor()->host()->host().pageLoaded();
        },
        kPageTimeoutMs));
    WebSurface* page = editor->editor()->host()->surface();
    ASSERT_NE(page, nullptr);

    // The caret on the last row the editor shows whole, where typing at the bottom of the view
    // leaves it (once the text has reached the page).
    CaretView before;
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
            testsupport::evaluate(page,
                QStringLiteral("(function () { var r = editor.renderer; editor.gotoLine(Math.floor((r.scrollTop + "
                               "r.$size.scrollerHeight) / r.lineHeight), 0, false); return true; })()"));
            before = caretView(page);
            return before.row > 10 && before.inView;
        },
        kPageTimeoutMs))
        << before.row;
    const int editorHeight = editor->height();
    // Every frame the editor draws from now on tells its height and whether the caret was in view.
    testsupport::evaluate(page,
        QStringLiteral("%1; window.caretFrames = []; editor.renderer.on('afterRender', function () { "
                       "window.caretFrames.push({ height: editor.renderer.$size.scrollerHeight, inView: "
                       "caretInView() }); }); true")
            .arg(caretInView));

    auto* notice = new UnsavedWorkNotice;
    notice->setWork(
        { QStringLiteral("“Alpha”: database or disk is full") }, QStringLiteral("free some space on the disk"));
    UnsavedWorkAlert::place(notice, &window);
    testsupport::drainMainQueue();

    // As tall as its lines need at its width, not a share of the window.
    EXPECT_EQ(notice->width(), window.centralWidget()->width());
    EXPECT_LE(notice->height(), notice->heightForWidth(notice->width()) + 2);
    EXPECT_LT(notice->height(), 150);
    const int spacing = window.centralWidget()->layout()->spacing();
    EXPECT_GE(editor->height(), editorHeight - notice->height() - spacing - 2);
    EXPECT_GT(editor->height(), editorHeight * 4 / 5);

    // The editor draws its shorter text area with the caret in view, from the first frame on.
    const QString frames = QStringLiteral("JSON.stringify(window.caretFrames)");
    EXPECT_TRUE(testsupport::waitUntil(
        [&] {
            return testsupport::evaluate(page,
                QStringLiteral("window.caretFrames.some(function (f) { return f.height < %1; })").arg(before.height))
                .toBool();
        },
        kPageTimeoutMs))
        << testsupport::evaluate(page, frames).toString().toStdString();
    EXPECT_TRUE(
        testsupport::evaluate(page, QStringLiteral("window.caretFrames.every(function (f) { return f.inView; })"))
            .toBool())
        << testsupport::evaluate(page, frames).toString().toStdString();
    const CaretView after = caretView(page);
    EXPECT_LT(after.height, before.height);
    EXPECT_EQ(after.row, before.row);
    EXPECT_TRUE(after.inView);

    delete notice;
    window.close();
}

} // namespace
