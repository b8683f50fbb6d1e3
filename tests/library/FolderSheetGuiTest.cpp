// The folder sheet: create and edit, the confirm button's rules, and the language row.
#include "store/StoreFixture.h"

#include "library/EditFolderForm.h"
#include "library/EditFolderView.h"
#include "library/SelectLanguageView.h"
#include "store/FolderLoader.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace storetest;
using namespace Qt::StringLiterals;

namespace {

// The loader is built from store.database, so store has to stay declared before it: members are
// initialised in declaration order and destroyed in reverse.
struct FolderFixture {
    DatabaseFixture store;
    FolderLoader loader { store.database };
    FolderFixture() { loader.load(); }

    // A null folder opens the sheet for creating ("Add"); an existing one opens it for editing
    // ("Update").
    std::unique_ptr<EditFolderView> sheet(ObjectRef<Folder> folder)
    {
        return std::make_unique<EditFolderView>(std::move(folder), loader, QString(), Language::text, false);
    }
    // A missing count becomes -1, so it cannot pass for an empty database.
    int folderCount() const { return loader.count().value_or(-1); }
};

} // namespace

TEST(FolderSheetGui, NewSheetAddsOnceANameIsTyped)
{
    FolderFixture fixture;
    auto sheet = fixture.sheet(nullptr);
    sheet->show();
    // Runs the work the sheet queued for the next turn, so the checks see the settled form.
    testsupport::drainMainQueue();
    EXPECT_EQ(sheet->windowTitle(), u"Folder"_s);
    EXPECT_EQ(sheet->nameField()->text(), QString());
    EXPECT_EQ(sheet->languageButton()->text(), u"Text"_s);
    EXPECT_FALSE(sheet->languageButton()->icon().isNull());
    EXPECT_EQ(sheet->confirmButton()->text(), u"Add"_s);
    EXPECT_EQ(sheet->cancelButton()->text(), u"Cancel"_s);
    EXPECT_FALSE(sheet->confirmButton()->isEnabled());

    // One space is enough to enable the button: the name is tested for being empty and is not
    // trimmed.
    QTest::keyClicks(sheet->nameField(), u" "_s);
    EXPECT_TRUE(sheet->confirmButton()->isEnabled());
    QTest::keyClick(sheet->nameField(), Qt::Key_Backspace);
    EXPECT_FALSE(sheet->confirmButton()->isEnabled());
    // Return does nothing while the button is disabled.
    QTest::keyClick(sheet->nameField(), Qt::Key_Return);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(fixture.folderCount(), 0);

    // A name of only spaces is stored as typed; Return confirms and closes.
    QTest::keyClicks(sheet->nameField(), u"  "_s);
    QTest::keyClick(sheet->nameField(), Qt::Key_Return);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(sheet->result(), QDialog::Accepted);
    ASSERT_EQ(fixture.folderCount(), 1);
    // Adding does not have to refresh the loader's list, so it is loaded again before the new
    // folder is read.
    fixture.loader.load();
    ASSERT_EQ(fixture.loader.folders().size(), 1);
    const auto created = fixture.loader.folders()[0];
    EXPECT_EQ(created->name(), u"  "_s);
    EXPECT_EQ(created->language(), u"text"_s);
    EXPECT_EQ(created->parent(), nullptr);
    EXPECT_TRUE(fixture.store.context().hasChanges()); // not saved
}

TEST(FolderSheetGui, OpensWithTheFocusInName)
{
    FolderFixture fixture;
    QWidget window;
    window.resize(600, 400);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The window owns the sheet, and WA_DeleteOnClose may delete it sooner, so no smart pointer
    // holds it and nothing touches it after reject().
    auto* sheet = new EditFolderView(nullptr, fixture.loader, QString(), Language::text, false, &window);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
    // Typing goes to whichever widget has the focus, so this must hold before the keys are sent;
    // no click has helped it.
    ASSERT_EQ(sheet->focusWidget(), sheet->nameField());
    QTest::keyClicks(sheet->focusWidget(), u"Tools"_s);
    EXPECT_EQ(sheet->nameField()->text(), u"Tools"_s);
    sheet->reject();
}

