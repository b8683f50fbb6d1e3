/*
 * Runs a Database against a real SQLite file through makeContainer(), setContainer(),
 * loadContainer(), save() and rebuildContainer(), and checks the result in memory, on disk and in
 * what is printed or told to the user. Tests build a DatabaseFixture, edit through its context,
 * then let deferred work happen: drainMainQueue() delivers queued reports, alerts and
 * announcements, and a virtual clock moves the save, retry and sync timers without real waiting.
 * Durability is judged by opening the file again with a second Database or plain SQLite, so that
 * unsaved memory can't pass for stored data. Failures are provoked in the file or on the store's
 * connection, by a trigger, a garbage file, a pipe or a lowered limit, and mostly lifted again to
 * see that the kept changes then go through.
 */
#include "store/StoreFixture.h"

#include "foundation/Lifecycle.h"

#include "foundation/NotificationCenter.h"
#include "foundation/Scheduler.h"
#include "foundation/objects/SqliteStore.h"
#include "store/FolderLoader.h"
#include "store/StoreNotifications.h"
#include "store/TagLoader.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QThreadPool>

#include <sqlite3.h>

#include <sys/stat.h>

using namespace storetest;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Counts "didSetupContainer" posts.
struct Announcements {
    // Passed to observe() beside a lambda that captures this. A QObject can't be copied, so the
    // struct can't be either, and the captured pointer fits for as long as the object lives.
    QObject receiver;
    int count = 0;
    Announcements()
    {
        // Counting starts here, so a test that wants the posts of its own first container must
        // build this before that container. Tests whose fixture sets up a container first take a
        // baseline and compare against it.
        plimsworth::NotificationCenter::shared().observe(
            StoreNotifications::didSetupContainer, &receiver, [this] { ++count; });
    }
};

// Gives -1 when the count fails, so that a failed fetch can't be mistaken for an empty store.
int countOfTags(plimsworth::ManagedObjectContext& context)
{
    return context.count(Tag::fetchRequest()).value_or(-1);
}

// Needs an installed container, because viewContext() is null without one. As above, -1 stands for
// a failed count.
int snippetCount(Database& database)
{
    return database.viewContext()->count(Snippet::fetchRequest()).value_or(-1);
}

// Makes the store refuse new snippets while everything else still works. The trigger is part of
// the file's schema, so creating it over a separate connection also binds the connection the
// Database holds. The Snippet table must already exist, and calls go in pairs, true and then
// false, since the trigger has one fixed name. Only inserts are refused: updates of stored
// snippets still pass.
void refuseSnippetInserts(bool refuse)
{
    sqlite3* db = nullptr;
    sqlite3_open(storePath().toUtf8().constData(), &db);
    sqlite3_exec(db,
        refuse ? "CREATE TRIGGER refuse BEFORE INSERT ON Snippet BEGIN SELECT RAISE(ABORT, 'refused'); END"
               : "DROP TRIGGER refuse",
        nullptr, nullptr, nullptr);
    // Closing at once leaves no second connection on the file while the Database saves.
    sqlite3_close(db);
}

} // namespace

TEST(Database, MakesTheContainerInTheGroupFolderAndAnnouncesItLater)
{
    Announcements announcements;
    DatabaseFixture fixture(false);
    // With false the fixture starts without a container, which lets the test see the state before
    // one exists.
    EXPECT_FALSE(fixture.database.viewContext());
    fixture.database.save(); // without container: nothing

    auto container = fixture.database.makeContainer(true);
    EXPECT_EQ(announcements.count, 0) << "announced on a later turn";
    // The post waits in the main queue, so the count goes from 0 to 1 only here. Observers can
    // therefore count on makeContainer() having returned before they run.
    testsupport::drainMainQueue();
    EXPECT_EQ(announcements.count, 1);
    ASSERT_NE(container->persistentStore(), nullptr);
    EXPECT_EQ(container->persistentStore()->path(), storePath());
    const auto& description = container->persistentStoreDescriptions().first();
    EXPECT_TRUE(description.historyTracking);
    EXPECT_TRUE(description.remoteChangeNotifications);
    ASSERT_TRUE(description.cloudKitContainerOptions);
    EXPECT_EQ(description.cloudKitContainerOptions->containerIdentifier, u"iCloud.com.norwindle.BrindletB"_s);
    EXPECT_TRUE(container->viewContext()->automaticallyMergesChangesFromParent());
    // The argument alone decides about sync: the same Database gives a container with CloudKit
    // options for true and without them for false.
    EXPECT_FALSE(fixture.database.makeContainer(false)->persistentStoreDescriptions().first().cloudKitContainerOptions);
    EXPECT_TRUE(fixture.alerts.isEmpty());
}

TEST(Database, SavesOnlyWhenThereAreChanges)
{
    DatabaseFixture fixture;
    fixture.snippet(u"first"_s);
    fixture.database.save();
    EXPECT_FALSE(fixture.context().hasChanges());

    // A failed save prints one line and keeps the changes for the next one.
    refuseSnippetInserts(true);
    fixture.snippet(u"second"_s);
    // Capturing starts just before the save under test, so that the first thing captured is the
    // failure message.
    testing::internal::CaptureStdout();
    fixture.database.save();
    // The word after the colon is the text the trigger raises, which shows that SQLite's own
    // reason reaches the output.
    EXPECT_TRUE(testing::internal::GetCapturedStdout().starts_with("Failed to save the snippet store: refused"));
    EXPECT_TRUE(fixture.context().hasChanges());
    // With the trigger gone, the next save writes the insert that was kept, without the edit being
    // made again.
    refuseSnippetInserts(false);
    fixture.database.save();
    EXPECT_FALSE(fixture.context().hasChanges());

    // A second Database reads the file by itself, so 2 means that both "first" and the once
    // refused "second" are on disk.
    Database reopened;
    reopened.setContainer(reopened.makeContainer(false));
    EXPECT_EQ(snippetCount(reopened), 2);
}

