// The pages of the Unescape Backslash, Text Case, Hash, Base64, URL and Number tools, on the
// offscreen platform with virtual time.
#include "foundation/Scheduler.h"
#include "settings/ActionButtons.h"
#include "settings/SectionView.h"
#include "support/TestSupport.h"
#include "tools/framework/ChoiceButtons.h"
#include "tools/framework/SegmentedPicker.h"
#include "tools/framework/ToolIOView.h"
#include "tools/text/ToolBase64.h"
#include "tools/text/ToolHash.h"
#include "tools/text/ToolNumberBase.h"
#include "tools/text/ToolTextCase.h"
#include "tools/text/ToolURL.h"
#include "tools/text/ToolUnescapeBackslash.h"
#include "ui-kit/TextLabel.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QFormLayout>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <chrono>
#include <memory>

using namespace brindlet;
using std::chrono::milliseconds;

namespace {

// Reads the button texts by index, so the list can be compared with the titles of the manager in
// the same order.
QStringList titles(const ChoiceButtons& buttons)
{
    QStringList result;
    for (int i = 0; i < buttons.count(); ++i) {
        result << buttons.button(i)->text();
    }
    return result;
}

// The labels of the form rows and section titles on a page, in order.
QStringList labels(const QWidget& page)
{
    // Collected in two passes, as the page uses two kinds of label: QLabel children come first,
    // then the TextLabel widgets. The tests ask whether a title is contained, so its position does
    // not matter to them.
    QStringList result;
    for (const QLabel* label : page.findChildren<QLabel*>()) {
        // isVisibleTo asks whether the label would show along with the page, so a label hidden on
        // its own is left out even when the page is not on screen.
        if (!label->text().isEmpty() && label->isVisibleTo(&page)) {
            result << label->text();
        }
    }
    for (const QWidget* widget : page.findChildren<QWidget*>()) {
        // findChildren selects by the Qt meta-object, so for this type all widgets are fetched and
        // the C++ type is tested here.
        const auto* label = dynamic_cast<const plimsworth::TextLabel*>(widget); // not a QObject subclass of its own
        if (label != nullptr && !label->text().isEmpty() && label->isVisibleTo(&page)) {
            result << label->text();
        }
    }
    return result;
}

// Types the text at the caret, a character at a time (as keystrokes would insert it; the test
// key table lacks some of the characters used here).
void typeInto(QPlainTextEdit* editor, const QString& text)
{
    // Each insertion is a change of its own, so the page reacts to every prefix: typing 255 passes
    // through 2 and 25. The first insertion replaces a selection if there is one, which the tests
    // use to overwrite a row.
    for (const QChar c : text) {
        editor->insertPlainText(QString(c));
    }
}

} // namespace

// This page differs from the others in having no delayed conversion, so the test has to show that
// waiting does nothing before it clicks.
TEST(ToolUnescapeBackslashPage, FormatIsTheOnlyWayToTheOutput)
{
    // Declared before the manager and the page, so that it is in place when they are built and is
    // destroyed after them. Time then moves by advance alone.
    plimsworth::ScopedVirtualScheduler scheduler;
    ToolUnescapeBackslashManager manager;
    ToolUnescapeBackslashView page(manager);
    page.show();
    EXPECT_TRUE(labels(page).contains(QStringLiteral("Action")));
    EXPECT_EQ(page.formatButton()->text(), QStringLiteral("Format"));

    typeInto(page.ioView()->inputEditor(), QStringLiteral("a\\tb"));
    // Four times the 500 ms after which the other pages convert typed text.
    scheduler->advance(milliseconds(2000));
    EXPECT_EQ(page.ioView()->outputEditor()->toPlainText(), QString()); // no automatic conversion
    page.formatButton()->click();
    EXPECT_EQ(manager.output(), QStringLiteral("a\tb"));
    // Read without advancing the time, so the click has to reach the editor at once.
    EXPECT_EQ(page.ioView()->outputEditor()->toPlainText(), QStringLiteral("a\tb"));
}

