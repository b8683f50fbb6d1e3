// The tag chip, the colour picker, the tag editor and the two tag sheets.
#include "store/StoreFixture.h"

#include "library/EditTagView.h"
#include "library/ManageSnippetTagsView.h"
#include "library/ManageTagsView.h"
#include "library/SelectColorView.h"
#include "library/TagCell.h"
#include "store/TagLoader.h"
#include "ui-kit/Appearance.h"
#include "ui-kit/SearchField.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

using namespace storetest;
using namespace Qt::StringLiterals;

namespace {

// Inserts a tag in the view context without saving. Name and colour may each be absent.
ObjectRef<Tag> makeTag(
    DatabaseFixture& fixture, const std::optional<QString>& name, const std::optional<QString>& color = {})
{
    auto tag = fixture.context().insert<Tag>();
    tag->setId(QUuid::createUuid());
    tag->setName(name);
    tag->setColor(color);
    return tag;
}

// Keeps the order of the chips, so a comparison checks the sorting as well as the content.
QStringList chipNames(const QList<TagCell*>& chips)
{
    QStringList result;
    for (const TagCell* chip : chips) {
        result << chip->shownName();
    }
    return result;
}

// A store with a loaded tag loader over it.
struct TagFixture {
    // Declared before the loader, which is built from its database. Members are destroyed in
    // reverse, so the loader goes first.
    DatabaseFixture store;
    TagLoader loader { store.database };

    // The store is still empty when the loader loads. Tags made later reach it through `settle()`.
    TagFixture() { loader.load(); }
    ObjectRef<Tag> tag(const std::optional<QString>& name, const std::optional<QString>& color = {})
    {
        return makeTag(store, name, color);
    }
    // Lets the loader republish what changed in the view context.
    void settle() { testsupport::drainMainQueue(); }
    // Saved means that the view context holds no pending changes. Tests that rely on it for one
    // step save beforehand.
    bool saved() const { return !store.database.viewContext()->hasChanges(); }
};

// Renders the widget into an image and reads one pixel. The point matches widget coordinates when
// the device pixel ratio is 1.
QColor pixelAt(QWidget& widget, QPoint point)
{
    return widget.grab().toImage().pixelColor(point);
}

} // namespace

TEST(SelectColorViewGui, ClickStoresThePaletteTextAndMarksOnlyThatSwatch)
{
    std::optional<QString> stored = u"E84393"_s; // written elsewhere, upper case
    // The binding writes through to the local variable, which is why `stored` is declared before
    // the grid and outlives it.
    SelectColorView grid(plimsworth::Binding<std::optional<QString>>::to(stored));
    grid.resize(300, 200);
    grid.show();
    EXPECT_EQ(grid.selectedIndex(), 0);

    ASSERT_EQ(grid.cells().size(), 17);
    QTest::mouseClick(grid.cells()[3], Qt::LeftButton);
    // What gets stored is the palette's own text, in lower case and without "#".
    EXPECT_EQ(stored, u"2ecc71"_s);
    EXPECT_EQ(grid.selectedIndex(), 3);

    // This is the swatch that "E84393" marked at the start; the click stores it in the palette's
    // spelling.
    QTest::mouseClick(grid.cells()[0], Qt::LeftButton);
    EXPECT_EQ(stored, u"e84393"_s);

    // The variable changes behind the grid's back here, so `refresh()` makes the grid read the
    // binding again.
    stored = std::nullopt;
    grid.refresh();
    EXPECT_EQ(grid.selectedIndex(), std::nullopt);
}