TEST(Database, AStoreThatFailsToLoadIsReportedAndLeftAlone)
{
    Announcements announcements;
    DatabaseFixture fixture(false);
    // QFile creates a file but not its folders, and this fixture has made no container that could
    // have created them.
    QDir().mkpath(plimsworth::AppPaths::groupContainer());
    // SQLite recognises a database by the header at its start. These bytes don't have it, so the
    // file is refused instead of being taken for a new, empty store.
    const QByteArray garbage(8192, '\x17');
    QFile file(storePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(garbage);
    file.close();

    testing::internal::CaptureStdout();
    fixture.database.setContainer(fixture.database.makeContainer(false));
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(output.starts_with("Failed to load the snippet store: ")) << output;
    // One line break in the whole output means one message: the failure isn't reported a second
    // time when the container is installed.
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
    EXPECT_TRUE(fixture.alerts.isEmpty()) << "never inside makeContainer()";
    // The alert and the announcement are both queued, so neither can be checked before this.
    testsupport::drainMainQueue();
    EXPECT_EQ(announcements.count, 1) << "announced all the same";
    ASSERT_EQ(fixture.alerts.size(), 1);
    EXPECT_TRUE(fixture.alerts.first().startsWith(u"Something went wrong\n\ncannot open the store "_s))
        << fixture.alerts.first().toStdString();

    // Edits stay in memory; saving fails loudly; fetches fail; the file is untouched.
    fixture.snippet(u"kept in memory"_s);
    testing::internal::CaptureStdout();
    fixture.database.save();
    EXPECT_FALSE(testing::internal::GetCapturedStdout().empty());
    EXPECT_TRUE(fixture.context().hasChanges());
    // A failed count is an empty optional, not 0. A caller can thus tell an unreadable store from
    // an empty library.
    EXPECT_FALSE(fixture.context().count(Snippet::fetchRequest()));
    // Comparing every byte shows that neither the failed load nor the failed save wrote to the
    // user's file. The check for a log beside it covers the other place where SQLite would write.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), garbage);
    EXPECT_FALSE(QFile::exists(storePath() + u"-wal"_s));
}

// A pipe where SQLite keeps the store's log would make every save fail (or hang) without a word:
// the store is not opened, and the alert names the file.
TEST(Database, ALogThatIsNotARegularFileIsNamedAtStart)
{
    DatabaseFixture fixture(false);
    QDir().mkpath(plimsworth::AppPaths::groupContainer());
    const QString log = storePath() + u"-wal"_s;
    // The pipe has to be in place before the container is made, because the check happens while
    // the store is loaded. The 0600 mode lets the owner read and write it, so permissions aren't
    // what stops the load.
    ASSERT_EQ(::mkfifo(QFile::encodeName(log).constData(), 0600), 0);

    testing::internal::CaptureStdout();
    fixture.database.setContainer(fixture.database.makeContainer(false));
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find(log.toStdString() + " is not a regular file"), std::string::npos) << output;
    testsupport::drainMainQueue();
    ASSERT_EQ(fixture.alerts.size(), 1);
    EXPECT_TRUE(fixture.alerts.first().contains(log + u" is not a regular file"_s))
        << fixture.alerts.first().toStdString();
    // The container is installed even though it has no store, which gives edits a context to live
    // in.
    EXPECT_EQ(fixture.database.container()->persistentStore(), nullptr);

    // A save fails and says so; the change stays.
    fixture.snippet(u"kept in memory"_s);
    testing::internal::CaptureStdout();
    fixture.database.save();
    EXPECT_FALSE(testing::internal::GetCapturedStdout().empty());
    EXPECT_TRUE(fixture.context().hasChanges());
    // Not even an empty store file may appear, neither from the refused load nor from the failed
    // save.
    EXPECT_FALSE(QFile::exists(storePath()));
    QFile::remove(log);
}