TEST(FolderSheetGui, EditLoadsOnTheNextTurnAndUpdateWritesBothAttributes)
{
    // name and language are what the folder stores; the other fields are what the form shows for
    // them. A missing or unknown language falls back to Text, and a missing name shows as empty
    // and disables the button.
    struct Case {
        std::optional<QString> name;
        std::optional<QString> language;
        QString shownName;
        QString shownLanguage;
        bool enabled;
    };
    const Case cases[] = {
        { u"Work"_s, u"swift"_s, u"Work"_s, u"Swift"_s, true },
        { u"Work"_s, std::nullopt, u"Work"_s, u"Text"_s, true },
        { u"Work"_s, u"Swift"_s, u"Work"_s, u"Text"_s, true }, // not a raw value
        { std::nullopt, u"rust"_s, u""_s, u"Rust"_s, false },
    };
    for (const Case& c : cases) {
        FolderFixture fixture;
        auto folder = fixture.store.folder(u"x"_s);
        folder->setName(c.name);
        folder->setLanguage(c.language);
        const auto createdAt = folder->createdAt();
        auto sheet = fixture.sheet(folder);
        sheet->show();
        // The first frame shows the presenter's values.
        EXPECT_EQ(sheet->nameField()->text(), QString());
        EXPECT_EQ(sheet->confirmButton()->text(), u"Update"_s);
        // The folder's values arrive with this turn. Before it the name field is empty although
        // the button already says "Update".
        testsupport::drainMainQueue();
        EXPECT_EQ(sheet->nameField()->text(), c.shownName);
        EXPECT_EQ(sheet->languageButton()->text(), c.shownLanguage);
        EXPECT_EQ(sheet->confirmButton()->isEnabled(), c.enabled);
        if (c.enabled) {
            QTest::mouseClick(sheet->confirmButton(), Qt::LeftButton);
            EXPECT_FALSE(sheet->isVisible());
            EXPECT_EQ(folder->name(), c.shownName);
            // Lower-casing the label gives the raw value. For the rows without a usable language,
            // Update therefore writes "text" over nothing or over "Swift".
            EXPECT_EQ(folder->language(), c.shownLanguage.toLower());
            // An unchanged creation date shows that the folder was edited in place, not replaced.
            EXPECT_EQ(folder->createdAt(), createdAt);
        }
        EXPECT_EQ(fixture.folderCount(), 1);
    }
}

TEST(FolderSheetGui, LanguageListWritesBackAndCancelLeavesTheFolderAlone)
{
    FolderFixture fixture;
    auto folder = fixture.store.folder(u"Work"_s);
    folder->setLanguage(u"swift"_s);
    auto sheet = fixture.sheet(folder);
    sheet->show();
    testsupport::drainMainQueue();
    sheet->nameField()->setText(u"Edited"_s);
    // setText does not emit textEdited, so a typed character follows to make this a real edit; it
    // lands at the end and gives "Edited!".
    QTest::keyClicks(sheet->nameField(), u"!"_s);

    QTest::mouseClick(sheet->languageButton(), Qt::LeftButton);
    SelectLanguageView* picker = sheet->languagePicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->searchText(), QString());
    ASSERT_NE(picker->list()->currentItem(), nullptr);
    // The picker opens with the folder's present language selected.
    EXPECT_EQ(picker->list()->currentItem()->text(), u"Swift"_s);
    picker->setSearchText(u"rust"_s);
    QListWidget* list = picker->list();
    // Item views take mouse events on their viewport, and visualItemRect gives coordinates in it.
    // The search has put Rust in the first row.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    // The picker is gone only after the queued work has run.
    testsupport::drainMainQueue();
    EXPECT_EQ(sheet->languagePicker(), nullptr); // back on the form

    // The form keeps the typed name and the new language: the folder is not loaded again.
    EXPECT_EQ(sheet->nameField()->text(), u"Edited!"_s);
    EXPECT_EQ(sheet->languageButton()->text(), u"Rust"_s);
    // The choice lives in the form until it is confirmed, so the folder still has its old
    // language.
    EXPECT_EQ(folder->language(), u"swift"_s);

    // The line edit leaves Escape to the dialog, which rejects.
    QTest::keyClick(sheet->nameField(), Qt::Key_Escape);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(sheet->result(), QDialog::Rejected);
    EXPECT_EQ(folder->name(), u"Work"_s);
    EXPECT_EQ(folder->language(), u"swift"_s);
}

TEST(FolderSheetGui, WithoutAContainerAddStillCloses)
{
    DatabaseFixture store(false);
    FolderLoader loader(store.database);
    // The name is given to the constructor, so the button is enabled without typing.
    EditFolderView sheet(nullptr, loader, u"Name"_s, Language::rust, false);
    sheet.show();
    EXPECT_TRUE(sheet.confirmButton()->isEnabled());
    QTest::mouseClick(sheet.confirmButton(), Qt::LeftButton);
    EXPECT_FALSE(sheet.isVisible());
    // Nothing could be added, yet the sheet has closed without an error.
    EXPECT_TRUE(loader.folders().isEmpty());
}