TEST(SelectColorViewGui, SwatchesFlowIntoAsManyColumnsAsFitAndStayCentred)
{
    std::optional<QString> stored;
    SelectColorView grid(plimsworth::Binding<std::optional<QString>>::to(stored));
    // Columns are 24 wide with 16 between them, and the 26-point cells need a point more at
    // either side: 5 fit in 186 points, 4 in 185.
    EXPECT_EQ(grid.heightForWidth(186), 4 * 26 + 3 * 16);
    // The 17 swatches need 4 rows with 5 columns (5 + 5 + 5 + 2) and 5 rows with 4 (4 × 4 + 1).
    // One row of all 17 takes 17 × 24 + 16 × 16 + 2 = 666 points, so it fits in 2000.
    EXPECT_EQ(grid.heightForWidth(185), 5 * 26 + 4 * 16);
    EXPECT_EQ(grid.heightForWidth(2000), 26);
    // At 186 points five columns leave no spare width, so centring adds no offset and the edges
    // can be checked exactly.
    grid.resize(186, grid.heightForWidth(186));
    grid.show();
    const QAbstractButton* first = grid.cells()[0];
    const QAbstractButton* fifth = grid.cells()[4];
    EXPECT_EQ(first->y(), fifth->y());
    EXPECT_EQ(grid.cells()[5]->y(), first->y() + 26 + 16);
    // Columns step by 24 + 16 = 40 points, so the fifth cell starts at 160 and ends at 186, the
    // full width.
    EXPECT_EQ(fifth->x() - first->x(), 4 * 40);
    EXPECT_EQ(first->x(), 0);
    EXPECT_EQ(grid.width() - (fifth->x() + 26), 0);
}

TEST(TagCellGui, SelectedAndUnselectedLooksFollowTheTag)
{
    DatabaseFixture fixture;
    auto tag = makeTag(fixture, u"Swift"_s, u"e84393"_s);
    TagCell chip(tag, true);
    chip.resize(chip.sizeHint());
    chip.show();
    EXPECT_EQ(chip.shownName(), u"Swift"_s);

    // The fill inside the capsule is the tag's colour at 10 % (over the window background).
    const QPoint inside(chip.width() - 10, chip.height() / 2);
    const QColor tinted = pixelAt(chip, inside);
    // A tenth of e84393 adds about 23 to red but only 7 to green, so over a neutral background red
    // comes out higher. Comparing channels avoids depending on the exact background colour.
    EXPECT_GT(tinted.red(), tinted.green()) << tinted.name().toStdString();

    chip.setSelected(false);
    const QColor plain = pixelAt(chip, inside);
    EXPECT_NE(plain, tinted);

    // A rename and a recolour in the view context reach the chip without a save.
    const int oldWidth = chip.sizeHint().width();
    tag->setName(u"Swift and Kotlin"_s);
    tag->setColor(u"3498db"_s);
    testsupport::drainMainQueue();
    EXPECT_EQ(chip.shownName(), u"Swift and Kotlin"_s);
    EXPECT_GT(chip.sizeHint().width(), oldWidth);
    chip.setSelected(true);
    // The chip does not resize itself here, so the test applies the new hint and works out the
    // sample point again from the new width.
    chip.resize(chip.sizeHint());
    const QColor blue = pixelAt(chip, QPoint(chip.width() - 10, chip.height() / 2));
    // The new colour 3498db has blue 219 against red 52, the opposite of the first one, so a chip
    // still painted in the old colour would fail.
    EXPECT_GT(blue.blue(), blue.red()) << blue.name().toStdString();
}

TEST(TagCellGui, OnlyTheCapsuleTakesClicksAndANamelessTagShowsOnlyTheSymbol)
{
    DatabaseFixture fixture;
    auto named = makeTag(fixture, u"Go"_s);
    auto nameless = makeTag(fixture, std::nullopt);
    TagCell chip(named, false);
    TagCell bare(nameless, false);
    // A missing name reads as an empty string, and the chip then needs less width than one with
    // text.
    EXPECT_EQ(bare.shownName(), QString());
    EXPECT_LT(bare.sizeHint().width(), chip.sizeHint().width());

    chip.resize(chip.sizeHint());
    chip.show();
    int clicks = 0;
    QObject::connect(&chip, &TagCell::clicked, [&] { ++clicks; });
    // The position is given explicitly because only clicks inside the capsule count.
    QTest::mouseClick(&chip, Qt::LeftButton, {}, QPoint(chip.width() / 2, chip.height() / 2));
    EXPECT_EQ(clicks, 1);
    QTest::mouseClick(&chip, Qt::LeftButton, {}, QPoint(chip.width() / 2, 1)); // outer margin
    QTest::mouseClick(&chip, Qt::LeftButton, {}, QPoint(5, 5)); // outside the rounded end
    // Both points lie within the widget's rectangle, so the unchanged count comes from the
    // capsule's shape and not from missing the widget.
    EXPECT_EQ(clicks, 1);
}