// At the end of the program the store file alone is the library: no log or index is left beside
// it for a copy of the data folder to miss.
TEST(Database, ClosingLeavesTheWholeLibraryInTheStoreFileAlone)
{
    DatabaseFixture fixture;
    fixture.snippet(u"saved last"_s);
    fixture.database.save();
    // Closing has to fold the log into the main file. In write-ahead mode a saved row may still be
    // only in the -wal file, and a copy of the main file alone would then lack it.
    fixture.database.close();
    EXPECT_FALSE(QFile::exists(storePath() + u"-wal"_s));
    EXPECT_FALSE(QFile::exists(storePath() + u"-shm"_s));

    QTemporaryDir elsewhere;
    const QString copy = elsewhere.filePath(u"Brindlet.sqlite"_s);
    ASSERT_TRUE(QFile::copy(storePath(), copy));
    sqlite3* db = nullptr;
    // The copy is read with plain SQLite, so the row found can only come from that single file and
    // not from anything the Database still holds.
    ASSERT_EQ(sqlite3_open_v2(copy.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* titles = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT title FROM Snippet", -1, &titles, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(titles), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(titles, 0)), "saved last");
    // The text pointer belongs to the statement and ends with it, so the title is compared before
    // this. The statement in turn must be finalized before the connection, or sqlite3_close()
    // refuses to close.
    sqlite3_finalize(titles);
    sqlite3_close(db);
}

TEST(Database, SaveDebouncerSavesFiveSecondsAfterTheLastResign)
{
    // Declared before the fixture and so destroyed after it: the clock outlives whatever the
    // fixture still has scheduled.
    plimsworth::ScopedVirtualScheduler scheduler;
    DatabaseFixture fixture;
    fixture.snippet(u"pending"_s);
    int saves = 0;
    auto resign = [&] {
        fixture.database.saveDebouncer.schedule([&] {
            ++saves;
            fixture.database.save();
        });
    };
    // Resigning at 0 s and again at 3 s puts the save at 3 + 5 = 8 s. At 7.999 s nothing has run
    // yet, and one more millisecond triggers it. The minute that follows shows that the first
    // request was replaced, not just delayed.
    resign();
    scheduler->advance(3s);
    resign();
    scheduler->advance(4999ms);
    EXPECT_EQ(saves, 0);
    EXPECT_TRUE(fixture.context().hasChanges());
    scheduler->advance(1ms);
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(fixture.context().hasChanges());
    scheduler->advance(1min);
    EXPECT_EQ(saves, 1);
}

namespace {

// The times (on the virtual clock) at which the view context wrote something.
struct SaveTimes {
    std::vector<std::chrono::milliseconds> at;
    SaveTimes(plimsworth::ManagedObjectContext& context, plimsworth::VirtualScheduler& clock)
    {
        QObject::connect(&context, &plimsworth::ManagedObjectContext::didSave, &context,
            [this, &clock](const std::vector<plimsworth::ManagedObject*>& saved) {
                // A save that wrote no objects is left out, so the list holds real writes only and
                // tests can compare it with exact times.
                if (!saved.empty()) {
                    at.push_back(clock.now());
                }
            });
    }
};

} // namespace

// The save is started by the context's own report of a change, with no call from the test. Edits
// at 0 s and 3 s give a single write at 8 s.
TEST(Database, ChangesAreSavedFiveSecondsAfterTheLastOneWithoutLosingTheFocus)
{
    plimsworth::ScopedVirtualScheduler clock;
    DatabaseFixture fixture;
    SaveTimes saves(fixture.context(), *clock);
    auto snippet = fixture.snippet(u"typed"_s);
    testsupport::drainMainQueue(); // the context reports the change
    clock->advance(3s);
    snippet->setTitle(u"typed more"_s);
    // The report of a change is queued. It has to be delivered before the clock moves, or the wait
    // would start from a later time than the edit.
    testsupport::drainMainQueue();
    clock->advance(4999ms);
    EXPECT_TRUE(saves.at.empty()) << "a change restarts the wait";
    clock->advance(1ms);
    EXPECT_EQ(saves.at, (std::vector<std::chrono::milliseconds> { 8s }));
    EXPECT_FALSE(fixture.context().hasChanges());

    // Nothing changed: nothing is scheduled, nothing written.
    clock->advance(1min);
    EXPECT_EQ(saves.at.size(), 1u);
    // An empty schedule shows that the save doesn't count as a change itself, which would start
    // the wait again without end.
    EXPECT_EQ(clock->pendingCount(), 0u);

    // What was saved is what the next start reads.
    Database reopened;
    reopened.setContainer(reopened.makeContainer(false));
    const auto snippets = reopened.viewContext()->fetch(Snippet::fetchRequest()).value();
    ASSERT_EQ(snippets.size(), 1);
    EXPECT_EQ(snippets.first()->title(), u"typed more"_s);
}

// With a key every 100 ms the five-second wait restarts each time and would never run out. Only an
// upper bound on the delay can make these saves happen.
TEST(Database, AStreamOfChangesIsSavedAtLeastEveryTenSeconds)
{
    plimsworth::ScopedVirtualScheduler clock;
    DatabaseFixture fixture;
    SaveTimes saves(fixture.context(), *clock);
    auto snippet = fixture.snippet(u""_s);
    // The new snippet is saved and its time dropped while the clock still stands at 0, so the
    // first recorded time measures the stream and not the insert.
    fixture.database.save();
    saves.at.clear();
    // A key every 100 ms for 70 s, each one a change of the body.
    QString body;
    for (int key = 0; key < 700; ++key) {
        body += QChar(u'a' + key % 26);
        snippet->detail()->setText(body);
        // Each key is delivered before the clock moves on, so every change is reported at its own
        // time.
        testsupport::drainMainQueue(1);
        clock->advance(100ms);
    }
    // With 10.1 s as the longest gap, six saves end by 60.6 s, which fits in the 70 s of typing.
    ASSERT_GE(saves.at.size(), 6u) << testing::PrintToString(saves.at);
    // The extra 100 ms is one key step: after a save, the wait can begin only with the next key.
    EXPECT_LE(saves.at[0], 10s + 100ms);
    for (std::size_t i = 1; i < saves.at.size(); ++i) {
        EXPECT_LE(saves.at[i] - saves.at[i - 1], 10s + 100ms) << testing::PrintToString(saves.at);
    }
    EXPECT_GE(saves.at.back(), 60s) << "the saves go on while the stream does";
    clock->advance(5s);
    EXPECT_FALSE(fixture.context().hasChanges()) << "the last keys go 5 s after the stream stops";
}

TEST(Database, ResigningActiveAndChangesShareOneSave)
{
    plimsworth::ScopedVirtualScheduler clock;
    DatabaseFixture fixture;
    SaveTimes saves(fixture.context(), *clock);
    fixture.snippet(u"one"_s);
    testsupport::drainMainQueue();
    // The edit at 0 s would be saved at 5 s. Scheduling on the same debouncer at 2 s moves that to
    // 7 s, and the clock then runs on to 12 s, where a separate second save would have shown up.
    clock->advance(2s);
    fixture.database.saveDebouncer.schedule([&] { fixture.database.save(); }); // the window lost the focus
    clock->advance(10s);
    EXPECT_EQ(saves.at, (std::vector<std::chrono::milliseconds> { 7s }));
}

namespace {

// The store file as the next start reads it.
QStringList storedTitles()
{
    Database reopened;
    reopened.setContainer(reopened.makeContainer(false));
    QStringList titles;
    const auto snippets = reopened.viewContext()->fetch(Snippet::fetchRequest()).value();
    for (const auto& snippet : snippets) {
        // A snippet without a detail gives "-" and one with an empty body gives nothing after the
        // colon, so the two can be told apart. A missing title reads as empty.
        titles << snippet->title().value_or(QString()) + u':'
                + (snippet->detail() ? snippet->detail()->text().value_or(QString()) : u"-"_s);
    }
    titles.sort();
    // The second container is let go before returning, so the file isn't held open between calls.
    reopened.setContainer(nullptr);
    return titles;
}

} // namespace

TEST(Database, ARefusedValueHoldsBackOnlyItsObject)
{
    DatabaseFixture fixture;
    auto kept = fixture.snippet(u"kept"_s);
    kept->detail()->setText(u"small"_s);
    fixture.database.save();
    // A connection that accepts at most 1000 bytes per value stands in for SQLite's own limit.
    sqlite3* db = fixture.database.container()->persistentStore()->connection();
    // sqlite3_limit() returns the previous value, which is kept to lift the limit later. The limit
    // belongs to this connection only, so storedTitles() can still read larger values through its
    // own.
    const int limit = sqlite3_limit(db, SQLITE_LIMIT_LENGTH, 1000);

    struct Case {
        const char* what;
        // Returns the object that carries the oversized value, since the error is looked up by
        // object: the detail for a body, the snippet for a title.
        std::function<plimsworth::ManagedObject*()> refuse; // makes the change the store refuses
    };
    const std::vector<Case> cases {
        { "a body too large in a snippet already saved",
            [&] {
                kept->detail()->setText(QString(2000, u'x'));
                return kept->detail().get();
            } },
        { "a new snippet whose title is too large, with its new body and a tag",
            [&] {
                auto made = fixture.snippet(QString(2000, u't'));
                made->detail()->setText(u"waits with its snippet"_s);
                // The tag's own values are small, but it hangs on a snippet that can't be written.
                // It is counted at the end, once the snippet can be saved.
                auto tag = fixture.context().insert<Tag>();
                tag->setId(QUuid::createUuid());
                tag->setName(u"new tag"_s);
                made->addTagsObject(tag);
                return made.get();
            } },
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plimsworth::ManagedObject* refused = c.refuse();
        // A small edit elsewhere, and a new snippet: both must reach the disk.
        auto other = fixture.snippet(QStringLiteral("other %1").arg(round));
        other->detail()->setText(u"edited"_s);

        testing::internal::CaptureStdout();
        fixture.database.save();
        fixture.database.save(); // the same failure again says nothing more
        const std::string output = testing::internal::GetCapturedStdout();
        // In the second round the body from the first is still refused, and yet the two saves
        // print one line between them: a known failure isn't repeated beside a new one.
        EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
        EXPECT_NE(output.find("too large to store"), std::string::npos) << output;
        EXPECT_TRUE(refused->hasChanges());
        EXPECT_TRUE(fixture.database.saveError(refused).contains(u"too large"_s));
        // Errors are kept per object, so an edit that was saved in the same call shows none.
        EXPECT_TRUE(fixture.database.saveError(other.get()).isEmpty());
        EXPECT_FALSE(other->hasChanges());
        EXPECT_TRUE(storedTitles().contains(QStringLiteral("other %1:edited").arg(round)))
            << storedTitles().join(u" | ").toStdString();
        ++round;
    }
    EXPECT_TRUE(storedTitles().contains(u"kept:small"_s)) << "the refused body left the stored one alone";

    // Once the store takes the values, they are saved and their errors are gone.
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, limit);
    fixture.database.save();
    EXPECT_FALSE(fixture.context().hasChanges());
    EXPECT_TRUE(fixture.database.saveError(kept->detail().get()).isEmpty());
    const QStringList titles = storedTitles();
    // The four are "kept", the snippet with the long title, "other 0" and "other 1".
    EXPECT_EQ(titles.size(), 4);
    EXPECT_TRUE(titles.contains(u"kept:"_s + QString(2000, u'x')));
    EXPECT_TRUE(titles.contains(QString(2000, u't') + u":waits with its snippet"_s));
    EXPECT_EQ(countOfTags(fixture.context()), 1);
}

TEST(Database, WhatCannotBeSavedIsToldAsItChangesNamingWhoseWorkItIsAndWhatToDo)
{
    // Declared first so that it is destroyed last, because the callback below writes to it by
    // reference.
    QList<std::pair<QStringList, QString>> told; // outlives the fixture, which tells it at its end
    DatabaseFixture fixture;
    fixture.database.showUnsavedWork
        = [&](const QStringList& lines, const QString& remedy) { told << std::pair(lines, remedy); };
    auto notes = fixture.snippet(u"Release notes"_s);
    auto part = fixture.snippet(u"Part two"_s);
    part->setParent(notes);
    fixture.database.save();
    // The limit of 1000 bytes appears in the messages as 1.0 kB, and 2000 and 2100 bytes as 2.0 kB
    // and 2.1 kB: a kB is 1000 bytes here.
    sqlite3_limit(fixture.database.container()->persistentStore()->connection(), SQLITE_LIMIT_LENGTH, 1000);
    testing::internal::CaptureStdout();

    // The steps run in order on the same snippets and each builds on the one before. The third,
    // for instance, is silent only because the second has already told the same size, so they
    // can't be reordered or run alone.
    struct Step {
        const char* what;
        std::function<void()> change;
        QStringList unsaved; // what the save after the change leaves unsaved
        bool told; // whether the save tells it
    };
    const QString notesTooLarge = u"“Release notes”: its text is too large to save (2.0 kB; at most 1.0 kB)"_s;
    const QString notesLarger = u"“Release notes”: its text is too large to save (2.1 kB; at most 1.0 kB)"_s;
    const QString longName = QString(2000, u'n');
    // A long name is cut to 59 characters and an ellipsis, 60 in all, so the message stays
    // readable whatever the size of the name.
    const QString tagTooLarge
        = u"the tag “"_s + QString(59, u'n') + u"…”: its name is too large to save (2.0 kB; at most 1.0 kB)"_s;
    const std::vector<Step> steps {
        { "a body too large", [&] { notes->detail()->setText(QString(2000, u'x')); }, { notesTooLarge }, true },
        { "typing on in it: told with its new size", [&] { notes->detail()->setText(QString(2100, u'x')); },
            { notesLarger }, true },
        { "the same again: nothing new to tell", [&] { notes->detail()->setText(QString(2100, u'z')); },
            { notesLarger }, false },
        { "a fragment's body and a tag's name too large",
            [&] {
                part->detail()->setText(QString(3000, u'y'));
                auto tag = fixture.context().insert<Tag>();
                tag->setId(QUuid::createUuid());
                tag->setName(longName);
            },
            { notesLarger,
                u"fragment “Part two” of “Release notes”: its text is too large to save (3.0 kB; at most 1.0 kB)"_s,
                tagTooLarge },
            true },
        { "everything shortened: saved, told that nothing is left",
            [&] {
                notes->detail()->setText(u"short"_s);
                part->detail()->setText(u"short"_s);
                // The tag was never saved, yet the fetch finds it: unsaved objects are part of the
                // result. It is the only tag, so first() is the one to shorten.
                const auto tags = fixture.context().fetch(Tag::fetchRequest()).value();
                tags.first()->setName(u"short"_s);
            },
            {}, true },
        { "too large again after that: told again", [&] { notes->detail()->setText(QString(2000, u'x')); },
            { notesTooLarge }, true },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Only what this step tells is left to count, so the size is 0 or 1.
        told.clear();
        step.change();
        fixture.database.save();
        // The order of the lines isn't part of what is checked. The list is taken by value, so
        // sorting works on a copy.
        const auto sorted = [](QStringList lines) {
            lines.sort();
            return lines;
        };
        EXPECT_EQ(sorted(fixture.database.unsavedWork()), sorted(step.unsaved));
        ASSERT_EQ(told.size(), step.told ? 1 : 0) << "told at most once per save";
        if (!told.isEmpty()) {
            EXPECT_EQ(sorted(told.first().first), sorted(step.unsaved));
            // Once nothing is unsaved, both the lines and the remedy come empty, which is the
            // signal to take the notice away.
            EXPECT_EQ(told.first().second,
                step.unsaved.isEmpty() ? QString() : u"shorten what is too large (at most 1.0 kB a text)"_s);
        }
    }
    // Ends the capture begun before the steps. Google Test allows one capture at a time, so
    // leaving it open would break the next test that starts one.
    testing::internal::GetCapturedStdout();
}

// A full disk, as SQLite reports it ("database or disk is full"): a store file that may not grow
// (max_page_count) stands in for it. The user is told to free some space, not to shorten
// anything; the save is tried again every few seconds with no further edit, and once the
// store has room the work is saved, in the file as the next start reads it, and the notice goes.
TEST(Database, AFullDiskIsToldAsSuchAndSavingIsTriedAgainUntilItTakes)
{
    plimsworth::ScopedVirtualScheduler clock;
    QList<std::pair<QStringList, QString>> told; // outlives the fixture, which tells it at its end
    DatabaseFixture fixture;
    fixture.database.showUnsavedWork
        = [&](const QStringList& lines, const QString& remedy) { told << std::pair(lines, remedy); };
    fixture.database.save();
    sqlite3* db = fixture.database.container()->persistentStore()->connection();
    // Runs a statement on the store's own connection, because max_page_count holds only for the
    // connection that sets it. Returns the first column, or -1 when there is no row or the
    // statement can't be prepared.
    const auto pragma = [db](const QString& statement) {
        sqlite3_stmt* query = nullptr;
        sqlite3_prepare_v2(db, statement.toUtf8().constData(), -1, &query, nullptr);
        const qint64 value = sqlite3_step(query) == SQLITE_ROW ? sqlite3_column_int64(query, 0) : -1;
        sqlite3_finalize(query);
        return value;
    };
    const qint64 pages = pragma(u"PRAGMA page_count"_s);
    ASSERT_GT(pages, 0);
    // The cap equals the present size, so a write that needs one more page fails as it would on a
    // full disk, while reading still works.
    pragma(u"PRAGMA max_page_count = %1"_s.arg(pages));
    testing::internal::CaptureStdout();

    auto draft = fixture.snippet(u"Draft"_s);
    // At SQLite's usual 4096 bytes a page this body needs about 49 pages, far more than a small
    // store could have spare.
    draft->detail()->setText(QString(200000, u'd')); // pages the store may not add
    testsupport::drainMainQueue();
    // The save is due 5 s after the edit. The rest of the time leaves room for retries, so the
    // checks below look at the last thing told and not at the count.
    clock->advance(10s); // the save after the edit
    ASSERT_FALSE(fixture.database.unsavedWork().isEmpty()) << "the store took it: no full disk";
    EXPECT_TRUE(fixture.database.unsavedWork().join(u' ').contains(u"database or disk is full"_s))
        << fixture.database.unsavedWork().join(u" | "_s).toStdString();
    EXPECT_EQ(fixture.database.unsavedWorkRemedy(), u"free some space on the disk"_s);
    ASSERT_FALSE(told.isEmpty());
    EXPECT_EQ(told.last().second, u"free some space on the disk"_s);

    // Still full: tried again and again, told nothing new.
    told.clear();
    for (int attempt = 0; attempt < 3; ++attempt) {
        // retryInterval is in seconds, and each turn of the loop gives time for one more try. The
        // tries fail for the same reason, and an unchanged notice isn't told again.
        clock->advance(std::chrono::seconds(static_cast<int>(Database::retryInterval)));
    }
    EXPECT_TRUE(told.isEmpty());
    EXPECT_TRUE(fixture.context().hasChanges());

    // Space freed, nothing edited: the next try saves it.
    pragma(u"PRAGMA max_page_count = 1073741823"_s);
    // One interval is enough, with no edit and no call to save(): the retry alone picks up the
    // kept work.
    clock->advance(std::chrono::seconds(static_cast<int>(Database::retryInterval)));
    EXPECT_FALSE(fixture.context().hasChanges());
    EXPECT_TRUE(fixture.database.unsavedWork().isEmpty());
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.first().first.isEmpty()) << "the notice goes";
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(storedTitles().contains(u"Draft:"_s + QString(200000, u'd')));
    told.clear();
    // After the success the retries stop, so another minute brings no further notice.
    clock->advance(60s);
    EXPECT_TRUE(told.isEmpty()) << "nothing more to try";
}