TEST(ToolTextCasePage, ANewStyleShowsAtOnceInTheButtonsAndInTheOutputATenthLater)
{
    plimsworth::ScopedVirtualScheduler scheduler;
    ToolTextCaseManager manager;
    // Set before the page exists, so the page has to pick up text that is already in the manager.
    manager.setInput(QStringLiteral("hello big world"));
    // The page is shared with the hash tool. The manager, the section title and the delay after a
    // choice are what make it this tool's page.
    ToolChoicePage page(manager, QStringLiteral("Transform"), ToolTextCase::transformDelay);
    page.show();
    ChoiceButtons* buttons = page.choiceButtons();
    EXPECT_EQ(titles(*buttons), manager.choiceTitles());
    EXPECT_TRUE(labels(page).contains(QStringLiteral("Transform")));
    EXPECT_TRUE(buttons->isProminent(0)); // None

    scheduler->advance(milliseconds(100)); // shown: the transform's observation delivers
    EXPECT_EQ(manager.output(), QStringLiteral("hello big world"));

    // The enumerator serves as the button index, which relies on the two having the same order.
    buttons->button(static_cast<int>(ToolTextCase::Transform::snakeCase))->click();
    EXPECT_EQ(manager.transform(), ToolTextCase::Transform::snakeCase);
    // Checked before any time passes: the choice and its highlight change at once, and only the
    // conversion waits.
    EXPECT_TRUE(buttons->isProminent(static_cast<int>(ToolTextCase::Transform::snakeCase)));
    EXPECT_FALSE(buttons->isProminent(0));
    // 99 ms and then 1 ms pin the delay from both sides. A conversion that came early would fail
    // the first check and a late one the second.
    scheduler->advance(milliseconds(99));
    EXPECT_EQ(manager.output(), QStringLiteral("hello big world"));
    scheduler->advance(milliseconds(1));
    EXPECT_EQ(page.ioView()->outputEditor()->toPlainText(), QStringLiteral("hello_big_world"));

    // Typing shows its result 0.5 s after the last keystroke.
    page.ioView()->inputEditor()->moveCursor(QTextCursor::End);
    // The caret was moved to the end first, as this inserts wherever the caret stands. Virtual
    // time does not move during the loop, so all six characters count as typed at the same moment.
    typeInto(page.ioView()->inputEditor(), QStringLiteral(" again"));
    scheduler->advance(milliseconds(499));
    // The earlier result stays visible during the wait and is not cleared by typing.
    EXPECT_EQ(manager.output(), QStringLiteral("hello_big_world"));
    scheduler->advance(milliseconds(1));
    EXPECT_EQ(manager.output(), QStringLiteral("hello_big_world_again"));
}

// Covers the same page as the text case test, but with the None choice giving visible output and
// with a choice made from outside the buttons.
TEST(ToolHashPage, TheProminentButtonFollowsTheAlgorithm)
{
    plimsworth::ScopedVirtualScheduler scheduler;
    ToolHashManager manager;
    ToolChoicePage page(manager, QStringLiteral("Options"), ToolHash::hashDelay);
    page.show();
    EXPECT_EQ(titles(*page.choiceButtons()),
        (QStringList { QStringLiteral("None"), QStringLiteral("MD5"), QStringLiteral("SHA1"), QStringLiteral("SHA256"),
            QStringLiteral("SHA384"), QStringLiteral("SHA512") }));
    typeInto(page.ioView()->inputEditor(), QStringLiteral("abc"));
    // Typing waits 500 ms, while choosing an algorithm below waits 100 ms, so the two delays are
    // separate.
    scheduler->advance(milliseconds(500));
    EXPECT_EQ(manager.output(), QStringLiteral("abc")); // None repeats the input

    page.choiceButtons()->button(static_cast<int>(ToolHash::Hash::md5))->click();
    EXPECT_TRUE(page.choiceButtons()->isProminent(static_cast<int>(ToolHash::Hash::md5)));
    scheduler->advance(milliseconds(100));
    // The new digest is made from the text typed earlier; the click alone is enough to convert it
    // again.
    EXPECT_EQ(manager.output(), QStringLiteral("900150983CD24FB0D6963F7D28E17F72"));

    // The model's choice shows, whoever sets it.
    manager.setHash(ToolHash::Hash::sha1);
    // No click and no advance of time: the highlight follows the manager's signal directly and
    // does not depend on the path through a button.
    EXPECT_TRUE(page.choiceButtons()->isProminent(static_cast<int>(ToolHash::Hash::sha1)));
}