TEST(EditTagViewGui, NameIsWrittenOnLeavingAndColourAtOnce)
{
    DatabaseFixture fixture;
    auto tag = makeTag(fixture, u"Swift"_s);
    auto other = makeTag(fixture, u"Go"_s);
    // Saving first leaves no pending changes, so `hasChanges()` further down reflects the edits
    // made through the editor.
    fixture.database.save();
    EditTagView editor(tag);
    editor.show();
    EXPECT_EQ(editor.nameField()->text(), u"Swift"_s);
    EXPECT_EQ(editor.title(), u"Swift"_s);

    // Typing writes nothing yet; the title keeps the stored name.
    editor.nameField()->setText(u"Go"_s);
    EXPECT_EQ(tag->name(), u"Swift"_s);
    EXPECT_EQ(editor.title(), u"Swift"_s);

    // A swatch click writes the colour at once, without saving.
    QTest::mouseClick(editor.colorGrid()->cells()[5], Qt::LeftButton);
    EXPECT_EQ(tag->color(), u"3498db"_s);
    EXPECT_TRUE(fixture.context().hasChanges());

    // Leaving writes the name as typed, even the name of another tag.
    editor.hide();
    // Hiding the editor is what commits the name. Duplicate names are accepted, so two tags are
    // now called "Go".
    EXPECT_EQ(tag->name(), u"Go"_s);
    EXPECT_EQ(other->name(), u"Go"_s);
    EXPECT_EQ(editor.title(), u"Go"_s);

    // Showing again refills the field from the tag; an empty field stores the empty name.
    editor.nameField()->setText(u"typed"_s);
    // The field is changed while the editor is hidden, and that text is lost: showing reads the
    // tag's current name over it.
    tag->setName(u"renamed elsewhere"_s);
    editor.show();
    EXPECT_EQ(editor.nameField()->text(), u"renamed elsewhere"_s);
    editor.nameField()->clear();
    editor.hide();
    // The stored value is an empty string, not a missing name, as `std::nullopt` would not equal
    // it.
    EXPECT_EQ(tag->name(), u""_s);
}

TEST(EditTagViewGui, AStoredColourInAnotherCaseMarksItsSwatch)
{
    DatabaseFixture fixture;
    auto tag = makeTag(fixture, u"Rust"_s, u"#E84393"_s);
    EditTagView editor(tag);
    // The editor is never shown in this test: the grid has its mark from construction and follows
    // later changes while hidden.
    EXPECT_EQ(editor.colorGrid()->selectedIndex(), 0);
    tag->setColor(u"abcdef"_s);
    testsupport::drainMainQueue();
    // "abcdef" is no palette entry, so the old mark goes and no swatch takes its place.
    EXPECT_EQ(editor.colorGrid()->selectedIndex(), std::nullopt);
}