TEST(Database, SyncSwitchRebuildsOnceTwoSecondsAfterTheLastFlipWithTheValueThen)
{
    plimsworth::ScopedVirtualScheduler scheduler;
    Announcements announcements;
    DatabaseFixture fixture;
    // The fixture's own container may already have been announced, so the rebuild is measured
    // against this count.
    const int before = announcements.count;
    bool enablesSync = false;
    // The setting is read through a function when the rebuild runs, not when it is scheduled, so
    // the last flip decides.
    fixture.database.enablesSync = [&] { return enablesSync; };
    auto flip = [&](bool on) {
        enablesSync = on;
        fixture.database.toggleSyncDebouncer.schedule([&] { fixture.database.rebuildContainer(); });
    };
    // Held on to so that the old container can still be examined after the Database has replaced
    // it.
    const auto first = fixture.database.container();
    fixture.snippet(u"unsaved before the switch"_s);

    // The flips come at 0, 0.9 and 1.8 s, which puts the rebuild at 3.8 s. At 3.799 s the old
    // container is still there, and a millisecond later it is replaced once, with sync on.
    flip(true);
    scheduler->advance(900ms);
    flip(false);
    scheduler->advance(900ms);
    flip(true);
    scheduler->advance(1999ms);
    EXPECT_EQ(fixture.database.container(), first);
    scheduler->advance(1ms);
    const auto rebuilt = fixture.database.container();
    ASSERT_NE(rebuilt, first);
    EXPECT_TRUE(rebuilt->persistentStoreDescriptions().first().cloudKitContainerOptions) << "sync on";
    testsupport::drainMainQueue();
    EXPECT_EQ(announcements.count, before + 1);

    // The old context was saved before its store closed: nothing unsaved was lost.
    EXPECT_EQ(snippetCount(fixture.database), 1);
    // The old container has given up its store, so two containers don't keep the same file open
    // after the switch.
    EXPECT_EQ(first->persistentStore(), nullptr);
    EXPECT_FALSE(first->viewContext()->hasChanges());
}

