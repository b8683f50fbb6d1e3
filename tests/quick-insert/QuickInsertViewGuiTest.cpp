#include "quick-insert/MenuBarViewModel.h"
#include "quick-insert/QuickInsertPanel.h"
#include "quick-insert/QuickInsertPlaceholderView.h"
#include "quick-insert/QuickInsertService.h"
#include "quick-insert/QuickInsertSnippetFragmentView.h"
#include "quick-insert/QuickInsertView.h"
#include "quick-insert/QuickNoteView.h"

#include "foundation/objects/ManagedObjectContext.h"
#include "preferences/Store.h"
#include "store/Database.h"
#include "store/SnippetDetail.h"
#include "store/StoreFixture.h"
#include "support/PlainTextCheck.h"
#include "support/TestSupport.h"
#include "tools/framework/AttributedTextView.h"
#include "ui-kit/Appearance.h"
#include "ui-kit/Color.h"
#include "ui-kit/Image.h"
#include "ui-kit/SearchField.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QDateTimeEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>

using namespace brindlet;
using plimsworth::ObjectRef;

namespace {

struct PanelFixture : ::testing::Test {
    void SetUp() override
    {
        storetest::removeStoreFiles();
        Database::shared().showAlert = [](const QString&) {};
        Database::shared().setContainer(Database::shared().makeContainer(false));
        testsupport::drainMainQueue();
        service.writePasteboard = [this](const QString& text) { copied << text; };
        service.runInBackground = [](std::function<void()> work) { work(); };
    }
    void TearDown() override
    {
        testsupport::drainMainQueue();
        Database::shared().setContainer(nullptr);
        storetest::removeStoreFiles();
    }
    ObjectRef<Snippet> snippet(const std::optional<QString>& title, const QString& text, int age,
        const std::optional<QString>& language = std::nullopt)
    {
        auto context = Database::shared().viewContext();
        auto made = context->insert<Snippet>();
        made->setId(QUuid::createUuid());
        made->setCreatedAt(QDateTime::fromSecsSinceEpoch(1800000000 - age, Qt::UTC));
        made->setTitle(title);
        made->setLanguage(language);
        auto detail = context->insert<SnippetDetail>();
        detail->setText(text);
        made->setDetail(detail);
        return made;
    }
    static void saveShot(QWidget& widget, const char* name)
    {
        const QByteArray folder = qgetenv("BRINDLET_SHOTS_DIR");
        if (!folder.isEmpty())
            widget.grab().save(QDir(QString::fromUtf8(folder)).filePath(QString::fromUtf8(name)));
    }
    template <class T> static QList<T*> visible(QWidget& root)
    {
        QList<T*> result;
        for (T* child : root.findChildren<T*>()) {
            // The line edit inside a date picker is part of the picker.
            if (child->isVisibleTo(&root) && !(child->parent() && child->parent()->inherits("QAbstractSpinBox")))
                result << child;
        }
        return result;
    }

    static QList<QuickInsertView::SnippetRow*> rowsOf(QWidget& view)
    {
        QList<QuickInsertView::SnippetRow*> result;
        for (QWidget* child : visible<QWidget>(view)) {
            if (child->objectName() == QStringLiteral("SnippetRow"))
                result << static_cast<QuickInsertView::SnippetRow*>(child);
        }
        return result;
    }

    // Clicks a result as the user does: on the list, where the row is drawn.
    static void clickRow(QuickInsertView& view, int row)
    {
        QListWidget* list = view.resultList();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }
    // A key pressed on the keyboard: it goes to whatever has the focus.
    static void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr) << "nothing has the keyboard";
        QTest::keyClick(focused, static_cast<Qt::Key>(key), modifiers);
    }
    static void type(const QString& text)
    {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr) << "nothing has the keyboard";
        QTest::keyClicks(focused, text);
    }

    // `count` marks, the i-th as `mark` writes it.
    static QString manyMarks(int count, const std::function<QString(int)>& mark)
    {
        QString text;
        for (int i = 0; i < count; ++i)
            text += mark(i);
        return text;
    }
    // Shows the panel with the keyboard, and `picked` on the "Placeholder" tab.
    void openForm(QuickInsertPanel& panel, const ObjectRef<Snippet>& picked)
    {
        panel.showAt(QPoint(100, 600));
        ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
        service.setDetailTab(QuickInsertService::DetailTab::placeholder);
        service.setSelected(picked);
    }
    // The input that has the keyboard: a date picker rather than the line edit inside it.
    static QWidget* focusedInput()
    {
        QWidget* focused = QApplication::focusWidget();
        if (focused && qobject_cast<QAbstractSpinBox*>(focused->parentWidget()))
            focused = focused->parentWidget();
        return focused;
    }

    plimsworth::ScopedVirtualScheduler clock;
    QuickInsertService service;
    QStringList copied;
};

} // namespace