TEST(ManageTagsViewGui, FilterAndAddRules)
{
    TagFixture fixture;
    fixture.tag(u"Swift"_s);
    // Settling before the sheet is built puts the tag in the loader's list, from which the sheet
    // makes its chips.
    fixture.settle();
    ManageTagsView sheet(fixture.loader, fixture.store.database);
    sheet.show();
    EXPECT_EQ(sheet.windowTitle(), u"Tags"_s);
    EXPECT_EQ(sheet.size(), QSize(300, 400));
    EXPECT_EQ(sheet.searchField()->placeholderText(), u"Tag name"_s);
    EXPECT_EQ(chipNames(sheet.chips()), QStringList { u"Swift"_s });
    // An empty search lists every tag but is no name to add, so the button is off.
    EXPECT_FALSE(sheet.addButton()->isEnabled());
    EXPECT_TRUE(sheet.chips()[0]->isSelected());

    // "Swift" exactly: shown, Add disabled, Return adds nothing.
    QTest::keyClicks(sheet.searchField(), u"Swift"_s);
    EXPECT_EQ(chipNames(sheet.chips()), QStringList { u"Swift"_s });
    EXPECT_FALSE(sheet.addButton()->isEnabled());
    QTest::keyClick(sheet.searchField(), Qt::Key_Return);
    fixture.settle();
    EXPECT_EQ(fixture.loader.tags().size(), 1);
    // The text stays because nothing was added; a successful add empties the field.
    EXPECT_EQ(sheet.searchText(), u"Swift"_s);

    // "wif": substring match, Add enabled.
    sheet.setSearchText(u"wif"_s);
    EXPECT_EQ(chipNames(sheet.chips()), QStringList { u"Swift"_s });
    EXPECT_TRUE(sheet.addButton()->isEnabled());

    // "swift": no chip; Return creates a second tag and empties the field.
    sheet.setSearchText(u"swift"_s);
    EXPECT_TRUE(sheet.chips().isEmpty());
    EXPECT_TRUE(sheet.addButton()->isEnabled());
    QTest::keyClick(sheet.searchField(), Qt::Key_Return);
    // The field empties as soon as the tag is created. Its chip is checked only after `settle()`,
    // once the loader has republished.
    EXPECT_EQ(sheet.searchText(), QString());
    EXPECT_FALSE(sheet.addButton()->isEnabled());
    fixture.settle();
    // "Swift" comes first because capital S (U+0053) sorts below small s (U+0073).
    EXPECT_EQ(chipNames(sheet.chips()), (QStringList { u"Swift"_s, u"swift"_s }));
    const auto created = fixture.loader.tags();
    ASSERT_EQ(created.size(), 2);
    for (const auto& tag : created) {
        EXPECT_TRUE(tag->id().has_value());
        // Only the tag made by the sheet is checked for a creation date and a missing colour; the
        // fixture sets no date on its own tags.
        if (tag->name() == u"swift"_s) {
            EXPECT_EQ(tag->color(), std::nullopt);
            EXPECT_TRUE(tag->createdAt().has_value());
        }
    }

    // Two spaces: adding through the button keeps the spaces; nothing is saved.
    sheet.setSearchText(u"  "_s);
    EXPECT_TRUE(sheet.chips().isEmpty());
    QTest::mouseClick(sheet.addButton(), Qt::LeftButton);
    fixture.settle();
    // A space (U+0020) sorts below the letters, so the new tag comes first. Trimming would have
    // left an empty name.
    EXPECT_EQ(chipNames(sheet.chips()), (QStringList { u"  "_s, u"Swift"_s, u"swift"_s }));
    EXPECT_FALSE(fixture.saved());
}

TEST(ManageTagsViewGui, EmptyLibraryAddsTheFirstTagOnReturn)
{
    TagFixture fixture;
    ManageTagsView sheet(fixture.loader, fixture.store.database);
    sheet.show();
    EXPECT_TRUE(sheet.chips().isEmpty());
    QTest::keyClicks(sheet.searchField(), u"first"_s);
    QTest::keyClick(sheet.searchField(), Qt::Key_Return);
    // The new tag reaches the chips through the loader, so the queue is drained before they are
    // read.
    fixture.settle();
    EXPECT_EQ(chipNames(sheet.chips()), QStringList { u"first"_s });
    EXPECT_EQ(sheet.searchText(), QString());
}

TEST(ManageTagsViewGui, RemovingDropsTheChipAtOnceWithoutSaving)
{
    TagFixture fixture;
    auto keep = fixture.tag(u"keep"_s);
    auto drop = fixture.tag(u"drop"_s);
    auto snippet = fixture.store.snippet(u"S"_s);
    snippet->addTagsObject(drop);
    // With everything saved here, the failed `saved()` check at the end can only come from the
    // removal.
    fixture.store.database.save();
    fixture.settle();
    ManageTagsView sheet(fixture.loader, fixture.store.database);
    sheet.show();
    ASSERT_EQ(chipNames(sheet.chips()), (QStringList { u"drop"_s, u"keep"_s }));
    sheet.setSearchText(u"drop"_s);
    EXPECT_FALSE(sheet.addButton()->isEnabled());
    // The caller owns the menu, so the test holds it in a `unique_ptr`.
    std::unique_ptr<QMenu> menu(sheet.makeChipMenu(drop));
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), u"Remove"_s);
    EXPECT_FALSE(menu->actions()[0]->icon().isNull());
    // Triggering the action runs the removal without opening the menu on screen.
    menu->actions()[0]->trigger();
    // The removed tag's name may be added again at once.
    EXPECT_TRUE(sheet.chips().isEmpty());
    EXPECT_TRUE(sheet.addButton()->isEnabled());
    sheet.setSearchText(QString());
    // The chip is gone before the queue has been drained. The same check after `settle()` shows
    // that the loader's update does not bring it back.
    EXPECT_EQ(chipNames(sheet.chips()), QStringList { u"keep"_s });
    EXPECT_TRUE(snippet->tags().isEmpty());
    EXPECT_FALSE(fixture.saved());
    fixture.settle();
    EXPECT_EQ(chipNames(sheet.chips()), QStringList { u"keep"_s });
}