TEST(Database, ARebuildSavesWhatTheEditorsHandOverFirst)
{
    DatabaseFixture fixture;
    auto typed = fixture.snippet(u"before"_s);
    fixture.database.save();
    // An editor still holding the last keys typed hands them over when asked.
    plimsworth::Lifecycle::shared().setBeforeSaving([&] { typed->setTitle(u"before and after"_s); });
    fixture.database.rebuildContainer();
    // Lifecycle is shared by the whole process and the hook refers to a local variable, so it must
    // be cleared before the test ends.
    plimsworth::Lifecycle::shared().setBeforeSaving(nullptr);

    const auto snippets = fixture.database.viewContext()->fetch(Snippet::fetchRequest());
    ASSERT_TRUE(snippets && snippets->size() == 1);
    EXPECT_EQ(snippets->first()->title(), u"before and after"_s);
    EXPECT_FALSE(fixture.database.viewContext()->hasChanges());
}

// Replacing the container would throw away edits that exist only in its context, so a failed save
// has to stop the rebuild.
TEST(Database, ARebuildKeepsTheOldContainerWhenItsChangesCannotBeSaved)
{
    DatabaseFixture fixture;
    const auto first = fixture.database.container();
    refuseSnippetInserts(true);
    fixture.snippet(u"cannot be written yet"_s);
    testing::internal::CaptureStdout();
    fixture.database.rebuildContainer();
    EXPECT_FALSE(testing::internal::GetCapturedStdout().empty());
    // The same container with its changes is still installed, so the user can go on working and
    // the rebuild can be asked for again.
    EXPECT_EQ(fixture.database.container(), first);
    EXPECT_TRUE(fixture.context().hasChanges());

    refuseSnippetInserts(false);
    fixture.database.rebuildContainer();
    EXPECT_NE(fixture.database.container(), first);
    // The count comes from the new container, so the kept snippet went through the file.
    EXPECT_EQ(snippetCount(fixture.database), 1);
}