TEST_F(PanelFixture, SearchPickFillCopyAndGoBack)
{
    snippet(QStringLiteral("Greeting"), QStringLiteral("Hello {{name:text}}, see you {{when:date}} — {{name:text}}"), 1,
        QStringLiteral("Swift"));
    snippet(std::nullopt, QStringLiteral("no marks"), 2, QStringLiteral("not-a-language"));
    snippet(QStringLiteral("curl request"), QStringLiteral("curl {{url:text}}"), 3, QStringLiteral("sh"));

    QuickInsertPanel panel(service);
    panel.show();
    panel.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    QuickInsertView& view = *panel.view();
    EXPECT_EQ(panel.size(), QSize(400, 500));
    ASSERT_EQ(service.snippets().size(), 3) << "searched when first shown";
    EXPECT_EQ(rowsOf(view).size(), 3);
    saveShot(panel, "quick-insert-list.png");

    // Rows: the language icon only for editor languages (case-insensitive); "Untitled" otherwise.
    const auto rows = rowsOf(view);
    EXPECT_EQ(visible<QLabel>(*rows[0]).size(), 2);
    EXPECT_EQ(visible<QLabel>(*rows[1]).size(), 1);
    EXPECT_EQ(visible<QLabel>(*rows[1]).first()->text(), QStringLiteral("Untitled"));

    // Typing searches 0.5 s after the last keystroke.
    QTest::keyClicks(view.searchField(), QStringLiteral("zzz"));
    EXPECT_EQ(service.snippets().size(), 3);
    clock->advance(std::chrono::milliseconds(499));
    EXPECT_EQ(service.snippets().size(), 3);
    clock->advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(service.snippets().isEmpty());
    bool shown = false;
    for (QLabel* label : view.findChildren<QLabel*>())
        shown |= label->text() == QStringLiteral("No snippets found") && label->isVisibleTo(&view);
    EXPECT_TRUE(shown);
    view.searchField()->clear();
    QTest::keyClicks(view.searchField(), QStringLiteral("GREE"));
    clock->advance(std::chrono::milliseconds(500));
    ASSERT_EQ(service.snippets().size(), 1);

    // Picking a row opens the sheet with the marks highlighted on the "Snippet" tab.
    clickRow(view, 0);
    QuickInsertSnippetFragmentView& sheet = *view.sheet();
    ASSERT_TRUE(sheet.isVisibleTo(&panel));
    EXPECT_EQ(service.placeholderInfo().matches.size(), 3);
    testsupport::drainMainQueue(); // the text goes in on the next turn
    EXPECT_EQ(sheet.textView()->textView()->toPlainText(),
        QStringLiteral("Hello {{name:text}}, see you {{when:date}} — {{name:text}}"));
    EXPECT_TRUE(sheet.textView()->textView()->isReadOnly());
    saveShot(panel, "quick-insert-detail.png");

    // The form: two rows for the repeated mark, each with its own text, and a date picker.
    service.setDetailTab(QuickInsertService::DetailTab::placeholder);
    auto fields = visible<QLineEdit>(sheet);
    ASSERT_EQ(fields.size(), 2);
    ASSERT_EQ(visible<QDateTimeEdit>(sheet).size(), 1);
    QTest::keyClicks(fields[0], QStringLiteral("Ada"));
    QTest::keyClicks(fields[1], QStringLiteral("{{when:date}}"));
    visible<QDateTimeEdit>(sheet).first()->setDateTime(QDateTime(QDate(2027, 1, 2), QTime(10, 0)));
    saveShot(panel, "quick-insert-form.png");
    service.setDetailTab(QuickInsertService::DetailTab::snippet);
    service.setDetailTab(QuickInsertService::DetailTab::placeholder);
    EXPECT_EQ(visible<QLineEdit>(sheet)[0]->text(), QStringLiteral("Ada")) << "typed text survives tab switches";

    QTest::keyClick(fields[0], Qt::Key_Return, Qt::ControlModifier);
    testsupport::drainMainQueue();
    EXPECT_EQ(copied, (QStringList { QStringLiteral("Hello Ada, see you 2027-01-02 — {{when:date}}") }));
    // "Copied" over the sheet, and the panel hides half a second later.
    const auto& toast = sheet.toaster().toast();
    ASSERT_TRUE(toast && std::holds_alternative<plimsworth::Toaster::Banner>(*toast));
    const auto& banner = std::get<plimsworth::Toaster::Banner>(*toast);
    EXPECT_EQ(banner.title, QStringLiteral("Copied"));
    EXPECT_EQ(banner.image, plimsworth::Image::system(QStringLiteral("doc.on.doc")));
    EXPECT_EQ(banner.alignment, Qt::AlignTop | Qt::AlignHCenter);
    EXPECT_TRUE(service.isPanelShown());
    clock->advance(std::chrono::milliseconds(499));
    EXPECT_TRUE(panel.isVisible());
    clock->advance(std::chrono::milliseconds(1));
    EXPECT_FALSE(panel.isVisible());
    EXPECT_FALSE(service.isPanelShown());
    EXPECT_TRUE(service.selected()) << "copying does not dismiss the sheet";
    clock->advance(std::chrono::milliseconds(2500));
    EXPECT_FALSE(sheet.toaster().toast()) << "the toast goes by itself";

    // Back and picking again empties every row.
    panel.show();
    panel.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    visible<QToolButton>(sheet).first()->click();
    EXPECT_FALSE(service.selected());
    EXPECT_FALSE(sheet.isVisibleTo(&panel));
    clickRow(view, 0);
    for (QLineEdit* field : visible<QLineEdit>(sheet))
        EXPECT_TRUE(field->text().isEmpty());

    // Ctrl+Esc goes back from a focused field of the form as well, and Ctrl+Return copies from it.
    QTest::keyClicks(visible<QLineEdit>(sheet)[0], QStringLiteral("Bo"));
    QTest::keyClick(visible<QLineEdit>(sheet)[0], Qt::Key_Return, Qt::ControlModifier);
    testsupport::drainMainQueue();
    ASSERT_EQ(copied.size(), 2);
    EXPECT_TRUE(copied.last().startsWith(QStringLiteral("Hello Bo, see you "))) << copied.last().toStdString();
    panel.show();
    panel.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    QLineEdit* focused = visible<QLineEdit>(sheet)[1];
    focused->setFocus();
    QTest::keyClick(focused, Qt::Key_Escape, Qt::ControlModifier);
    EXPECT_FALSE(service.selected());
    EXPECT_TRUE(panel.isVisible()) << "Ctrl+Esc only goes back";
    clickRow(view, 0);

    // Esc hides the whole panel without copying.
    QTest::keyClick(visible<QLineEdit>(sheet)[0], Qt::Key_Escape);
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(copied.size(), 2);
}