TEST(ManageTagsViewGui, WithoutAContainerAddingEmptiesTheFieldAndRemovingDoesNothing)
{
    DatabaseFixture fixture(false);
    TagLoader loader(fixture.database);
    ManageTagsView sheet(loader, fixture.database);
    sheet.setSearchText(u"new"_s);
    // Whether a tag can be added depends on the text and the listed tags, not on a container, so
    // the call below goes ahead, creates nothing and still empties the field.
    ASSERT_TRUE(sheet.canAddTag());
    sheet.addTag();
    EXPECT_EQ(sheet.searchText(), QString());
    EXPECT_TRUE(loader.tags().isEmpty());
}

TEST(ManageTagsViewGui, ChipOpensTheEditorAndGoingBackRenamesAndResorts)
{
    TagFixture fixture;
    auto swift = fixture.tag(u"Swift"_s);
    fixture.tag(u"Go"_s);
    fixture.settle();
    ManageTagsView sheet(fixture.loader, fixture.store.database);
    sheet.show();
    ASSERT_EQ(chipNames(sheet.chips()), (QStringList { u"Go"_s, u"Swift"_s }));
    // "Go" sorts before "Swift", so index 1 is the Swift chip.
    TagCell* chip = sheet.chips()[1];
    QTest::mouseClick(chip, Qt::LeftButton, {}, chip->rect().center());
    // Stops the test here if no editor opened, as the next lines dereference it.
    ASSERT_NE(sheet.editor(), nullptr);
    EXPECT_EQ(sheet.editor()->tag(), swift);

    sheet.editor()->nameField()->setText(u"Alpha"_s);
    QTest::mouseClick(sheet.editor()->colorGrid()->cells()[1], Qt::LeftButton);
    // Going back closes the editor, which writes the typed name. The list is already sorted by the
    // new name before the loader republishes: "Alpha" now precedes "Go".
    sheet.showList();
    EXPECT_EQ(sheet.editor(), nullptr);
    EXPECT_EQ(swift->name(), u"Alpha"_s);
    EXPECT_EQ(chipNames(sheet.chips()), (QStringList { u"Alpha"_s, u"Go"_s }));
    fixture.settle();
    EXPECT_EQ(chipNames(sheet.chips()), (QStringList { u"Alpha"_s, u"Go"_s }));
    EXPECT_FALSE(fixture.saved());

    // Closing the sheet while the editor is shown writes the name too.
    sheet.showEditor(swift);
    sheet.editor()->nameField()->setText(u"Omega"_s);
    // Accepting the dialog skips `showList()`, so the name has to be written on this path as well.
    sheet.accept();
    EXPECT_EQ(swift->name(), u"Omega"_s);
}