TEST(Database, AValueTheStoreRefusesFailsTheSaveAndKeepsTheChanges)
{
    DatabaseFixture fixture;
    auto saved = fixture.snippet(u"big"_s);
    fixture.database.save();
    // A connection that accepts at most 1000 bytes per value stands in for SQLite's own limit.
    sqlite3* db = fixture.database.container()->persistentStore()->connection();
    const int limit = sqlite3_limit(db, SQLITE_LIMIT_LENGTH, 1000);
    const QString body(2000, u'x');
    saved->detail()->setText(body);

    QString error;
    EXPECT_FALSE(fixture.context().save(&error)) << "never stored as NULL with success";
    // The message names entity and attribute and gives the size in bytes: 2000 letters x are 2000
    // bytes in UTF-8.
    EXPECT_EQ(error, u"the value of SnippetDetail.text is too large to store (2000 bytes; at most 1000)"_s);
    EXPECT_TRUE(fixture.context().hasChanges());
    // The failed save leaves the full body in memory, neither cut nor emptied, so the same object
    // can be saved once the limit is lifted.
    EXPECT_EQ(saved->detail()->text(), body);

    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, limit);
    ASSERT_TRUE(fixture.context().save(&error)) << qPrintable(error);
    // A fresh container has to read the body from the file. The old context would simply return
    // the object it already has.
    fixture.database.setContainer(fixture.database.makeContainer(false));
    testsupport::drainMainQueue();
    const auto reread = fixture.context().fetch(Snippet::fetchRequest()).value();
    ASSERT_EQ(reread.size(), 1);
    EXPECT_EQ(reread.first()->detail()->text(), body);
}