TEST_F(PanelFixture, TheWholeJobByKeyboardAlone)
{
    snippet(
        QStringLiteral("Greeting"), QStringLiteral("Hello {{name:text}}, see you {{when:date}} — {{name:text}}"), 1);
    snippet(QStringLiteral("Green tea"), QStringLiteral("{{cups:text}} cups"), 2);
    snippet(QStringLiteral("curl request"), QStringLiteral("curl {{url:text}}"), 3);

    QuickInsertPanel panel(service);
    panel.showAt(QPoint(100, 600));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    QuickInsertView& view = *panel.view();
    QuickInsertSnippetFragmentView& sheet = *view.sheet();
    ASSERT_EQ(QApplication::focusWidget(), view.searchField()) << "the panel opens on the search";

    // Down right after typing: the waiting search runs at once, and Down lands on its first row.
    type(QStringLiteral("gree"));
    ASSERT_EQ(service.snippets().size(), 3) << "not searched yet";
    press(Qt::Key_Down);
    ASSERT_EQ(service.snippets().size(), 2);
    EXPECT_EQ(QApplication::focusWidget(), view.resultList());
    EXPECT_EQ(view.resultList()->currentRow(), 0);
    press(Qt::Key_Down);
    EXPECT_EQ(view.resultList()->currentRow(), 1);
    press(Qt::Key_Up);
    press(Qt::Key_Return);
    ASSERT_TRUE(service.selected());
    EXPECT_EQ(service.selected()->title(), QStringLiteral("Greeting"));
    EXPECT_TRUE(sheet.isAncestorOf(QApplication::focusWidget())) << "the sheet takes the keyboard";
    EXPECT_FALSE(view.searchField()->isEnabled()) << "nothing beneath the sheet takes keys";

    // Until the user picks a tab, a snippet with marks opens on "Placeholder" with the keyboard in
    // its first field.
    ASSERT_EQ(service.detailTab(), QuickInsertService::DetailTab::placeholder);
    const auto fields = visible<QLineEdit>(sheet);
    const auto dates = visible<QDateTimeEdit>(sheet);
    ASSERT_EQ(fields.size(), 2);
    ASSERT_EQ(dates.size(), 1);
    EXPECT_EQ(QApplication::focusWidget(), fields[0]);

    // Tab goes field to field, over the date's parts; the arrows move between those parts.
    type(QStringLiteral("Ada"));
    press(Qt::Key_Tab);
    EXPECT_TRUE(dates[0]->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == dates[0]);
    const int firstSection = dates[0]->currentSectionIndex();
    press(Qt::Key_Right);
    EXPECT_EQ(dates[0]->currentSectionIndex(), firstSection + 1);
    press(Qt::Key_Left);
    EXPECT_EQ(dates[0]->currentSectionIndex(), firstSection);
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), fields[1]) << "Tab went into the date's parts";
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), fields[0]) << "Shift+Tab went into the date's parts";

    // Ctrl+Return copies from the date field as from anywhere else in the panel.
    press(Qt::Key_Tab);
    press(Qt::Key_Return, Qt::ControlModifier);
    testsupport::drainMainQueue();
    ASSERT_EQ(copied.size(), 1);
    EXPECT_TRUE(copied[0].startsWith(QStringLiteral("Hello Ada, see you "))) << copied[0].toStdString();

    // Ctrl+Esc goes back to the row that was opened; Return there opens it again.
    panel.showAt(QPoint(100, 600));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    press(Qt::Key_Escape, Qt::ControlModifier);
    EXPECT_FALSE(service.selected());
    EXPECT_EQ(QApplication::focusWidget(), view.resultList());
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    ASSERT_TRUE(service.selected());
    EXPECT_EQ(service.selected()->title(), QStringLiteral("Green tea"));
    press(Qt::Key_Escape, Qt::ControlModifier);

    // Typing on the list goes on with the search.
    ASSERT_EQ(QApplication::focusWidget(), view.resultList());
    type(QStringLiteral("n"));
    EXPECT_EQ(QApplication::focusWidget(), view.searchField());
    EXPECT_EQ(view.searchField()->text(), QStringLiteral("green"));

    // Return in the search field opens the first result, searching first when it must.
    view.searchField()->setFocus();
    view.searchField()->clear();
    type(QStringLiteral("curl"));
    press(Qt::Key_Return);
    ASSERT_TRUE(service.selected());
    EXPECT_EQ(service.selected()->title(), QStringLiteral("curl request"));
    press(Qt::Key_Escape, Qt::ControlModifier);
    view.searchField()->setFocus();
    view.searchField()->clear();
    type(QStringLiteral("zzz"));
    press(Qt::Key_Return);
    press(Qt::Key_Down);
    EXPECT_FALSE(service.selected()) << "nothing to open";
    EXPECT_EQ(QApplication::focusWidget(), view.searchField());
}