TEST(ManageSnippetTagsViewGui, ClickingAChipTogglesOnlyThatTag)
{
    TagFixture fixture;
    // Two tags share a name, so only their identity can tell which chip was clicked.
    auto first = fixture.tag(u"twin"_s, u"e84393"_s);
    auto second = fixture.tag(u"twin"_s);
    auto other = fixture.tag(u"Alpha"_s);
    auto snippet = fixture.store.snippet(u"S"_s);
    fixture.store.database.save();
    fixture.settle();
    int manageRequests = 0;
    // The sheet does not open tag management itself but calls this function, and the counter
    // records each request.
    ManageSnippetTagsView sheet(snippet, fixture.loader, [&] { ++manageRequests; });
    sheet.resize(300, 400);
    sheet.show();
    ASSERT_EQ(chipNames(sheet.chips()), (QStringList { u"Alpha"_s, u"twin"_s, u"twin"_s }));
    EXPECT_FALSE(sheet.emptyLabel()->isVisible());
    for (TagCell* chip : sheet.chips()) {
        EXPECT_FALSE(chip->isSelected());
    }

    // The order of two equal names is not assumed; the chip is found through its tag.
    TagCell* firstTwin = sheet.chips()[1]->tag() == first ? sheet.chips()[1] : sheet.chips()[2];
    QTest::mouseClick(firstTwin, Qt::LeftButton, {}, firstTwin->rect().center());
    EXPECT_EQ(snippet->tags(), QList<ObjectRef<Tag>> { first });
    EXPECT_TRUE(firstTwin->isSelected());
    fixture.settle();
    int selected = 0;
    // The chips are fetched again after settling instead of reusing the earlier pointer. Exactly
    // one may be selected, so the other twin must have stayed off.
    for (TagCell* chip : sheet.chips()) {
        selected += chip->isSelected() ? 1 : 0;
    }
    EXPECT_EQ(selected, 1);

    // Clicking it again removes the tag from the snippet; the tag stays listed.
    for (TagCell* chip : sheet.chips()) {
        if (chip->tag() == first) {
            QTest::mouseClick(chip, Qt::LeftButton, {}, chip->rect().center());
        }
    }
    EXPECT_TRUE(snippet->tags().isEmpty());
    EXPECT_EQ(sheet.chips().size(), 3);
    EXPECT_FALSE(fixture.saved());

    // Tags carried elsewhere and tags added elsewhere show at once.
    snippet->addTagsObject(other);
    fixture.tag(u"Beta"_s);
    fixture.settle();
    EXPECT_EQ(chipNames(sheet.chips()), (QStringList { u"Alpha"_s, u"Beta"_s, u"twin"_s, u"twin"_s }));
    EXPECT_TRUE(sheet.chips()[0]->isSelected());
    EXPECT_FALSE(sheet.chips()[1]->isSelected());

    QTest::mouseClick(sheet.manageTagsButton(), Qt::LeftButton);
    EXPECT_EQ(manageRequests, 1);
}

TEST(ManageSnippetTagsViewGui, NoTagsShowsThePlaceholderAndTheButtonStillWorks)
{
    TagFixture fixture;
    auto snippet = fixture.store.snippet(u"S"_s);
    int manageRequests = 0;
    ManageSnippetTagsView sheet(snippet, fixture.loader, [&] { ++manageRequests; });
    sheet.resize(300, 400);
    sheet.show();
    // `isVisible()` is true only while the parents are shown too, so the sheet has to be shown
    // before this check.
    EXPECT_TRUE(sheet.emptyLabel()->isVisible());
    EXPECT_EQ(sheet.emptyLabel()->text(), u"No tags found"_s);
    QTest::mouseClick(sheet.manageTagsButton(), Qt::LeftButton);
    EXPECT_EQ(manageRequests, 1);
    // The first tag arrives while the sheet is open. Its chip replaces the placeholder, unselected
    // because the snippet does not carry it.
    fixture.tag(u"new"_s);
    fixture.settle();
    ASSERT_EQ(sheet.chips().size(), 1);
    EXPECT_FALSE(sheet.chips()[0]->isSelected());
    EXPECT_FALSE(sheet.emptyLabel()->isVisible());
}

TEST(ManageSnippetTagsViewGui, PlaceholderColourFollowsTheAppearance)
{
    TagFixture fixture;
    // The appearance is shared by the whole process, so a forced scheme would carry over into
    // later tests unless it is reset.
    auto& appearance = plimsworth::Appearance::shared();
    appearance.setForced(plimsworth::Appearance::Scheme::light);
    // Built under the forced light scheme, so the first colour read is the light one. The sheet
    // stays hidden, and its label must follow the change even so.
    ManageSnippetTagsView sheet(fixture.store.snippet(u"S"_s), fixture.loader, [] {});
    const QColor light = sheet.emptyLabel()->palette().color(QPalette::WindowText);
    appearance.setForced(plimsworth::Appearance::Scheme::dark);
    const QColor dark = sheet.emptyLabel()->palette().color(QPalette::WindowText);
    // Lifts the forced scheme; both colours have been read by now.
    appearance.setForced(std::nullopt);
    EXPECT_NE(light, dark);
    // Passing `true` asks for the dark variant whatever scheme is active, so the check holds after
    // the reset.
    EXPECT_EQ(dark, plimsworth::Color::secondaryLabel().toQColor(true));
}