namespace {

// A library of two snippets written to the store and closed: what the next start reads.
void writeTwoSnippets(DatabaseFixture& fixture)
{
    fixture.snippet(u"first"_s);
    fixture.snippet(u"second"_s);
    fixture.database.save();
    fixture.database.setContainer(nullptr);
    testsupport::drainMainQueue();
}

// Takes the entity by name so that one table can cover tags, folders and snippets. Gives -1 when
// the count fails.
int countOf(plimsworth::ManagedObjectContext& context, const QString& entity)
{
    return context.count(plimsworth::FetchRequestBase(entity)).value_or(-1);
}

} // namespace

TEST(DatabaseLoading, TheStoreIsReadInTheBackgroundThenInstalledAndAnnounced)
{
    Announcements announcements;
    DatabaseFixture fixture;
    writeTwoSnippets(fixture);
    const int before = announcements.count;

    fixture.database.loadContainer(false);
    EXPECT_TRUE(fixture.database.isLoading());
    // loadContainer() returns before the store is there. Until it is installed both container()
    // and viewContext() are null, and callers have to allow for that.
    EXPECT_FALSE(fixture.database.container()) << "nothing to use before the store is read";
    EXPECT_FALSE(fixture.database.viewContext());

    ASSERT_TRUE(testsupport::waitUntil([&] { return fixture.database.container() != nullptr; }));
    EXPECT_FALSE(fixture.database.isLoading());
    EXPECT_EQ(snippetCount(fixture.database), 2);
    EXPECT_TRUE(fixture.context().automaticallyMergesChangesFromParent());
    EXPECT_FALSE(fixture.database.container()->persistentStoreDescriptions().first().cloudKitContainerOptions);
    testsupport::drainMainQueue();
    // The baseline was taken after the preparation, so this is the one announcement of the loaded
    // container.
    EXPECT_EQ(announcements.count, before + 1);
    EXPECT_TRUE(fixture.alerts.isEmpty());
}