// A mode change uses the same half second as typing, unlike the tenth of a second on the choice
// pages.
TEST(ToolBase64Page, SwitchingTheModeConvertsTheSameInputHalfASecondLater)
{
    plimsworth::ScopedVirtualScheduler scheduler;
    ToolBase64Manager manager;
    ToolCodingPage page(manager);
    page.show();
    SegmentedPicker* mode = page.modePicker();
    // ASSERT, because the lines below fetch both segments by index.
    ASSERT_EQ(mode->count(), 2);
    EXPECT_EQ(mode->segment(0)->text(), QStringLiteral("Encode"));
    EXPECT_EQ(mode->segment(1)->text(), QStringLiteral("Decode"));
    EXPECT_EQ(mode->current(), 0);
    EXPECT_TRUE(labels(page).contains(QStringLiteral("Options")));
    EXPECT_TRUE(labels(page).contains(QStringLiteral("Mode")));

    typeInto(page.ioView()->inputEditor(), QStringLiteral("aGk="));
    // 400 ms and 100 ms add up to the 500 ms counted from the last keystroke, and the first step
    // shows that no partial result appears.
    scheduler->advance(milliseconds(400));
    EXPECT_EQ(manager.output(), QString()); // still typing
    scheduler->advance(milliseconds(100));
    // Encoding is the starting mode, so the typed text is treated as plain characters even though
    // it looks like Base64: four bytes give eight digits with padding.
    EXPECT_EQ(manager.output(), QStringLiteral("YUdrPQ=="));

    mode->segment(1)->click();
    EXPECT_EQ(manager.mode(), CodingMode::decoder);
    scheduler->advance(milliseconds(499));
    EXPECT_EQ(manager.output(), QStringLiteral("YUdrPQ=="));
    scheduler->advance(milliseconds(1));
    // The input that was encoded a moment ago is now decoded, which gives "hi" and shows that the
    // new mode was applied to the same text.
    EXPECT_EQ(manager.output(), QStringLiteral("hi"));
    EXPECT_EQ(manager.input(), QStringLiteral("aGk=")); // the output is not swapped in

    typeInto(page.ioView()->inputEditor(), QStringLiteral("\n"));
    scheduler->advance(milliseconds(500));
    // The strict decoder refuses the text with the break, and the refusal empties the output
    // instead of leaving "hi" in place.
    EXPECT_EQ(page.ioView()->outputEditor()->toPlainText(), QString()); // a line break makes it invalid
}

TEST(ToolURLPage, EncodesWhileTypingAndTheReopenedPageShowsTheSameState)
{
    plimsworth::ScopedVirtualScheduler scheduler;
    ToolURLManager manager;
    // Held by pointer so that the page can be destroyed while the manager lives on, as happens
    // when a tool is closed and opened again.
    auto page = std::make_unique<ToolCodingPage>(manager);
    page->show();
    typeInto(page->ioView()->inputEditor(), QStringLiteral("a b?"));
    scheduler->advance(milliseconds(500));
    EXPECT_EQ(manager.output(), QStringLiteral("a%20b%3F"));
    page->modePicker()->segment(1)->click();
    // Destroyed before the delay has passed, so the mode has reached the manager while the output
    // is still the encoded text.
    page.reset();

    ToolCodingPage reopened(manager);
    // Mode and input come from the manager, and can be read before the page is shown.
    EXPECT_EQ(reopened.modePicker()->current(), 1);
    EXPECT_EQ(reopened.ioView()->inputEditor()->toPlainText(), QStringLiteral("a b?"));
    reopened.show();
    scheduler->advance(milliseconds(500)); // recomputed once after showing
    // "a b?" holds no percent sign, so decoding returns it as it is. The output was a%20b%3F until
    // now, so this value shows that the new page converted in the restored mode.
    EXPECT_EQ(manager.output(), QStringLiteral("a b?"));
}

// These tests run with the real event loop instead of virtual time, since conversion depends on
// keyboard focus, which the window system delivers. Each test gets a fresh manager and page.
class ToolNumberBasePage : public ::testing::Test {
protected:
    using Base = ToolNumberBaseManager::Base;