TEST_F(PanelFixture, TheSheetOpensOnTheFirstFieldUntilTheUserPicksATab)
{
    auto marked = snippet(QStringLiteral("Greeting"), QStringLiteral("Hi {{name:text}} and {{other:text}}"), 1);
    auto plain = snippet(QStringLiteral("Plain"), QStringLiteral("echo plain"), 2);
    QuickInsertPanel panel(service);
    panel.showAt(QPoint(100, 600));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    QuickInsertSnippetFragmentView& sheet = *panel.view()->sheet();

    service.setSelected(marked);
    ASSERT_EQ(service.detailTab(), QuickInsertService::DetailTab::placeholder);
    ASSERT_EQ(visible<QLineEdit>(sheet).size(), 2);
    EXPECT_EQ(QApplication::focusWidget(), visible<QLineEdit>(sheet).first());
    service.setSelected(nullptr);

    // Nothing to fill in: the text.
    service.setSelected(plain);
    EXPECT_EQ(service.detailTab(), QuickInsertService::DetailTab::snippet);
    service.setSelected(nullptr);

    // From sheet to sheet without going back, as a search result is picked after another.
    for (const auto& picked : { marked, plain, marked, marked }) {
        service.setSelected(picked);
        testsupport::drainMainQueue();
        if (picked == marked)
            EXPECT_EQ(QApplication::focusWidget(), visible<QLineEdit>(sheet).first());
        else
            EXPECT_EQ(service.detailTab(), QuickInsertService::DetailTab::snippet);
    }
    service.setSelected(nullptr);

    // Once the user picks a tab, the sheet opens on it.
    service.setSelected(marked);
    for (QPushButton* button : sheet.findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Snippet"))
            button->click();
    service.setSelected(nullptr);
    service.setSelected(marked);
    EXPECT_EQ(service.detailTab(), QuickInsertService::DetailTab::snippet);
}

TEST_F(PanelFixture, SnippetWithoutMarksShowsNoPlaceholdersAndCopiesUnchanged)
{
    auto plain = snippet(QStringLiteral(""), QStringLiteral("echo plain"), 1);
    QuickInsertView view(service);
    view.resize(400, 500);
    view.show();
    service.setDetailTab(QuickInsertService::DetailTab::placeholder);
    service.setSelected(plain);
    bool noPlaceholders = false;
    for (QLabel* label : view.sheet()->findChildren<QLabel*>())
        noPlaceholders |= label->text() == QStringLiteral("No placeholders found") && label->isVisibleTo(view.sheet());
    EXPECT_TRUE(noPlaceholders);
    view.sheet()->copyButton()->click();
    testsupport::drainMainQueue();
    EXPECT_EQ(copied, QStringList { QStringLiteral("echo plain") });
}

TEST_F(PanelFixture, ASnippetEditedWhileThePanelWasHiddenShowsAndCopiesItsNewText)
{
    auto picked = snippet(QStringLiteral("Greeting"), QStringLiteral("Hi {{name:text}}!"), 1);
    QuickInsertPanel panel(service);
    panel.show();
    service.setDetailTab(QuickInsertService::DetailTab::placeholder);
    service.setSelected(picked);
    QuickInsertSnippetFragmentView& sheet = *panel.view()->sheet();
    QTest::keyClicks(visible<QLineEdit>(sheet).first(), QStringLiteral("Bob"));
    panel.hide();

    picked->detail()->setText(QStringLiteral("Hello {{name:text}}! Bye {{other:text}}"));
    testsupport::drainMainQueue();
    panel.showAt(QPoint(100, 600));
    testsupport::drainMainQueue();
    EXPECT_EQ(sheet.textView()->textView()->toPlainText(), QStringLiteral("Hello {{name:text}}! Bye {{other:text}}"));
    const auto fields = visible<QLineEdit>(sheet);
    ASSERT_EQ(fields.size(), 2);
    EXPECT_EQ(fields[0]->text(), QStringLiteral("Bob"));
    EXPECT_EQ(fields[1]->text(), QString());
    sheet.copyButton()->click();
    testsupport::drainMainQueue();
    EXPECT_EQ(copied, QStringList { QStringLiteral("Hello Bob! Bye {{other:text}}") });
}

TEST_F(PanelFixture, AHugeSnippetFullOfMarksShowsAtOnce)
{
    // 3,000 marks on one line of 40 K units without a blank: the form's first field takes typing
    // at once, and the text pane shows the line in parts.
    const QString text = manyMarks(3000, [](int i) { return QStringLiteral("{{m%1:text}}").arg(i); });
    auto picked = snippet(QStringLiteral("Huge"), text, 1);
    QuickInsertPanel panel(service);
    openForm(panel, picked);
    QuickInsertSnippetFragmentView& sheet = *panel.view()->sheet();
    QuickInsertPlaceholderView& form = *sheet.placeholderView();
    ASSERT_EQ(form.rowCount(), 3000);
    ASSERT_NE(form.field(0), nullptr);
    QTest::keyClicks(form.field(0), QStringLiteral("A"));
    QWidget* last = form.focusField(2999);
    ASSERT_NE(last, nullptr);
    QTest::keyClicks(last, QStringLiteral("Z"));
    // Tab goes from the last field on to the tabs.
    press(Qt::Key_Tab);
    const auto* next = qobject_cast<QPushButton*>(QApplication::focusWidget());
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->text(), QStringLiteral("Snippet"));

    ASSERT_TRUE(testsupport::waitUntil([&] { return !sheet.textView()->isFilling(); }));
    testsupport::drainMainQueue();
    EXPECT_EQ(sheet.textView()->shownText().string, text);
    EXPECT_GT(sheet.textView()->textView()->document()->blockCount(), 1);

    sheet.copyButton()->click();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !copied.isEmpty(); }));
    EXPECT_TRUE(copied.first().startsWith(QStringLiteral("A{{m1:text}}")));
    EXPECT_TRUE(copied.first().endsWith(QStringLiteral("{{m2998:text}}Z")));
}

