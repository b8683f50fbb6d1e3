// The snippet page with the real code editor: tabs, typing, the caret in the status bar, the
// language list switching the editor's mode, Format, placeholder insertion and Remove.
#include "editing/EditingFixture.h"
#include "preferences/Store.h"

#include "editing/InsertPlaceholderView.h"
#include "editing/Popover.h"
#include "editing/SnippetFragmentBottomView.h"
#include "editing/SnippetFragmentChipsView.h"
#include "editing/SnippetFragmentView.h"
#include "editing/SnippetFragmentViewModel.h"
#include "editing/SnippetTopBarModifier.h"
#include "editing/SnippetView.h"
#include "editors/web/AceEditorView.h"
#include "editors/web/AceWebView.h"
#include "editors/web/EditorView.h"
#include "library/SnippetViewModel.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <optional>

using namespace editingtest;
using namespace Qt::StringLiterals;

namespace {

constexpr int kPageTimeoutMs = 30000;

struct Page {
    SharedStoreFixture store;
    ObjectRef<Snippet> main = store.snippet(u"Main"_s, u"javascript"_s, u"function f(){\nreturn 1;\n}"_s);
    ObjectRef<Snippet> beta = store.fragment(main, u"beta"_s, u"python"_s, u"print(1)"_s);
    ObjectRef<Snippet> alpha = store.fragment(main, u"Alpha"_s, u"markdown"_s, u"# A"_s);
    QList<ObjectRef<Snippet>> infos;
    int left = 0;
    ObjectRef<Snippet> leftFrom;
    QWidget window;
    SnippetView* view = nullptr;

    Page()
    {
        view = new SnippetView(main, SnippetView::Option(), Store::shared(), &window);
        QObject::connect(view, &SnippetView::infoRequested, [this](const ObjectRef<Snippet>& s) { infos << s; });
        QObject::connect(view, &SnippetView::snippetDeleted, [this](const ObjectRef<Snippet>& deleted) {
            ++left;
            leftFrom = deleted;
        });
        window.resize(1000, 700);
        view->resize(1000, 700);
        window.show();
    }

    AceEditorHost& host() { return view->fragmentView()->editor()->editor()->host()->host(); }

    // Runs a statement in the page and returns its value.
    QVariant evaluate(const QString& script)
    {
        // Shared with the callback: an answer after the wait gave up must not land on this stack.
        const auto outcome = std::make_shared<std::optional<ScriptResult>>();
        host().evaluate(script, [outcome](const ScriptResult& result) { *outcome = result; });
        EXPECT_TRUE(testsupport::waitUntil([&] { return outcome->has_value(); }, kPageTimeoutMs))
            << script.toStdString();
        return *outcome ? (*outcome)->value : QVariant();
    }
    QString editorText() { return evaluate(u"editor.getValue()"_s).toString(); }
    QString editorMode() { return evaluate(u"editor.session.getMode().$id"_s).toString(); }

    QStringList chips()
    {
        QStringList titles;
        for (auto* chip : view->chipsView()->chips()) {
            titles << chip->title() + (chip->isSelected() ? u"*"_s : u""_s);
        }
        return titles;
    }
    void select(int index)
    {
        QTest::mouseClick(view->chipsView()->chips()[index], Qt::LeftButton);
        testsupport::drainMainQueue();
    }
    bool waitFor(const std::function<bool()>& done) { return testsupport::waitUntil(done, kPageTimeoutMs); }
};

} // namespace

