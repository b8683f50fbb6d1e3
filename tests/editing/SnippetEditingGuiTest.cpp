// The snippet editor's widgets that work without the code editor page: the placeholder sheet,
// the tab strip, the status bar with its tag footer and language list, and the toolbar.
#include "editing/EditingFixture.h"

#include "preferences/Store.h"

#include "editing/InsertPlaceholderView.h"
#include "editing/Popover.h"
#include "editing/SnippetFragmentBottomView.h"
#include "editing/SnippetFragmentChipsView.h"
#include "editing/SnippetFragmentTagFooter.h"
#include "editing/SnippetFragmentViewModel.h"
#include "editing/SnippetTopBarModifier.h"
#include "editing/SnippetView.h"
#include "editors/web/FakeAceTransport.h"
#include "library/ManageSnippetTagsView.h"
#include "library/SaveAsService.h"
#include "library/ShareButton.h"
#include "library/SnippetViewModel.h"
#include "ui-kit/Appearance.h"
#include "ui-kit/Color.h"

#include <gtest/gtest.h>

#include <QPointer>

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace editingtest;
using namespace Qt::StringLiterals;

namespace {

// Adds a star to the selected chip's title, so that one comparison checks order, titles and
// selection together.
QStringList chipTitles(const SnippetFragmentChipsView& view)
{
    QStringList titles;
    for (auto* chip : view.chips()) {
        titles << chip->title() + (chip->isSelected() ? u"*"_s : u""_s);
    }
    return titles;
}

// Returns the texts in the order the footer shows them. A tag without a name appears as an empty
// text.
QStringList cellTexts(const SnippetFragmentTagFooter& footer)
{
    QStringList texts;
    for (auto* cell : footer.cells()) {
        texts << cell->text();
    }
    return texts;
}

} // namespace

// MARK: - Placeholder sheet

TEST(InsertPlaceholderView, InsertIsEnabledOnlyForNamesQuickInsertRecognises)
{
    // The name must consist of word characters alone. Spaces, even leading ones, are refused and
    // not trimmed, and so are the colon and braces that belong to the mark itself.
    const struct {
        QString name;
        bool enabled;
    } cases[] = {
        { u"customer"_s, true },
        { u"first_name2"_s, true },
        { u"名前"_s, true }, // word characters are not only ASCII
        { u""_s, false },
        { u"first name"_s, false },
        { u"a-b"_s, false },
        { u"x}}"_s, false },
        { u"a:b"_s, false },
        { u" customer"_s, false },
    };
    for (const auto& test : cases) {
        QStringList inserted;
        int dismissed = 0;
        // The two callbacks stand in for the editor and the popover: one records the mark, the
        // other counts requests to close.
        InsertPlaceholderView view([&](const QString& mark) { inserted << mark; }, [&] { ++dismissed; });
        view.nameField()->setText(test.name);
        const QString mark = u"{{"_s + test.name + u":text}}"_s;
        EXPECT_EQ(view.preview()->text(), mark) << test.name.toStdString(); // shown as typed, always
        EXPECT_EQ(view.insertButton()->isEnabled(), test.enabled) << test.name.toStdString();
        EXPECT_EQ(InsertPlaceholderView::canInsert(test.name), test.enabled) << test.name.toStdString();
        // Called directly, past the disabled button, so insert has to check the name itself and
        // neither insert nor dismiss for a bad one.
        view.insert();
        EXPECT_EQ(inserted, test.enabled ? QStringList { mark } : QStringList()) << test.name.toStdString();
        EXPECT_EQ(dismissed, test.enabled ? 1 : 0) << test.name.toStdString();
    }
}