// 3,000 marks, every seventh a date: the form makes only the rows in view, yet Tab goes through
// every mark in text order, the form scrolling to the focused field, and what is typed in any row
// lands in its own mark.
TEST_F(PanelFixture, AFormOfThousandsOfMarksMakesTheRowsInViewAndTabsThroughEveryMark)
{
    const int count = 3000;
    auto picked = snippet(QStringLiteral("Huge"),
        manyMarks(count,
            [](int i) {
                return (i % 7 == 2 ? QStringLiteral("{{d%1:date}}") : QStringLiteral("{{m%1:text}}")).arg(i);
            }),
        1);
    QuickInsertPanel panel(service);
    openForm(panel, picked);
    QuickInsertSnippetFragmentView& sheet = *panel.view()->sheet();
    QWidget& form = *sheet.placeholderView();
    testsupport::drainMainQueue();
    const QList<Placeholder::Match>& matches = service.placeholderInfo().matches;
    ASSERT_EQ(matches.size(), count);

    // The inputs made, a date picker counted once.
    const auto inputs = [&] {
        QList<QWidget*> made;
        for (QWidget* child : form.findChildren<QWidget*>())
            if ((qobject_cast<QLineEdit*>(child) || qobject_cast<QDateTimeEdit*>(child))
                && !qobject_cast<QAbstractSpinBox*>(child->parentWidget()))
                made << child;
        return made;
    };
    const auto wholeInView = [](QWidget* widget) { return widget->visibleRegion().boundingRect() == widget->rect(); };
    const qsizetype bound = 40; // a panel's height of rows, many times over
    EXPECT_LE(inputs().size(), bound) << "rows made for every mark rather than for the view";

    // Shift+Tab leaves the first field for the back button, and Tab comes back to it.
    ASSERT_NE(focusedInput(), nullptr);
    EXPECT_EQ(focusedInput()->accessibleName(), QStringLiteral("m0"));
    type(QStringLiteral("A"));
    EXPECT_EQ(service.filler.text(matches.first()), QStringLiteral("A"));
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_FALSE(form.isAncestorOf(QApplication::focusWidget()));
    press(Qt::Key_Tab);
    ASSERT_NE(focusedInput(), nullptr);
    EXPECT_EQ(focusedInput()->accessibleName(), QStringLiteral("m0"));

    // Tab visits every mark in text order, each field shown whole as it takes the keyboard.
    for (int i = 1; i < count; ++i) {
        press(Qt::Key_Tab);
        QWidget* focused = focusedInput();
        ASSERT_TRUE(focused != nullptr && form.isAncestorOf(focused)) << "Tab left the form at mark " << i;
        ASSERT_EQ(focused->accessibleName(), matches[i].detail.name) << "Tab number " << i;
        ASSERT_TRUE(wholeInView(focused)) << "mark " << i << " is out of view";
    }
    type(QStringLiteral("Z"));
    EXPECT_EQ(service.filler.text(matches.last()), QStringLiteral("Z"));
    EXPECT_LE(inputs().size(), bound);
    // On from the last field to the tabs, and back.
    press(Qt::Key_Tab);
    auto* tab = qobject_cast<QPushButton*>(QApplication::focusWidget());
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->text(), QStringLiteral("Snippet"));
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_NE(focusedInput(), nullptr);
    EXPECT_EQ(focusedInput()->accessibleName(), matches.last().detail.name);

    // Scrolled half way down by the bar: a field shown there takes a click and typing for its own mark.
    QScrollBar* bar = nullptr;
    for (QScrollBar* candidate : form.findChildren<QScrollBar*>())
        if (candidate->orientation() == Qt::Vertical && candidate->isVisible())
            bar = candidate;
    ASSERT_NE(bar, nullptr);
    bar->setValue(bar->maximum() / 2);
    QLineEdit* middle = nullptr;
    for (QWidget* input : inputs())
        if (auto* field = qobject_cast<QLineEdit*>(input); field && field->isVisible() && wholeInView(field))
            middle = field;
    ASSERT_NE(middle, nullptr);
    const QString name = middle->accessibleName();
    const int index = name.mid(1).toInt();
    EXPECT_GT(index, count / 3);
    EXPECT_LT(index, count * 2 / 3);
    EXPECT_EQ(middle->placeholderText(), name);
    QTest::mouseClick(middle, Qt::LeftButton);
    type(QStringLiteral("M"));
    EXPECT_EQ(service.filler.text(matches[index]), QStringLiteral("M"));
    EXPECT_EQ(std::count(service.filler.texts.cbegin(), service.filler.texts.cend(), QStringLiteral("M")), 1);
    EXPECT_LE(inputs().size(), bound);

    // The copy has each value in its own place.
    sheet.copyButton()->click();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !copied.isEmpty(); }));
    EXPECT_TRUE(copied.first().startsWith(QStringLiteral("A{{m1:text}}")));
    const Placeholder::Match& next = matches[index + 1];
    const QString afterMiddle = next.detail.tag == Placeholder::Tag::date ? service.filler.text(next) : next.string;
    EXPECT_TRUE(copied.first().contains(QStringLiteral("M") + afterMiddle));
    EXPECT_TRUE(copied.first().endsWith(QStringLiteral("Z")));
}