TEST(DatabaseLoading, AChangeMadeBeforeTheStoreIsReadWaitsForItAndIsKept)
{
    struct Case {
        const char* what;
        std::function<void(Database&)> change;
        QString entity;
        int expected; // objects of `entity` afterwards
    };
    const QList<Case> cases {
        { "new tag", [](Database& database) { EXPECT_TRUE(TagLoader(database).create(u"urgent"_s)); }, Tag::entityName,
            1 },
        { "new folder", [](Database& database) { EXPECT_TRUE(FolderLoader(database).create(u"Work"_s, std::nullopt)); },
            Folder::entityName, 1 },
        { "new snippet",
            [](Database& database) {
                // Unlike viewContext(), which is null during loading, loadedViewContext() waits
                // for the store and then returns a context that can be used.
                const auto context = database.loadedViewContext();
                // In a lambda ASSERT_TRUE leaves only the lambda, so the loop goes on and the
                // checks after it run as well.
                ASSERT_TRUE(context);
                context->insert<Snippet>()->setTitle(u"typed while loading"_s);
            },
            Snippet::entityName, 3 },
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        DatabaseFixture fixture;
        writeTwoSnippets(fixture);

        fixture.database.loadContainer(false);
        each.change(fixture.database);
        // The main queue hasn't been drained since loadContainer(), so it was the change itself
        // that waited for the store and had it installed.
        ASSERT_TRUE(fixture.database.container()) << "the change waited for the store";
        EXPECT_FALSE(fixture.database.isLoading());
        EXPECT_EQ(countOf(fixture.context(), each.entity), each.expected);
        // The two stored snippets are there in each case, so the change went into the loaded
        // library and not into an empty one. Only the snippet case makes it 3.
        EXPECT_EQ(snippetCount(fixture.database), each.entity == Snippet::entityName ? 3 : 2);

        // The announcement and the reading's own turn on the main queue leave the change alone.
        const auto installed = fixture.database.container();
        // The order matters: once the pool is idle the reading has finished and has queued its
        // turn, and draining then runs it. Draining first could miss it, and the test would pass
        // without having tried the late arrival.
        ASSERT_TRUE(testsupport::waitUntil([] { return QThreadPool::globalInstance()->activeThreadCount() == 0; }));
        testsupport::drainMainQueue();
        // The reading finds a container already installed and must not replace it, or the unsaved
        // change would go with the old context.
        EXPECT_EQ(fixture.database.container(), installed);
        EXPECT_TRUE(fixture.context().hasChanges());
        fixture.database.save();

        Database reopened;
        reopened.setContainer(reopened.makeContainer(false));
        EXPECT_EQ(countOf(*reopened.viewContext(), each.entity), each.expected);
        testsupport::drainMainQueue();
    }
}

TEST(DatabaseLoading, AStoreThatFailsToReadIsReportedOnceInstalled)
{
    Announcements announcements;
    DatabaseFixture fixture(false);
    QDir().mkpath(plimsworth::AppPaths::groupContainer());
    QFile file(storePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(8192, '\x17'));
    file.close();

    testing::internal::CaptureStdout();
    fixture.database.loadContainer(false);
    // Even a failed reading ends with a container being installed, so waiting for one doesn't
    // hang. The capture spans the wait because the message is printed along the way.
    EXPECT_TRUE(testsupport::waitUntil([&] { return fixture.database.container() != nullptr; }));
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(output.starts_with("Failed to load the snippet store: ")) << output;
    EXPECT_EQ(fixture.database.container()->persistentStore(), nullptr);
    testsupport::drainMainQueue();
    // No baseline is needed: this fixture began without a container, so the only announcement is
    // that of the failed load.
    EXPECT_EQ(announcements.count, 1);
    ASSERT_EQ(fixture.alerts.size(), 1);
    EXPECT_TRUE(fixture.alerts.first().startsWith(u"Something went wrong\n\ncannot open the store "_s))
        << fixture.alerts.first().toStdString();
}

TEST(DatabaseLoading, AContainerSetOrRebuiltWhileLoadingWins)
{
    DatabaseFixture fixture;
    writeTwoSnippets(fixture);

    // Set aside: the store read in the background is never installed.
    fixture.database.loadContainer(false);
    // Setting a container, even none, overrides a loading in progress, and isLoading() turns false
    // at once although the reading may still run in the background.
    fixture.database.setContainer(nullptr);
    EXPECT_FALSE(fixture.database.isLoading());
    // The reading gets every chance to deliver its result before the check that nothing was
    // installed.
    ASSERT_TRUE(testsupport::waitUntil([] { return QThreadPool::globalInstance()->activeThreadCount() == 0; }));
    testsupport::drainMainQueue();
    EXPECT_FALSE(fixture.database.container());

    // A rebuild (the sync switch) starts from the library once it is read.
    fixture.database.loadContainer(false);
    // The rebuild can't start from nothing while the library is still being read, so it waits for
    // it. Both snippets are in the rebuilt container.
    fixture.database.rebuildContainer();
    ASSERT_TRUE(fixture.database.container());
    EXPECT_FALSE(fixture.database.isLoading());
    EXPECT_EQ(snippetCount(fixture.database), 2);
    ASSERT_TRUE(testsupport::waitUntil([] { return QThreadPool::globalInstance()->activeThreadCount() == 0; }));
    testsupport::drainMainQueue();
    // Counted again after the background work has run out, to show that its late result doesn't
    // disturb the rebuilt container.
    EXPECT_EQ(snippetCount(fixture.database), 2);
}