    // The window must be active before an editor can hold the focus. The wait is an ASSERT because
    // a failure here keeps the test body from running with no focus to work with.
    void SetUp() override
    {
        page = std::make_unique<ToolNumberBaseView>(manager);
        page->show();
        QApplication::setActiveWindow(page.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    }

    void focus(Base base)
    {
        page->editor(base)->setFocus();
        // Waits for the page's own notion of the focused row, since that decides which row a typed
        // change converts from. Typing before it has caught up could convert from the wrong row.
        ASSERT_TRUE(testsupport::waitUntil([&] { return page->focusBase() == base; }));
    }

    // Reads the editors rather than the manager, so the tests see what reaches the screen. The
    // order is 2, 8, 10, 16, so value(2) is the decimal row and value(3) the hexadecimal one.
    QStringList shown() const
    {
        QStringList texts;
        for (Base base : ToolNumberBaseManager::allCases()) {
            texts << page->editor(base)->toPlainText();
        }
        return texts;
    }

    // Declared before the page, which refers to it, so that the page is destroyed first.
    ToolNumberBaseManager manager;
    std::unique_ptr<ToolNumberBaseView> page;
};

TEST_F(ToolNumberBasePage, TypingConvertsFromTheFocusedRow)
{
    EXPECT_EQ(page->section(Base::base2)->headerLabel()->text(), QStringLiteral("Binary (Base 2)"));
    EXPECT_EQ(page->section(Base::base16)->headerLabel()->text(), QStringLiteral("Hexadecimal (Base 16)"));
    focus(Base::base10);
    typeInto(page->editor(Base::base10), QStringLiteral("255"));
    // Read straight after typing: unlike the other tools, this page converts without a delay.
    EXPECT_EQ(shown(), (QStringList { "11111111", "377", "255", "ff" }));
    testsupport::drainMainQueue();

    focus(Base::base16);
    // Selects the old ff, so that the first typed character replaces it instead of adding to it.
    page->editor(Base::base16)->selectAll();
    typeInto(page->editor(Base::base16), QStringLiteral("FF0"));
    // FF0 is 15 * 256 + 15 * 16 = 4080, and octal 7760 is 3584 + 448 + 48, the same number.
    EXPECT_EQ(shown(), (QStringList { "111111110000", "7760", "4080", "FF0" })); // typed case kept
    testsupport::drainMainQueue();

    // A line break, or a digit beyond the radix, leaves the other rows as they are.
    typeInto(page->editor(Base::base16), QStringLiteral("\n"));
    // The row now holds FF0 and a line break, which the strict parser refuses, so the value from
    // before the break remains.
    EXPECT_EQ(shown().value(2), QStringLiteral("4080"));
    focus(Base::base2);
    page->editor(Base::base2)->selectAll();
    typeInto(page->editor(Base::base2), QStringLiteral("2"));
    // 2 is not a binary digit. The row shows it, but the others still hold the result of FF0.
    EXPECT_EQ(shown().value(2), QStringLiteral("4080"));
    testsupport::drainMainQueue();

    // Without focus, a change of a row converts nothing.
    page->editor(Base::base2)->clearFocus();
    // Waits until the page reports no focused row, as the write below would otherwise be taken as
    // a change to convert.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !page->focusBase(); }));
    manager.setText(Base::base10, QStringLiteral("7"));
    testsupport::drainMainQueue();
    // The hexadecimal row still holds its earlier text with the line break. A conversion of 7
    // would have replaced it.
    EXPECT_EQ(shown().value(3), QStringLiteral("FF0\n"));
}

// A paste button can be used while the caret is in another row, so the pasted row has to be the
// source whatever the focus says.
TEST_F(ToolNumberBasePage, APastedRowConvertsFromItselfWhicheverRowHasTheFocus)
{
    focus(Base::base10);
    typeInto(page->editor(Base::base10), QStringLiteral("10"));
    testsupport::drainMainQueue();
    // ASSERT, since the paste below proves something only if the rows held other values before it.
    ASSERT_EQ(shown(), (QStringList { "1010", "12", "10", "a" }));

    QApplication::clipboard()->setText(QStringLiteral("7fffffffffffffff"));
    page->section(Base::base16)->actionButtons()->pasteFromClipboard();
    // The largest 64-bit signed number: 63 one bits, which are 21 octal digits of three bits each.
    // The decimal row has the focus and is overwritten all the same.
    EXPECT_EQ(shown(),
        (QStringList { QStringLiteral("111111111111111111111111111111111111111111111111111111111111111"),
            QStringLiteral("777777777777777777777"), QStringLiteral("9223372036854775807"),
            QStringLiteral("7fffffffffffffff") }));
    testsupport::drainMainQueue();

    // An invalid paste stays as pasted and the other rows keep theirs.
    QApplication::clipboard()->setText(QStringLiteral("0x10"));
    page->section(Base::base16)->actionButtons()->pasteFromClipboard();
    testsupport::drainMainQueue();
    EXPECT_EQ(shown().value(3), QStringLiteral("0x10"));
    // The x is refused, so the decimal row keeps the number from the previous paste.
    EXPECT_EQ(shown().value(2), QStringLiteral("9223372036854775807"));
}

// Keeping old results while the source is not a number could mislead, so those rows are marked.
// The mark has to appear on each such row and go away with the next valid number.
TEST_F(ToolNumberBasePage, RowsLeftFromAnEarlierInputAreShownOutOfDate)
{
    const auto faded = [&](Base base) {
        const auto* fade = qobject_cast<QGraphicsOpacityEffect*>(page->editor(base)->graphicsEffect());
        // Faded means both a low opacity and a description for screen readers, so the state is not
        // conveyed by looks alone. An editor without an opacity effect counts as not faded.
        return fade != nullptr && fade->opacity() < 0.5 && !page->editor(base)->accessibleDescription().isEmpty();
    };
    focus(Base::base16);
    // "0" converts; "0x1F4" is no number in base 16, so the other rows keep the "0" of "0".
    typeInto(page->editor(Base::base16), QStringLiteral("0x1F4"));
    testsupport::drainMainQueue();
    // The three zeros come from the first keystroke. From "0x" onwards each prefix is refused, so
    // nothing replaces them.
    EXPECT_EQ(shown(), (QStringList { "0", "0", "0", "0x1F4" }));
    for (Base base : { Base::base2, Base::base8, Base::base10 }) {
        EXPECT_TRUE(faded(base)) << ToolNumberBaseManager::name(base).toStdString();
    }
    EXPECT_FALSE(faded(Base::base16)) << "the row being typed is never out of date";

    // A number again: every row holds its value and none is faded.
    page->editor(Base::base16)->selectAll();
    typeInto(page->editor(Base::base16), QStringLiteral("1F4"));
    testsupport::drainMainQueue();
    // 1F4 is 256 + 15 * 16 + 4 = 500. The prefixes 1 and 1F converted too, and the last keystroke
    // decides what is shown.
    EXPECT_EQ(shown(), (QStringList { "111110100", "764", "500", "1F4" }));
    for (Base base : ToolNumberBaseManager::allCases()) {
        EXPECT_FALSE(faded(base)) << ToolNumberBaseManager::name(base).toStdString();
    }

    // Clearing the row, or a lone sign, leaves numbers of no input behind.
    for (const QString& typed : { QString(), QStringLiteral("-") }) {
        page->editor(Base::base16)->selectAll();
        // The deletion is a separate step because typing an empty text inserts nothing and so
        // would leave the selected number in place.
        QTest::keyClick(page->editor(Base::base16), Qt::Key_Delete);
        typeInto(page->editor(Base::base16), typed);
        testsupport::drainMainQueue();
        // The rows are marked but not cleared, so the last valid result can still be read.
        EXPECT_EQ(shown().value(2), QStringLiteral("500")) << typed.toStdString();
        EXPECT_TRUE(faded(Base::base2) && faded(Base::base8) && faded(Base::base10)) << typed.toStdString();
    }
}

// Tool objects can be short-lived, since the state is in a manager shared by the instances of a
// tool. The test also fixes which page class each tool builds.
TEST(TextToolPages, EachToolBuildsItsPageOverItsSharedManager)
{
    // This temporary is gone at the end of the line. The page below comes from another instance
    // and still has to show the text.
    ToolTextCase().manager().setInput(QStringLiteral("shared text"));
    std::unique_ptr<QWidget> textCase(ToolTextCase().createPage());
    auto* page = qobject_cast<ToolChoicePage*>(textCase.get());
    // ASSERT, because the page is dereferenced next. A page of another class would give null here.
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->ioView()->inputEditor()->toPlainText(), QStringLiteral("shared text"));
    // The shared manager outlives this test, so its input is emptied again to keep the text from
    // reaching later ones.
    ToolTextCase().manager().setInput(QString());

    // createPage is called without a parent, and the unique_ptr takes ownership, so each page is
    // deleted at the end of the test.
    std::unique_ptr<QWidget> hash(ToolHash().createPage());
    EXPECT_NE(qobject_cast<ToolChoicePage*>(hash.get()), nullptr);
    std::unique_ptr<QWidget> base64(ToolBase64().createPage());
    // Base64 and URL share the page with the mode picker, as text case and hash share the one with
    // the choice buttons. The last two tools have page classes of their own.
    EXPECT_NE(qobject_cast<ToolCodingPage*>(base64.get()), nullptr);
    std::unique_ptr<QWidget> url(ToolURL().createPage());
    EXPECT_NE(qobject_cast<ToolCodingPage*>(url.get()), nullptr);
    std::unique_ptr<QWidget> unescape(ToolUnescapeBackslash().createPage());
    EXPECT_NE(qobject_cast<ToolUnescapeBackslashView*>(unescape.get()), nullptr);
    std::unique_ptr<QWidget> number(ToolNumberBase().createPage());
    EXPECT_NE(qobject_cast<ToolNumberBaseView*>(number.get()), nullptr);
}