// The snippet is edited while a field far down has the keyboard: the keyboard stays on the field
// in the same place, or on the last one when the text has fewer marks now, shown whole.
TEST_F(PanelFixture, MarksFoundAgainKeepTheKeyboardInTheForm)
{
    const QString text = manyMarks(3000, [](int i) { return QStringLiteral("{{m%1:text}} ").arg(i); });
    auto picked = snippet(QStringLiteral("Huge"), text, 1);
    QuickInsertPanel panel(service);
    openForm(panel, picked);
    QuickInsertPlaceholderView& form = *panel.view()->sheet()->placeholderView();
    ASSERT_NE(form.focusField(2500, Qt::TabFocusReason), nullptr);
    type(QStringLiteral("Q"));

    const struct {
        QString text;
        QString focused;
    } cases[] = {
        { QStringLiteral("{{new:text}} ") + text, QStringLiteral("m2499") },
        { QStringLiteral("{{a:text}} {{b:date}} {{c:text}}"), QStringLiteral("c") },
    };
    for (const auto& c : cases) {
        picked->detail()->setText(c.text);
        testsupport::drainMainQueue();
        QWidget* focused = focusedInput();
        ASSERT_TRUE(focused != nullptr && form.isAncestorOf(focused)) << c.focused.toStdString();
        EXPECT_EQ(focused->accessibleName(), c.focused);
        EXPECT_EQ(focused->visibleRegion().boundingRect(), focused->rect()) << c.focused.toStdString();
    }
    EXPECT_EQ(service.filler.text(service.placeholderInfo().matches.last()), QString());
    type(QStringLiteral("C"));
    EXPECT_EQ(service.filler.text(service.placeholderInfo().matches.last()), QStringLiteral("C"));
}

TEST_F(PanelFixture, TitlesShowAsTheyAre)
{
    const QString image = QStringLiteral("<img src=\"%1/none.png\">").arg(QDir::tempPath());
    snippet(QStringLiteral("<b>x</b>"), QStringLiteral("{{a:text}}"), 1);
    snippet(image, QStringLiteral("text"), 2);
    QuickInsertView view(service);
    view.resize(400, 500);
    view.show();
    const auto rows = rowsOf(view);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(visible<QLabel>(*rows[0]).last()->text(), QStringLiteral("<b>x</b>"));
    EXPECT_EQ(visible<QLabel>(*rows[1]).last()->text(), image);
    QTest::mouseClick(rows[0], Qt::LeftButton);
    ASSERT_TRUE(view.sheet()->isVisibleTo(&view));
    bool titled = false;
    for (QLabel* label : visible<QLabel>(*view.sheet()))
        titled |= label->text() == QStringLiteral("<b>x</b>");
    EXPECT_TRUE(titled);
    EXPECT_EQ(testsupport::widgetsReadingMarkup(view), QStringList());
}

// The rows are built as they come into view; every title is there once it is scrolled to, by
// moving the current row or by the scroll bar.
TEST_F(PanelFixture, RowsComeAsTheyScrollIntoView)
{
    for (int i = 0; i < 50; ++i)
        snippet(QStringLiteral("Snippet %1").arg(i), QStringLiteral("text"), i + 1);
    QuickInsertView view(service);
    view.resize(400, 500);
    view.show();
    QListWidget* list = view.resultList();
    ASSERT_TRUE(testsupport::waitUntil([&] { return list->count() == 50; }));
    const auto titleOf = [&](int row) {
        QWidget* widget = list->itemWidget(list->item(row));
        return widget == nullptr ? QString() : visible<QLabel>(*widget).last()->text();
    };
    EXPECT_EQ(titleOf(0), QStringLiteral("Snippet 0"));
    EXPECT_EQ(titleOf(49), QString()) << "not built before it is scrolled to";
    // The screenful below the view follows once the list has been painted.
    int below = 0;
    while (list->visualItemRect(list->item(below)).top() < list->viewport()->height())
        ++below;
    ASSERT_LT(below, 40);
    EXPECT_TRUE(testsupport::waitUntil([&] { return titleOf(below) == QStringLiteral("Snippet %1").arg(below); }));

    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum() / 2);
    const int middle = list->indexAt(list->viewport()->rect().center()).row();
    ASSERT_GT(middle, 0);
    EXPECT_EQ(titleOf(middle), QStringLiteral("Snippet %1").arg(middle));

    // As the arrow keys move on: the list scrolls to the current row.
    list->setCurrentRow(49);
    EXPECT_EQ(titleOf(49), QStringLiteral("Snippet 49"));
    for (int row = 0; row < 50; ++row) {
        if (list->visualItemRect(list->item(row)).intersects(list->viewport()->rect()))
            EXPECT_EQ(titleOf(row), QStringLiteral("Snippet %1").arg(row)) << row;
    }
}