TEST(InsertPlaceholderView, OffersOnlyTextAndInsertsWithCtrlReturn)
{
    QStringList inserted;
    int dismissed = 0;
    // The window owns the view and is declared after the two results, so it is destroyed before
    // the variables its callbacks refer to.
    QWidget window;
    auto* view
        = new InsertPlaceholderView([&](const QString& mark) { inserted << mark; }, [&] { ++dismissed; }, &window);
    window.show();
    ASSERT_EQ(view->tagPicker()->count(), 1);
    EXPECT_EQ(view->tagPicker()->itemText(0), u"Text"_s);
    EXPECT_EQ(view->recorder(), nullptr); // no recorder registered: no "Expander" row

    view->nameField()->setFocus();
    // Pressed in the name field, where the user is typing, so the shortcut has to work without
    // moving the focus to the button.
    QTest::keyClick(view->nameField(), Qt::Key_Return, Qt::ControlModifier); // empty: nothing
    EXPECT_TRUE(inserted.isEmpty());
    QTest::keyClicks(view->nameField(), u"customer"_s);
    QTest::keyClick(view->nameField(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(inserted, QStringList { u"{{customer:text}}"_s });
    EXPECT_EQ(dismissed, 1);
}

TEST(InsertPlaceholderView, ShowsTheRegisteredShortcutRecorder)
{
    // The factory is static and is used by views built after this call, so it must be set before
    // the view below.
    InsertPlaceholderView::setRecorderFactory([](QWidget* parent) {
        auto* recorder = new QLineEdit(parent);
        recorder->setObjectName(u"recorder"_s);
        return recorder;
    });
    InsertPlaceholderView view([](const QString&) {}, [] {});
    // Cleared before the first assertion, because a failing ASSERT leaves the test at once and the
    // factory would then reach later tests, one of which expects no recorder.
    InsertPlaceholderView::setRecorderFactory({});
    ASSERT_NE(view.recorder(), nullptr);
    EXPECT_EQ(view.recorder()->objectName(), u"recorder"_s);
}

// MARK: - Tab strip

TEST(SnippetFragmentChipsView, ListsTheSnippetThenItsFragmentsAndSelectsByClick)
{
    // The fragments are made in the order Alpha, beta, untitled, which is not the order the strip
    // must show.
    SharedStoreFixture store;
    auto main = store.snippet(u"main"_s, u"swift"_s);
    auto alpha = store.fragment(main, u"Alpha"_s);
    auto beta = store.fragment(main, u"beta"_s);
    store.fragment(main, std::nullopt);

    SnippetViewModel vm;
    vm.snippet = main;
    vm.setSelected(main);
    vm.reload();
    SnippetFragmentChipsView view(vm);
    view.show();
    // The snippet comes first, whatever its title. Its fragments follow in descending character
    // order: "b" is 98, "U" is 85 and "A" is 65, so beta stands before Untitled and Alpha.
    EXPECT_EQ(chipTitles(view), (QStringList { u"main*"_s, u"beta"_s, u"Untitled"_s, u"Alpha"_s }));

    QTest::mouseClick(view.chips()[1], Qt::LeftButton);
    // Work posted to the main queue by the click has to run before the results are read.
    testsupport::drainMainQueue();
    EXPECT_EQ(vm.selected().get(), beta.get());
    EXPECT_EQ(chipTitles(view), (QStringList { u"main"_s, u"beta*"_s, u"Untitled"_s, u"Alpha"_s }));

    // "New Tab" appends an untitled fragment, unselected, at the end until the next reload.
    EXPECT_EQ(view.newTabButton()->toolTip(), u"New Tab"_s);
    QTest::mouseClick(view.newTabButton(), Qt::LeftButton);
    testsupport::drainMainQueue();
    EXPECT_EQ(chipTitles(view), (QStringList { u"main"_s, u"beta*"_s, u"Untitled"_s, u"Alpha"_s, u"Untitled"_s }));
    // The new tab gets swift, the language of the snippet it belongs to, without being asked for
    // one.
    EXPECT_EQ(vm.fragments().last()->language(), u"swift"_s);

    // Removing the shown fragment deletes it and shows the snippet's own tab.
    QList<ObjectRef<Snippet>> removed;
    QObject::connect(&view, &SnippetFragmentChipsView::removed, [&](const ObjectRef<Snippet>& s) { removed << s; });
    // Index 1 is beta, the selected tab. Removing it covers the harder case, in which the
    // selection has to move as well.
    view.chips()[1]->remove();
    testsupport::drainMainQueue();
    // The test's own reference keeps the object readable after deletion, so its state can still be
    // asked.
    EXPECT_TRUE(beta->isDeleted());
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed[0].get(), beta.get());
    EXPECT_EQ(vm.selected().get(), main.get());
    EXPECT_EQ(chipTitles(view), (QStringList { u"main*"_s, u"Untitled"_s, u"Alpha"_s, u"Untitled"_s }));
    EXPECT_FALSE(alpha->isDeleted());
}

TEST(SnippetFragmentChipsView, ASnippetWithoutFragmentsShowsItsOwnSelectedChip)
{
    SharedStoreFixture store;
    // With neither title nor fragments the strip still shows one chip, under the title Untitled,
    // and never becomes empty.
    auto main = store.snippet(std::nullopt);
    SnippetViewModel vm;
    vm.snippet = main;
    vm.setSelected(main);
    vm.reload();
    SnippetFragmentChipsView view(vm);
    EXPECT_EQ(chipTitles(view), QStringList { u"Untitled*"_s });
}

TEST(SnippetFragmentChipsView, ATitleEditKeepsTheChipsAndResizesOnlyTheEditedOne)
{
    SharedStoreFixture store;
    auto main = store.snippet(u"main"_s, u"swift"_s);
    auto alpha = store.fragment(main, u"Alpha"_s);
    store.fragment(main, u"beta"_s);
    SnippetViewModel vm;
    vm.snippet = main;
    vm.setSelected(main);
    vm.reload();
    SnippetFragmentChipsView view(vm);
    view.show();
    // Keeps the pointers themselves, so the comparison below fails if chips were replaced by new
    // ones with the same titles.
    const QList<SnippetFragmentChipsView::ChipView*> before = view.chips();
    const int alphaWidth = before[2]->sizeHint().width();

    // A keystroke in a title that keeps the order: the same chips, the edited one wider.
    alpha->setTitle(u"Alphabet"_s);
    // The model takes in the new title first and the view then reads the model, so the two reloads
    // have to run in this order.
    vm.reload();
    view.reload();
    EXPECT_EQ(view.chips(), before);
    EXPECT_EQ(chipTitles(view), (QStringList { u"main*"_s, u"beta"_s, u"Alphabet"_s }));
    EXPECT_GT(before[2]->sizeHint().width(), alphaWidth);
    EXPECT_EQ(before[2]->toolTip(), u"Alphabet"_s);

    // A title that moves its fragment, or another selected tab, makes the chips again in order.
    alpha->setTitle(u"zeta"_s);
    vm.reload();
    view.reload();
    // From here on the pointers in before may belong to chips that are gone, so only titles are
    // compared. Renamed to zeta, the fragment moves ahead of beta.
    EXPECT_EQ(chipTitles(view), (QStringList { u"main*"_s, u"zeta"_s, u"beta"_s }));
    vm.setSelected(alpha);
    // Selecting through the model updates the strip directly; neither reload is called here.
    EXPECT_EQ(chipTitles(view), (QStringList { u"main"_s, u"zeta*"_s, u"beta"_s }));
}

TEST(SnippetFragmentChipsView, AnUnselectedChipsOutlineFollowsItsSizeAndTheAppearance)
{
    SharedStoreFixture store;
    auto main = store.snippet(u"main"_s, u"swift"_s);
    auto alpha = store.fragment(main, u"Alpha"_s);
    SnippetViewModel vm;
    vm.snippet = main;
    vm.setSelected(main);
    vm.reload();
    SnippetFragmentChipsView view(vm);
    view.show();
    // This pointer is used until the end of the test. It stays valid because there is only one
    // fragment: a new title cannot change the order, so the chip is kept.
    SnippetFragmentChipsView::ChipView* chip = view.chips()[1];
    ASSERT_FALSE(chip->isSelected());
    // The middle of the chip's right edge, drawn alone on nothing.
    const auto rightEdge = [chip] {
        // Brings the chip to the size its title asks for without waiting for a layout pass, so the
        // pixel read below is on the current right edge.
        chip->resize(chip->sizeHint());
        QImage image(chip->size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        // With DrawChildren as the only flag the window background is not painted, so the pixel
        // keeps the outline's own colour and transparency.
        chip->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return QColor::fromRgba(image.pixel(image.width() - 1, image.height() / 2));
    };
    // Allows a difference of 2 in each channel, since drawing a half-transparent colour into an
    // image can round its values.
    const auto near = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2
            && std::abs(a.blue() - b.blue()) <= 2 && std::abs(a.alpha() - b.alpha()) <= 2;
    };
    using plimsworth::Appearance;
    using plimsworth::Color;
    Appearance::shared().setForced(Appearance::Scheme::light);
    // Resolved after the scheme is forced, because the same separator gives a different colour in
    // each appearance.
    const QColor light = Color::separator().toQColor();
    EXPECT_TRUE(near(rightEdge(), light)) << rightEdge().name(QColor::HexArgb).toStdString();

    // A longer title: the outline is drawn at the new width.
    const int width = chip->width();
    alpha->setTitle(u"Alphabet soup"_s);
    vm.reload();
    view.reload();
    EXPECT_TRUE(near(rightEdge(), light)) << rightEdge().name(QColor::HexArgb).toStdString();
    EXPECT_GT(chip->width(), width);

    // Another appearance: the outline in its colour.
    Appearance::shared().setForced(Appearance::Scheme::dark);
    const QColor dark = Color::separator().toQColor();
    // If both schemes had the same colour, the next check would pass even without a repaint.
    ASSERT_FALSE(near(dark, light));
    EXPECT_TRUE(near(rightEdge(), dark)) << rightEdge().name(QColor::HexArgb).toStdString();
    // The appearance object is shared by the whole process, so the forced scheme is lifted again
    // for the tests that follow.
    Appearance::shared().setForced(std::nullopt);
}

// MARK: - Status bar

TEST(SnippetFragmentBottomView, CursorTextFollowsTheReportedCaret)
{
    SharedStoreFixture store;
    auto snippet = store.snippet(u"s"_s, u"swift"_s);
    SnippetFragmentViewModel vm;
    SnippetFragmentBottomView bar(snippet, vm, Option());
    bar.show();
    EXPECT_TRUE(bar.cursorLabel()->isHidden()); // nothing before the editor reports a position
    // The test plays the editor here by calling the handler itself. Line and column are shown
    // exactly as reported, with nothing added.
    vm.editorEvents().onChangeCursor(Cursor { 1, 1 });
    EXPECT_EQ(bar.cursorLabel()->text(), u"Line: 1 Col: 1"_s);
    EXPECT_TRUE(bar.cursorLabel()->isVisible());
    vm.editorEvents().onChangeCursor(Cursor { 12, 3 });
    EXPECT_EQ(bar.cursorLabel()->text(), u"Line: 12 Col: 3"_s);
    // The height stays at 36 with the cursor text showing.
    EXPECT_EQ(bar.height(), 36);
}

TEST(SnippetFragmentBottomView, LanguageButtonLabelIconAndListMark)
{
    SharedStoreFixture store;
    Option option;
    // Differs from swift on purpose, so that the label's fallback to this option can be told apart
    // from the list's fallback to swift.
    option.language = Language::javascript;
    // The three results fall back separately. Without a stored language the label follows the
    // option, Javascript, while the icon is that of plain text and the list marks swift. An
    // unknown value such as "my lang" keeps its own label, with each word capitalised, but gets
    // the same icon and mark. The underscore in c_cpp does not start a new word.
    const struct {
        std::optional<QString> stored;
        QString label;
        Language icon;
        Language marked;
    } cases[] = {
        { u"swift"_s, u"Swift"_s, Language::swift, Language::swift },
        { u"c_cpp"_s, u"C_cpp"_s, Language::c_cpp, Language::c_cpp },
        { std::nullopt, u"Javascript"_s, Language::text, Language::swift },
        { u"my lang"_s, u"My Lang"_s, Language::text, Language::swift },
    };
    for (const auto& test : cases) {
        auto snippet = store.snippet(u"s"_s, test.stored);
        SnippetFragmentViewModel vm;
        SnippetFragmentBottomView bar(snippet, vm, option);
        const std::string name = test.stored.value_or(u"<absent>"_s).toStdString();
        EXPECT_EQ(bar.languageButton()->text(), test.label) << name;
        EXPECT_EQ(SnippetFragmentBottomView::iconLanguage(*snippet), test.icon) << name;
        EXPECT_FALSE(bar.languageButton()->icon().isNull()) << name;
        EXPECT_EQ(bar.selectedLanguage().get(), test.marked) << name;
    }
}

TEST(SnippetFragmentBottomView, ChoosingInTheLanguageListStoresTheLanguage)
{
    SharedStoreFixture store;
    auto snippet = store.snippet(u"s"_s, std::nullopt);
    Option option;
    option.language = Language::javascript;
    SnippetFragmentViewModel vm;
    QWidget window;
    auto* bar = new SnippetFragmentBottomView(snippet, vm, option, &window);
    window.resize(800, 36);
    window.show();
    // Counts over both openings of the list, so the final 1 also proves that closing it without a
    // choice announced nothing.
    int changes = 0;
    QObject::connect(bar, &SnippetFragmentBottomView::languageChanged, [&] { ++changes; });

    // Closing the list without choosing writes nothing, not even the marked swift.
    QTest::mouseClick(bar->languageButton(), Qt::LeftButton);
    ASSERT_NE(bar->popover(), nullptr);
    EXPECT_EQ(bar->popover()->size(), QSize(300, 400));
    bar->popover()->hide();
    testsupport::drainMainQueue();
    // Hiding the popover from outside also has to clear the flag that says it is open.
    EXPECT_FALSE(bar->showsSelectLanguage());
    EXPECT_EQ(snippet->language(), std::nullopt);

    QTest::mouseClick(bar->languageButton(), Qt::LeftButton);
    ASSERT_NE(bar->popover(), nullptr);
    auto* list = bar->popover()->findChild<QListWidget*>();
    ASSERT_NE(list, nullptr);
    const auto found = list->findItems(u"Python"_s, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    // Sent to the viewport because that is the widget receiving an item view's mouse events;
    // visualItemRect is given in its coordinates too.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found[0]).center());
    testsupport::drainMainQueue();
    // The list shows "Python", but the stored value is the lower-case language name.
    EXPECT_EQ(snippet->language(), u"python"_s);
    EXPECT_EQ(bar->languageButton()->text(), u"Python"_s);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(bar->showsSelectLanguage());
}

// MARK: - Tag footer

TEST(SnippetFragmentTagFooter, ChipsAreSortedByNameAndFollowTagChanges)
{
    SharedStoreFixture store;
    auto snippet = store.snippet(u"s"_s);
    // The names differ in case and one is missing, and they are added out of order, so the footer
    // has to do the sorting.
    for (const auto& name : { std::optional<QString>(u"b"_s), std::optional<QString>(u"B"_s),
             std::optional<QString>(u"a"_s), std::optional<QString>() }) {
        snippet->addTagsObject(store.tag(name));
    }
    SnippetFragmentViewModel vm;
    QWidget window;
    auto* footer = new SnippetFragmentTagFooter(snippet, TagLoader::shared(), vm, &window);
    window.resize(800, 36);
    window.show();
    // The nameless tag comes first and the rest follow by character code, so capitals stand before
    // small letters: "B" is 66, "a" is 97 and "b" is 98.
    EXPECT_EQ(cellTexts(*footer), (QStringList { u""_s, u"B"_s, u"a"_s, u"b"_s }));
    // The footer may take at most half of the 800 pixel window, however many tags there are.
    EXPECT_LE(footer->width(), 400);
    // A tag stored without a colour is drawn in the secondary label colour.
    EXPECT_EQ(footer->cells()[0]->tagColor(), plimsworth::Color::secondaryLabel().toQColor());

    auto red = store.tag(u"red"_s, u"#FF0000"_s);
    snippet->addTagsObject(red);
    testsupport::drainMainQueue();
    EXPECT_EQ(cellTexts(*footer), (QStringList { u""_s, u"B"_s, u"a"_s, u"b"_s, u"red"_s }));
    EXPECT_EQ(footer->cells()[4]->tagColor(), QColor(255, 0, 0));
    // "A" is 65, so the tag moves from the last place to the one just before "B", behind the
    // nameless tag.
    red->setName(u"A"_s); // renamed: takes its place by name
    testsupport::drainMainQueue();
    EXPECT_EQ(cellTexts(*footer), (QStringList { u""_s, u"A"_s, u"B"_s, u"a"_s, u"b"_s }));

    // A change the chips do not show (a title keystroke) leaves the very same chips in place.
    QList<QPointer<QWidget>> before;
    for (auto* cell : footer->cells()) {
        before.append(cell);
    }
    snippet->setTitle(u"s2"_s);
    testsupport::drainMainQueue();
    for (const QPointer<QWidget>& cell : before) {
        EXPECT_FALSE(cell.isNull()); // not deleted and made again
    }
}

TEST(SnippetFragmentTagFooter, TheTagsButtonOpensTheSheetWhereTagsAreToggled)
{
    SharedStoreFixture store;
    auto snippet = store.snippet(u"s"_s);
    auto work = store.tag(u"work"_s, u"#0000FF"_s);
    // A second tag that is never toggled; it must not show up in the footer.
    store.tag(u"home"_s);
    testsupport::drainMainQueue(); // the tag list follows the store
    SnippetFragmentViewModel vm;
    QWidget window;
    auto* footer = new SnippetFragmentTagFooter(snippet, TagLoader::shared(), vm, &window);
    window.resize(800, 36);
    window.show();
    // The store has two tags by now, but the footer lists only those attached to this snippet.
    EXPECT_TRUE(footer->cells().isEmpty());

    QTest::mouseClick(footer->tagsButton(), Qt::LeftButton);
    ASSERT_TRUE(footer->showsEdit());
    ASSERT_NE(footer->popover(), nullptr);
    EXPECT_EQ(footer->popover()->size(), QSize(300, 400));
    // The sheet is looked up inside the popover, so this also proves that the popover holds it.
    auto* sheet = footer->popover()->findChild<ManageSnippetTagsView*>();
    ASSERT_NE(sheet, nullptr);
    sheet->toggleTag(work);
    testsupport::drainMainQueue(); // shows while the popover is still open
    EXPECT_EQ(cellTexts(*footer), QStringList { u"work"_s });
    EXPECT_EQ(snippet->tags().size(), 1);
    // The same call takes the tag off again, since toggleTag decides by whether the snippet
    // already has it.
    sheet->toggleTag(work);
    testsupport::drainMainQueue();
    EXPECT_TRUE(cellTexts(*footer).isEmpty());
    // The relation is checked from the tag's side as well, because both ends have to be cleared.
    EXPECT_TRUE(work->snippets().isEmpty());

    footer->popover()->hide();
    // Read without draining the queue: the flag drops as soon as the popover hides.
    EXPECT_FALSE(footer->showsEdit());
}

TEST(SnippetFragmentTagFooter, TheTagSheetComesBackAfterManageTags)
{
    SharedStoreFixture store;
    auto snippet = store.snippet(u"s"_s);
    store.tag(u"work"_s);
    testsupport::drainMainQueue();
    SnippetFragmentViewModel vm;
    QWidget window;
    auto* footer = new SnippetFragmentTagFooter(snippet, TagLoader::shared(), vm, &window);
    window.resize(800, 36);
    window.show();

    QTest::mouseClick(footer->tagsButton(), Qt::LeftButton);
    ASSERT_NE(footer->popover(), nullptr);
    auto* sheet = footer->popover()->findChild<ManageSnippetTagsView*>();
    ASSERT_NE(sheet, nullptr);
    // The button raises the flag in the shared view model. The footer must remember that the
    // request came from its own sheet, since that decides whether the sheet returns later.
    QTest::mouseClick(sheet->manageTagsButton(), Qt::LeftButton);
    EXPECT_TRUE(vm.showsManageTags());
    footer->popover()->hide(); // the modal sheet takes the popover's place
    testsupport::drainMainQueue();
    EXPECT_FALSE(footer->showsEdit());

    vm.setShowsManageTags(false); // the management sheet is dismissed
    testsupport::drainMainQueue();
    EXPECT_TRUE(footer->showsEdit());
    // The popover is fetched again, because the earlier pointer need not be the one now on screen.
    ASSERT_NE(footer->popover(), nullptr);
    EXPECT_TRUE(footer->popover()->isVisible());

    // Only once: closing the sheet again, and the management sheet shown from elsewhere, leave it.
    footer->popover()->hide();
    vm.setShowsManageTags(true);
    vm.setShowsManageTags(false);
    testsupport::drainMainQueue();
    EXPECT_FALSE(footer->showsEdit());
}

// MARK: - Toolbar

TEST(SnippetTopBarModifier, TitleFieldMarkdownSwitchAndPlaceholderSheet)
{
    SharedStoreFixture store;
    auto markdown = store.snippet(u"Notes"_s, u"markdown"_s, u"# x"_s);
    auto swift = store.snippet(std::nullopt, u"swift"_s);
    // The toolbar and the editor host meet only in this model: the bar's buttons change its state,
    // and an inserted placeholder reaches the host through it.
    SnippetFragmentViewModel vm;
    // Takes the place of the web page and records the scripts sent to it, so that inserted text
    // can be checked without a browser.
    testsupport::FakeAceTransport transport;
    AceEditorHost host(transport);
    // No page is loaded here, so the message with which the editor reports that it is ready is
    // delivered by hand.
    host.handleMessage(u"aceEditorDidReady"_s, {});
    QObject hostOwner;
    vm.setEditorHost(&host, &hostOwner);
    // The model is told which snippet is shown, apart from the bar, which gets the same snippet in
    // its constructor.
    vm.show(markdown);
    QWidget window;
    auto* bar = new SnippetTopBarModifier(markdown, vm, &window);
    window.resize(900, 50);
    window.show();

    EXPECT_EQ(bar->titleField()->text(), u"Notes"_s);
    EXPECT_EQ(bar->titleField()->placeholderText(), u"Untitled"_s);
    EXPECT_TRUE(bar->markdownButton()->isVisible());
    EXPECT_EQ(bar->markdownButton()->toolTip(), u"Preview Markdown"_s);
    EXPECT_EQ(bar->placeholderButton()->toolTip(), u"Insert placeholders"_s);
    EXPECT_EQ(bar->copyButton()->toolTip(), u"Copy"_s);
    // Collects the entries in menu order, so an added, renamed or moved action fails the
    // comparison.
    QStringList menu;
    for (QAction* action : bar->actionsMenu()->actions()) {
        menu << action->text();
    }
    EXPECT_EQ(menu, (QStringList { u"Format"_s, u"Save As"_s }));

    QTest::mouseClick(bar->markdownButton(), Qt::LeftButton);
    EXPECT_TRUE(vm.previewsMarkdown());

    // A cleared title is stored empty, and the field shows its placeholder.
    bar->titleField()->selectAll();
    QTest::keyClick(bar->titleField(), Qt::Key_Backspace);
    EXPECT_EQ(markdown->title(), std::optional<QString>(u""_s));
    QTest::keyClicks(bar->titleField(), u"Ab"_s);
    // Neither Return nor a change of focus comes before this check, so typing alone has to store
    // the title.
    EXPECT_EQ(markdown->title(), u"Ab"_s);

    // A tab change has two parts: the bar gets the snippet for its title and buttons, and the
    // model gets it for the preview state.
    bar->setSnippet(swift);
    vm.show(swift);
    // Shown for markdown only; swift hides the button.
    EXPECT_FALSE(bar->markdownButton()->isVisible());
    EXPECT_EQ(bar->titleField()->text(), u""_s);
    EXPECT_FALSE(vm.previewsMarkdown()); // another tab closes the preview

    QTest::mouseClick(bar->placeholderButton(), Qt::LeftButton);
    // The button opens the popover within the click, so nothing needs to be drained before it is
    // read.
    ASSERT_NE(bar->placeholderPopover(), nullptr);
    EXPECT_EQ(bar->placeholderPopover()->size(), QSize(400, 500));
    const QList<QLabel*> titles = bar->placeholderPopover()->findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(titles.begin(), titles.end(), [](QLabel* l) { return l->text() == u"Placeholder"_s; }));
    InsertPlaceholderView* sheet = bar->insertPlaceholderView();
    ASSERT_NE(sheet, nullptr);
    QTest::keyClicks(sheet->nameField(), u"customer"_s);
    QTest::mouseClick(sheet->insertButton(), Qt::LeftButton);
    // Closing the sheet is finished only after the queue has run, and the popover pointer must
    // then be null.
    testsupport::drainMainQueue();
    EXPECT_FALSE(vm.showsInsertPlaceholder());
    EXPECT_EQ(bar->placeholderPopover(), nullptr);
    // Calling last on an empty list is not allowed, so an empty record has to stop the test first.
    ASSERT_FALSE(transport.scripts.isEmpty());
    // The mark goes in at the caret, passed to the editor as a quoted JavaScript string.
    EXPECT_EQ(transport.scripts.last(), u"editor.session.insert(editor.getCursorPosition(), \"{{customer:text}}\");"_s);

    // Reopened, the sheet starts empty.
    QTest::mouseClick(bar->placeholderButton(), Qt::LeftButton);
    ASSERT_NE(bar->insertPlaceholderView(), nullptr);
    // The customer typed before must not come back, so no input may outlive the closed sheet.
    EXPECT_EQ(bar->insertPlaceholderView()->nameField()->text(), u""_s);
}

// Share › "Save to File…" offers the shown snippet's name (its title made a file name, with its
// language's extension), not always "Untitled.txt", and writes the text of the moment.
TEST(SnippetTopBarModifier, ShareSaveToFileOffersTheSnippetsNameAndWritesItsText)
{
    SharedStoreFixture store;
    SnippetFragmentViewModel vm;
    QWidget window;
    auto first = store.snippet(u"Greeting"_s, u"sh"_s, u"echo hi"_s);
    auto* bar = new SnippetTopBarModifier(first, vm, &window);
    window.show();
    // The action is found by its visible text, so changing that label means changing this test
    // too.
    QAction* saveToFile = nullptr;
    for (QAction* action : bar->shareButton()->menu()->actions()) {
        if (action->text() == u"Save to File…"_s) {
            saveToFile = action;
        }
    }
    ASSERT_NE(saveToFile, nullptr);

    QTemporaryDir folder;
    SaveAsService& saver = SaveAsService::shared();
    // The saver is shared by the whole process. Its path chooser is kept here and put back at the
    // end, because the replacement refers to local variables of this test.
    const auto savedChoosePath = saver.choosePath;
    QString offered;
    // Takes the place of the file dialog: it notes the suggested name and answers with one fixed
    // path in the temporary folder, so each case writes over the file of the one before.
    saver.choosePath = [&](const QString& name) {
        offered = name;
        return folder.filePath(u"shared"_s);
    };
    // A missing title becomes Untitled and a missing language gives the extension txt. The slash
    // and the line break each turn into a hyphen, so "deploy/rollback\nnotes" is offered as
    // deploy-rollback-notes.txt.
    const struct {
        std::optional<QString> title;
        std::optional<QString> language;
        QString expected;
    } cases[] = {
        { u"Greeting"_s, u"sh"_s, u"Greeting.sh"_s },
        { std::nullopt, u"swift"_s, u"Untitled.swift"_s },
        { u"deploy/rollback\nnotes"_s, std::nullopt, u"deploy-rollback-notes.txt"_s },
    };
    for (const auto& test : cases) {
        // The text contains the expected name and so differs in each case; content left over from
        // the case before would not pass.
        auto snippet = store.snippet(test.title, test.language, u"body of "_s + test.expected);
        bar->setSnippet(snippet);
        // The action was looked up once, before the loop, so it has to use the snippet the bar
        // shows when it is triggered, not the one it was created with.
        saveToFile->trigger();
        testsupport::drainMainQueue();
        EXPECT_EQ(offered, test.expected);
        QFile saved(folder.filePath(u"shared"_s));
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(saved.readAll()), u"body of "_s + test.expected);
    }
    // The replacement must not outlive the folder and the offered name it captured by reference.
    saver.choosePath = savedChoosePath;
}