TEST(SnippetView, TabsTypingCaretAndLanguage)
{
    Page page;
    ASSERT_TRUE(page.waitFor([&] { return page.host().pageLoaded(); }));
    testsupport::drainMainQueue(); // the page captures its editor one turn after making it
    EXPECT_EQ(page.chips(), (QStringList { u"Main*"_s, u"beta"_s, u"Alpha"_s }));
    EXPECT_TRUE(page.waitFor([&] { return page.editorText() == u"function f(){\nreturn 1;\n}"_s; }));
    EXPECT_TRUE(page.waitFor([&] { return page.editorMode() == u"ace/mode/javascript"_s; }))
        << page.editorMode().toStdString();
    EXPECT_EQ(page.view->fragmentView()->topBar()->titleField()->text(), u"Main"_s);

    // Another tab: the same editor shows the fragment's text and mode.
    page.select(1);
    EXPECT_EQ(page.chips(), (QStringList { u"Main"_s, u"beta*"_s, u"Alpha"_s }));
    EXPECT_TRUE(page.waitFor([&] { return page.editorText() == u"print(1)"_s; }));
    EXPECT_TRUE(page.waitFor([&] { return page.editorMode() == u"ace/mode/python"_s; }))
        << page.editorMode().toStdString();
    EXPECT_EQ(page.view->fragmentView()->topBar()->titleField()->text(), u"beta"_s);

    // Typing goes into the shown fragment only.
    page.evaluate(u"editor.session.insert({row: 0, column: 0}, 'X')"_s);
    EXPECT_TRUE(page.waitFor([&] { return page.beta->detail()->text() == u"Xprint(1)"_s; }));
    EXPECT_EQ(page.main->detail()->text(), u"function f(){\nreturn 1;\n}"_s);

    // The status bar follows the caret.
    QLabel* caret = page.view->fragmentView()->bottomView()->cursorLabel();
    page.evaluate(u"editor.session.insert({row: 0, column: 9}, '\\n\\n\\n\\n\\n\\n\\n\\n\\n\\n\\nabcdef')"_s);
    page.evaluate(u"editor.moveCursorTo(11, 2); editor.clearSelection()"_s);
    EXPECT_TRUE(page.waitFor([&] { return caret->text() == u"Line: 12 Col: 3"_s; })) << caret->text().toStdString();
    EXPECT_TRUE(caret->isVisible());

    // The language list switches the editor's mode and the button's label.
    SnippetFragmentBottomView* bar = page.view->fragmentView()->bottomView();
    QTest::mouseClick(bar->languageButton(), Qt::LeftButton);
    ASSERT_NE(bar->popover(), nullptr);
    auto* list = bar->popover()->findChild<QListWidget*>();
    ASSERT_NE(list, nullptr);
    const auto swift = list->findItems(u"Swift"_s, Qt::MatchExactly);
    ASSERT_EQ(swift.size(), 1);
    list->scrollToItem(swift[0]);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(swift[0]).center());
    testsupport::drainMainQueue();
    EXPECT_EQ(page.beta->language(), u"swift"_s);
    EXPECT_EQ(bar->languageButton()->text(), u"Swift"_s);
    EXPECT_TRUE(page.waitFor([&] { return page.editorMode() == u"ace/mode/swift"_s; }));

    // Text the page reported just before the switch belongs to the tab it was typed in.
    page.host().handleMessage(u"aceEditorDidChanged"_s, u"Xprint(1)\n\n\n\n\n\n\n\n\n\n\nabcdefY"_s);
    page.host().handleMessage(u"aceEditorDidChanged"_s, u"Xprint(1)\n\n\n\n\n\n\n\n\n\n\nabcdefYZ"_s);
    page.select(0);
    EXPECT_EQ(page.beta->detail()->text(), u"Xprint(1)\n\n\n\n\n\n\n\n\n\n\nabcdefYZ"_s);
    EXPECT_EQ(page.main->detail()->text(), u"function f(){\nreturn 1;\n}"_s);

    // Back to the snippet's own tab: its text and mode again.
    EXPECT_TRUE(page.waitFor([&] { return page.editorText() == u"function f(){\nreturn 1;\n}"_s; }));
    EXPECT_TRUE(page.waitFor([&] { return page.editorMode() == u"ace/mode/javascript"_s; }))
        << page.editorMode().toStdString();
}

TEST(SnippetView, FormatInsertInfoAndRemove)
{
    Page page;
    ASSERT_TRUE(page.waitFor([&] { return page.host().pageLoaded(); }));
    testsupport::drainMainQueue(); // the page captures its editor one turn after making it
    SnippetTopBarModifier* bar = page.view->fragmentView()->topBar();

    // Format: the body and the editor get the indented text.
    QAction* format = bar->actionsMenu()->actions().value(0);
    ASSERT_NE(format, nullptr);
    format->trigger();
    EXPECT_TRUE(page.waitFor([&] { return page.main->detail()->text() == u"function f(){\n    return 1;\n}"_s; }))
        << page.main->detail()->text().value_or(QString()).toStdString();
    EXPECT_TRUE(page.waitFor([&] { return page.editorText() == u"function f(){\n    return 1;\n}"_s; }));

    // A placeholder goes in at the caret.
    page.evaluate(u"editor.moveCursorTo(1, 4); editor.clearSelection()"_s);
    QTest::mouseClick(bar->placeholderButton(), Qt::LeftButton);
    ASSERT_NE(bar->insertPlaceholderView(), nullptr);
    QTest::keyClicks(bar->insertPlaceholderView()->nameField(), u"customer"_s);
    QTest::mouseClick(bar->insertPlaceholderView()->insertButton(), Qt::LeftButton);
    EXPECT_TRUE(page.waitFor([&] {
        return page.main->detail()->text() == u"function f(){\n    {{customer:text}}return 1;\n}"_s;
    })) << page.main->detail()->text().value_or(QString()).toStdString();
    EXPECT_EQ(bar->placeholderPopover(), nullptr);

    // Info opens the shown tab's info page.
    page.select(2);
    QTest::mouseClick(bar->infoButton(), Qt::LeftButton);
    ASSERT_EQ(page.infos.size(), 1);
    EXPECT_EQ(page.infos[0].get(), page.alpha.get());
    EXPECT_TRUE(bar->markdownButton()->isVisible()); // a Markdown fragment

    // Removing the shown fragment shows the snippet's own tab.
    page.view->chipsView()->chips()[2]->remove();
    testsupport::drainMainQueue();
    EXPECT_TRUE(page.alpha->isDeleted());
    EXPECT_EQ(page.chips(), (QStringList { u"Main*"_s, u"beta"_s }));
    EXPECT_TRUE(page.waitFor([&] { return page.editorText().startsWith(u"function f()"_s); }));

    // Removing the snippet itself takes the page out of the navigation; it shows nothing more.
    page.view->chipsView()->chips()[0]->remove();
    testsupport::drainMainQueue();
    EXPECT_TRUE(page.main->isDeleted());
    EXPECT_TRUE(page.beta->isDeleted());
    EXPECT_EQ(page.left, 1);
    EXPECT_EQ(page.leftFrom.get(), page.main.get());
    EXPECT_EQ(page.view->snippet(), nullptr);
    EXPECT_TRUE(page.chips().isEmpty());
    EXPECT_FALSE(page.view->fragmentView()->isVisible());
    EXPECT_EQ(page.view->fragmentView()->snippet(), nullptr);
}