// The sheet's title keeps the title colour of the appearance in force, also after a switch while
// the sheet shows (it had kept the colour of the appearance it was made in).
TEST_F(PanelFixture, TheSheetTitleAndTabsFollowTheAppearanceWhileShown)
{
    using plimsworth::Appearance;
    using plimsworth::Color;
    struct ForcedAppearance {
        ~ForcedAppearance() { Appearance::shared().setForced(std::nullopt); }
    } restore;
    Appearance::shared().setForced(Appearance::Scheme::light);
    snippet(QStringLiteral("Titled"), QStringLiteral("text"), 1);
    snippet(std::nullopt, QStringLiteral("text"), 2);
    QuickInsertView view(service);
    view.resize(400, 500);
    view.show();
    ASSERT_EQ(rowsOf(view).size(), 2);

    const struct {
        int row;
        const Color& title;
    } cases[] = { { 0, Color::label() }, { 1, Color::secondaryLabel() } };
    for (const auto& test : cases) {
        Appearance::shared().setForced(Appearance::Scheme::light);
        clickRow(view, test.row);
        QuickInsertSnippetFragmentView* sheet = view.sheet();
        ASSERT_TRUE(sheet->isVisibleTo(&view));
        QPushButton* chosenTab = nullptr;
        for (QPushButton* button : visible<QPushButton>(*sheet))
            if (button->text() != QStringLiteral("Copy") && button->font().weight() == QFont::DemiBold)
                chosenTab = button;
        ASSERT_NE(chosenTab, nullptr);
        for (const bool dark : { false, true, false }) {
            Appearance::shared().setForced(dark ? Appearance::Scheme::dark : Appearance::Scheme::light);
            EXPECT_EQ(sheet->titleLabel()->palette().color(QPalette::WindowText), test.title.toQColor(dark))
                << "row " << test.row << (dark ? " dark" : " light");
            EXPECT_EQ(chosenTab->palette().color(QPalette::ButtonText).rgba(), Color::label().toQColor(dark).rgba())
                << "row " << test.row << (dark ? " dark" : " light");
        }
        service.setSelected(nullptr); // back to the list
        ASSERT_FALSE(sheet->isVisibleTo(&view));
    }
}

// The snippet's text as the sheet draws it, grabbed from the screen's view of it: the surface (a
// corner of the text view, clear of the text) and, of the pixels of the body text alone (the
// words before the mark and the line after it, never the mark's own colour), the one that differs
// most from it (the core of a glyph), in light and dark, and after a switch while shown.
TEST_F(PanelFixture, TheSheetsTextReadsClearlyInEitherAppearanceAndAfterASwitch)
{
    using plimsworth::Appearance;
    struct ForcedAppearance {
        ~ForcedAppearance()
        {
            Appearance::shared().setForced(std::nullopt);
            Appearance::applyPalette();
        }
    } restore;
    // As the application does: widgets take the palette of the appearance in force.
    QObject following;
    QObject::connect(&Appearance::shared(), &Appearance::changed, &following, [] { Appearance::applyPalette(); });
    Appearance::shared().setForced(Appearance::Scheme::light);
    Appearance::applyPalette();
    snippet(QStringLiteral("Text"), QStringLiteral("HELLO WORLD {{name:text}}\nMMMM WWWW #### @@@@"), 1);
    QuickInsertView view(service);
    view.resize(400, 500);
    view.show();
    ASSERT_EQ(rowsOf(view).size(), 1);
    service.setDetailTab(QuickInsertService::DetailTab::snippet);
    clickRow(view, 0);
    QPlainTextEdit* text = view.sheet()->textView()->textView();
    ASSERT_TRUE(testsupport::waitUntil([&] { return text->toPlainText().startsWith(QStringLiteral("HELLO")); }));
    view.sheet()->copyButton()->setFocus(); // no caret among the text's pixels

    const auto asColor = [](QRgb pixel) {
        return plimsworth::Color::fromRgb(qRed(pixel) / 255.0, qGreen(pixel) / 255.0, qBlue(pixel) / 255.0);
    };
    // Where the body text lies in the text view: "HELLO WORLD" and the whole second line.
    const auto span = [&](int from, int to) {
        QTextCursor cursor(text->document());
        cursor.setPosition(from);
        const QRect start = text->cursorRect(cursor);
        cursor.setPosition(to);
        const QRect end = text->cursorRect(cursor);
        EXPECT_EQ(start.top(), end.top()) << "the body text's span is on one line";
        return QRect(QPoint(start.left(), start.top()), QPoint(end.left(), start.bottom()));
    };
    const QString plain = text->toPlainText();
    const int secondLine = int(plain.indexOf(u'\n')) + 1;
    const QList<QRect> body { span(0, int(plain.indexOf(QStringLiteral(" {{")))), span(secondLine, int(plain.size())) };
    for (const bool dark : { false, true, false, true }) {
        Appearance::shared().setForced(dark ? Appearance::Scheme::dark : Appearance::Scheme::light);
        const char* shown = dark ? "dark" : "light";
        // The whole view drawn, as on the screen (a transparent text view shows what lies under it).
        const QImage drawn
            = view.grab().toImage().copy(QRect(text->viewport()->mapTo(&view, QPoint(0, 0)), text->viewport()->size()));
        saveShot(*view.sheet(), dark ? "quick-insert-sheet-dark.png" : "quick-insert-sheet-light.png");
        const QRgb surface = drawn.pixel(drawn.width() - 4, drawn.height() - 4);
        for (const QRect& words : body) {
            ASSERT_TRUE(drawn.rect().contains(words) && words.width() > 20) << words.x() << "," << words.width();
            double contrast = 1;
            for (int y = words.top(); y <= words.bottom(); ++y)
                for (int x = words.left(); x <= words.right(); ++x)
                    contrast = std::max(contrast, asColor(drawn.pixel(x, y)).contrastRatio(asColor(surface)));
            EXPECT_GE(contrast, 4.5) << shown << ": text at y " << words.y() << " on "
                                     << QColor(surface).name().toStdString();
        }
        // The dark surface meant for the marks' yellow, whatever the appearance.
        EXPECT_LT(QColor(surface).lightness(), 100) << shown;
    }
}

TEST(QuickInsertPanelTest, LowerLeftCornerAtThePointerInsideTheScreen)
{
    const QRect available(0, 30, 1600, 970); // a top bar of 30 pixels
    const QSize size(400, 500);
    struct Case {
        QPoint pointer;
        QPoint topLeft;
    };
    const QList<Case> cases {
        { { 700, 800 }, { 700, 300 } }, { { 1500, 800 }, { 1200, 300 } }, // right edge
        { { 100, 200 }, { 100, 30 } }, // too close to the top
        { { -50, 2000 }, { 0, 500 } }, // outside the screen
    };
    for (const Case& c : cases)
        EXPECT_EQ(QuickInsertPanel::placement(c.pointer, size, available), c.topLeft)
            << c.pointer.x() << "," << c.pointer.y();
}

TEST_F(PanelFixture, APreparedPanelStaysHiddenUntilTheShortcutShowsItWithFreshResults)
{
    snippet(QStringLiteral("Older"), QStringLiteral("a"), 20);
    QuickInsertPanel::prepare(service);
    QuickInsertPanel* panel = QuickInsertPanel::of(service);
    ASSERT_NE(panel, nullptr);
    testsupport::drainMainQueue();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(service.isPanelShown());
    QuickInsertPanel::prepare(service);
    EXPECT_EQ(QuickInsertPanel::of(service), panel) << "one panel per service";

    // Added after the panel was made: the first showing lists it all the same.
    snippet(QStringLiteral("Newer"), QStringLiteral("b"), 10);
    QuickInsertPanel::toggle(service);
    EXPECT_EQ(QuickInsertPanel::of(service), panel);
    ASSERT_TRUE(
        testsupport::waitUntil([&] { return panel->isVisible() && panel->view()->resultList()->count() == 2; }));
    EXPECT_TRUE(service.isPanelShown());
    EXPECT_EQ(service.snippets().front()->title(), QStringLiteral("Newer"));
    // Laid out for its shown size: the content lies inside the panel.
    QListWidget* list = panel->view()->resultList();
    const QRect listArea(list->mapTo(panel, QPoint(0, 0)), list->size());
    EXPECT_TRUE(panel->rect().contains(listArea)) << listArea.x() << "," << listArea.width();
    EXPECT_GT(listArea.width(), panel->width() / 2);

    QuickInsertPanel::toggle(service);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(service.isPanelShown());
}

TEST_F(PanelFixture, QuickNoteAddsASnippetInThePreferredLanguageAndClears)
{
    Preference preference = Store::shared().preference();
    preference.editor.language = Language::python;
    Store::shared().setPreference(preference);

    MenuBarViewModel model;
    // Not shown, the note has no editor yet (its typing is tested with the web engine).
    QuickNoteView note(model);
    EXPECT_EQ(note.textEditor(), nullptr);
    EXPECT_FALSE(note.addButton()->isEnabled());
    model.setText(QStringLiteral("print(1)"));
    EXPECT_TRUE(note.addButton()->isEnabled());
    note.addButton()->click();

    auto found = Database::shared().viewContext()->fetch(Snippet::fetchRequest());
    ASSERT_TRUE(found);
    ASSERT_EQ(found->size(), 1);
    const auto& added = found->first();
    EXPECT_EQ(added->title(), QStringLiteral("")) << "an empty title is stored as the empty text";
    EXPECT_EQ(added->displayTitle(), QStringLiteral("Untitled"));
    EXPECT_EQ(added->language(), QStringLiteral("python"));
    ASSERT_TRUE(added->detail());
    EXPECT_EQ(added->detail()->text(), QStringLiteral("print(1)"));
    EXPECT_TRUE(added->id());
    EXPECT_FALSE(added->parent());
    EXPECT_TRUE(model.text().isEmpty());
    EXPECT_FALSE(note.addButton()->isEnabled());

    // Without a store the note stays as typed.
    Database::shared().setContainer(nullptr);
    model.setTitle(QStringLiteral("kept"));
    model.save();
    EXPECT_EQ(model.title(), QStringLiteral("kept"));
}
