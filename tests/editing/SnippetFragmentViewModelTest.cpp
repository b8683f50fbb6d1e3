/*
 * Drives the model behind an open snippet against an in-memory editor and a formatter that answers
 * on demand. A test makes snippets in the fixture's store, lets the model show, format, copy or
 * export them, then checks three places: the stored body, the text and scripts held by the editor
 * host, and the toast. Formatting is split into a request and a later result, so a test can type,
 * switch tabs or destroy the model in between. Results and toasts arrive over the main queue,
 * which has to be drained before they are checked. One test leaves the default formatter in place
 * and waits for real results.
 */
#include "editing/SnippetFragmentViewModel.h"

#include "editors/web/FakeAceTransport.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Scheduler.h"
#include "store/StoreFixture.h"
#include "store/StoreNotifications.h"
#include "ui-kit/Toaster.h"

#include <gtest/gtest.h>

#include <QPromise>

#include <memory>

using namespace storetest;
using namespace Qt::StringLiterals;

namespace {

// A code editor without a page: the host records what it is told to run.
struct FakeEditor {
    // Declared before the host, which is built from it, and so also destroyed after it.
    testsupport::FakeAceTransport transport;
    brindlet::AceEditorHost host { transport };
    // Stands for the widget whose lifetime the model watches. Being the last member it dies first,
    // so the model is told to forget the host while the host still exists.
    QObject owner;

    // No page loads here, so the ready message is handed to the host by hand before a test uses
    // it.
    FakeEditor() { host.handleMessage(u"aceEditorDidReady"_s, {}); }

    // Looks for a substring in the scripts recorded since the list was last cleared. It tells
    // neither how often nor in what order they ran.
    bool ran(const QString& fragment) const
    {
        return std::any_of(transport.scripts.begin(), transport.scripts.end(),
            [&](const QString& script) { return script.contains(fragment); });
    }
};

// A formatter whose results the test hands out when it likes.
struct ControlledFormatter {
    // The promise is shared because QPromise can only be moved, while the list needs elements it
    // can copy.
    struct Request {
        QString text;
        Language language;
        std::shared_ptr<QPromise<FormatResult>> promise;
    };
    QList<Request> requests;

    SnippetFragmentViewModel::Formatter function()
    {
        // The returned function keeps a pointer to this formatter, so it must not be called once
        // the formatter is gone.
        return [this](const QString& text, Language language) {
            auto promise = std::make_shared<QPromise<FormatResult>>();
            // Started before the future is handed out: the model gets a running computation that
            // has no result until finish() is called.
            promise->start();
            requests.append({ text, language, promise });
            return promise->future();
        };
    }
    // Answers the request at the given index, counted from 0 in the order of the format calls. The
    // result has to be added before the promise is finished, as a finished promise takes no more
    // results. Draining the queue afterwards lets the model's reaction run, so the test can check
    // at once.
    void finish(int index, const QString& result, bool timedOut = false)
    {
        requests[index].promise->addResult(FormatResult { result, timedOut });
        requests[index].promise->finish();
        testsupport::drainMainQueue();
    }
};

// Members are destroyed in reverse, so the editor goes before the model and the model must cope
// with its owner dying first. The model gets the controlled formatter in the constructor body,
// when both members exist.
struct ModelFixture : DatabaseFixture {
    plimsworth::ScopedVirtualScheduler scheduler;
    SnippetFragmentViewModel model;
    ControlledFormatter formatter;
    FakeEditor editor;

    ModelFixture() { model.formatter = formatter.function(); }

    // An absent text still leaves a detail object, only one without text. Use withoutDetail() for
    // a snippet that has no detail at all.
    ObjectRef<Snippet> make(const std::optional<QString>& language, const std::optional<QString>& text)
    {
        auto made = snippet(u"s"_s);
        made->setLanguage(language);
        made->detail()->setText(text);
        return made;
    }
    // Inserts the snippet directly, because those from the snippet() helper come with a detail.
    // Title and language stay absent too.
    ObjectRef<Snippet> withoutDetail()
    {
        auto made = context().insert<Snippet>();
        made->setId(QUuid::createUuid());
        return made;
    }
};

} // namespace

TEST(SnippetFragmentViewModel, BodyBindingReadsTheDetailAndCreatesOneOnTheFirstEdit)
{
    ModelFixture fixture;
    auto withText = fixture.make(u"swift"_s, u"let a = 1"_s);
    auto emptyDetail = fixture.make(u"swift"_s, std::nullopt);
    auto bare = fixture.withoutDetail();

    // Three states are read: a text, a detail without text, and no detail. The last two both read
    // as an empty string, so the editor needs no case for absence.
    EXPECT_EQ(SnippetFragmentViewModel::bodyBinding(withText).get(), u"let a = 1"_s);
    EXPECT_EQ(SnippetFragmentViewModel::bodyBinding(emptyDetail).get(), u""_s);
    EXPECT_EQ(SnippetFragmentViewModel::bodyBinding(bare).get(), u""_s);

    SnippetFragmentViewModel::bodyBinding(withText).set(u"let a = 2"_s);
    EXPECT_EQ(withText->detail()->text(), u"let a = 2"_s);

    // Typing into a snippet that has no body yet is never dropped: the body is made for it.
    SnippetFragmentViewModel::bodyBinding(bare).set(u"x"_s);
    ASSERT_TRUE(bare->detail());
    EXPECT_EQ(bare->detail()->text(), u"x"_s);
    // The detail made on the first edit must be complete: it has its own id and points back to its
    // snippet.
    EXPECT_TRUE(bare->detail()->id().has_value());
    EXPECT_EQ(bare->detail()->snippet().get(), bare.get());
    SnippetFragmentViewModel::bodyBinding(bare).set(u"xy"_s);
    // Three are the details of the first two snippets plus the one made by typing "x". Typing "xy"
    // must reuse that one, or the count would be 4.
    EXPECT_EQ(fixture.context().count(SnippetDetail::fetchRequest()), 3); // no second detail made
    EXPECT_EQ(bare->detail()->text(), u"xy"_s);
}

TEST(SnippetFragmentViewModel, TitleAndLanguageBindings)
{
    ModelFixture fixture;
    auto snippet = fixture.withoutDetail();
    // One binding is kept through the whole test: each get() has to read the snippet anew, not a
    // value caught when the binding was made.
    const auto title = SnippetFragmentViewModel::titleBinding(snippet);
    EXPECT_EQ(title.get(), u""_s); // absent reads as empty
    title.set(u"Hello"_s);
    EXPECT_EQ(snippet->title(), u"Hello"_s);
    title.set(u""_s);
    EXPECT_EQ(snippet->title(), std::optional<QString>(u""_s)); // cleared is stored empty, not absent

    const auto language = SnippetFragmentViewModel::languageBinding(snippet);
    // Unlike the title, an absent language stays absent here. The fallback to plain text belongs
    // to resolvedLanguage().
    EXPECT_EQ(language.get(), std::nullopt);
    language.set(u"python"_s);
    EXPECT_EQ(snippet->language(), u"python"_s);
    EXPECT_EQ(language.get(), u"python"_s);
}

TEST(SnippetFragmentViewModel, ResolvedLanguageFallsBackToText)
{
    ModelFixture fixture;
    const struct {
        std::optional<QString> stored;
        Language expected;
    } cases[] = {
        { u"swift"_s, Language::swift },
        { u"c_cpp"_s, Language::c_cpp },
        { std::nullopt, Language::text },
        { u""_s, Language::text },
        { u"Swift"_s, Language::text }, // raw values match exactly
        { u"cobolt"_s, Language::text },
    };
    for (const auto& test : cases) {
        auto snippet = fixture.make(test.stored, u""_s);
        // The stored value is added to the failure message, since all cases share this line.
        EXPECT_EQ(SnippetFragmentViewModel::resolvedLanguage(*snippet), test.expected)
            << test.stored.value_or(u"<absent>"_s).toStdString();
    }
}

TEST(SnippetFragmentViewModel, FormatSendsTheBodyInItsLanguageAndWritesTheResultBack)
{
    ModelFixture fixture;
    fixture.model.setEditorHost(&fixture.editor.host, &fixture.editor.owner);
    auto swift = fixture.make(u"swift"_s, u"struct A {\n}"_s);
    auto unknown = fixture.make(u"klingon"_s, u"qapla"_s);
    fixture.model.show(swift);

    fixture.model.format(swift);
    // Request 1 is left unanswered. Its promise is cancelled when the formatter's list is
    // destroyed, and that must do no harm.
    fixture.model.format(unknown);
    ASSERT_EQ(fixture.formatter.requests.size(), 2);
    EXPECT_EQ(fixture.formatter.requests[0].text, u"struct A {\n}"_s);
    EXPECT_EQ(fixture.formatter.requests[0].language, Language::swift);
    // "klingon" is no known language, so the body is sent as plain text; it is not refused.
    EXPECT_EQ(fixture.formatter.requests[1].language, Language::text);
    EXPECT_EQ(swift->detail()->text(), u"struct A {\n}"_s); // nothing before the result

    fixture.formatter.finish(0, u"struct A {}\n"_s);
    EXPECT_EQ(swift->detail()->text(), u"struct A {}\n"_s);
    EXPECT_EQ(fixture.editor.host.currentContent(), u"struct A {}\n"_s);
    // The script holds a backslash and an n, not a real line break: the text has to be escaped to
    // fit in a JavaScript string literal.
    EXPECT_TRUE(fixture.editor.ran(u"setValue(\"struct A {}\\n\")"_s));
}

TEST(SnippetFragmentViewModel, FormatWithoutDetailShowsTheResultButStoresNothing)
{
    ModelFixture fixture;
    fixture.model.setEditorHost(&fixture.editor.host, &fixture.editor.owner);
    auto bare = fixture.withoutDetail();
    fixture.model.show(bare);
    fixture.model.format(bare);
    ASSERT_EQ(fixture.formatter.requests.size(), 1);
    // A missing detail is sent as an empty text, so there is still a request to answer.
    EXPECT_EQ(fixture.formatter.requests[0].text, u""_s);
    fixture.formatter.finish(0, u"// formatted"_s);
    // Formatting differs from typing here: bodyBinding().set() makes a missing detail, while a
    // format result does not.
    EXPECT_FALSE(bare->detail());
    EXPECT_EQ(fixture.editor.host.currentContent(), u"// formatted"_s);
}

TEST(SnippetFragmentViewModel, AStaleFormatResultNeverOverwritesWhatWasTypedOrAnotherTab)
{
    ModelFixture fixture;
    fixture.model.setEditorHost(&fixture.editor.host, &fixture.editor.owner);
    auto first = fixture.make(u"javascript"_s, u"a"_s);
    auto second = fixture.make(u"javascript"_s, u"b"_s);
    fixture.model.show(first);

    // Typed while formatting ran: the typed text stays, the editor is not reset.
    fixture.model.format(first);
    // Request 0 was sent for "a", but the body is "ab" when "A" arrives, so the result no longer
    // belongs to the text and is dropped.
    SnippetFragmentViewModel::bodyBinding(first).set(u"ab"_s);
    // Forget the scripts run so far, so that the check below sees only what the result causes.
    fixture.editor.transport.scripts.clear();
    fixture.formatter.finish(0, u"A"_s);
    EXPECT_EQ(first->detail()->text(), u"ab"_s);
    EXPECT_TRUE(fixture.editor.transport.scripts.isEmpty());

    // The user switched tabs meanwhile: the body gets the result, the editor (showing the
    // other tab) keeps its text.
    fixture.model.format(first);
    // The body of the first snippet is still the "ab" that was sent, so "AB" may be stored there
    // even though its tab is no longer shown.
    fixture.model.show(second);
    // The second tab's text is put into the host by hand, which lets the last check tell it from
    // "AB".
    fixture.editor.host.setText(u"b"_s);
    // Requests are numbered across the whole test, so the second format call has index 1, and the
    // one from the separate model below has index 2.
    fixture.formatter.finish(1, u"AB"_s);
    EXPECT_EQ(first->detail()->text(), u"AB"_s);
    EXPECT_EQ(second->detail()->text(), u"b"_s);
    EXPECT_EQ(fixture.editor.host.currentContent(), u"b"_s);

    // The model is gone before the result comes: nothing happens.
    auto model = std::make_unique<SnippetFragmentViewModel>();
    model->formatter = fixture.formatter.function();
    model->format(second);
    // Destroyed while request 2 is open. The result must then not reach the freed model, nor
    // change the body.
    model.reset();
    fixture.formatter.finish(2, u"B"_s);
    EXPECT_EQ(second->detail()->text(), u"b"_s);
}

TEST(SnippetFragmentViewModel, AFormatThatRanOutOfTimeChangesNothingAndSaysSo)
{
    ModelFixture fixture;
    plimsworth::Toaster toaster;
    fixture.model.toaster = &toaster;
    fixture.model.setEditorHost(&fixture.editor.host, &fixture.editor.owner);
    auto json = fixture.make(u"json"_s, u"{\"a\":1}"_s);
    fixture.model.show(json);
    fixture.editor.host.setText(u"{\"a\":1}"_s);
    fixture.editor.transport.scripts.clear();

    fixture.model.format(json);
    // The last argument marks the result as timed out. Its text equals the body, so it is the
    // empty script list that shows the editor was left alone.
    fixture.formatter.finish(0, u"{\"a\":1}"_s, true);
    EXPECT_EQ(json->detail()->text(), u"{\"a\":1}"_s);
    EXPECT_TRUE(fixture.editor.transport.scripts.isEmpty());
    ASSERT_TRUE(toaster.toast().has_value());
    // A toast can be of several kinds, and get_if gives null for another kind, so the pointer is
    // checked before it is used. The queue needs no draining here because finish() has done it.
    const auto* banner = std::get_if<plimsworth::Toaster::Banner>(&*toaster.toast());
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->title, SnippetFragmentViewModel::formatStoppedTitle());
    EXPECT_TRUE(banner->subtitle.value_or(QString()).contains(u"unchanged"_s));
}

TEST(SnippetFragmentViewModel, FormatGoesThroughTheFormatServiceByDefault)
{
    ModelFixture fixture;
    // A separate model, because the fixture's own one has the controlled formatter set.
    SnippetFragmentViewModel model; // the shared format service
    auto swift = fixture.make(u"swift"_s, u"struct A {\nfunc f() {\nreturn\n}\n}\n"_s);
    auto markdown = fixture.make(u"markdown"_s, u"# T\n  indented"_s);
    bool done = false;
    QObject::connect(&model, &SnippetFragmentViewModel::formatted, [&] { done = true; });
    model.format(swift);
    ASSERT_TRUE(testsupport::waitUntil([&] { return done; }));
    // Each open brace adds four spaces: func gets 4 and return 8, while the closing braces step
    // back to 4 and 0.
    EXPECT_EQ(swift->detail()->text(), u"struct A {\n    func f() {\n        return\n    }\n}\n"_s);

    // Reset between the two runs, or the second wait would end at once on the first result.
    done = false;
    model.format(markdown);
    ASSERT_TRUE(testsupport::waitUntil([&] { return done; }));
    // Markdown comes back as it was, indentation included, yet formatted is still emitted.
    EXPECT_EQ(markdown->detail()->text(), u"# T\n  indented"_s);
}

TEST(SnippetFragmentViewModel, InsertGoesToTheEditorCaretOnlyOnceAnEditorIsKnown)
{
    ModelFixture fixture;
    fixture.model.insert(u"{{customer:text}}"_s); // no editor yet: nothing, no crash
    EXPECT_EQ(fixture.model.editorHost(), nullptr);

    fixture.model.setEditorHost(&fixture.editor.host, &fixture.editor.owner);
    fixture.model.insert(u"{{customer:text}}"_s);
    // One script, not two: what was inserted before there was an editor is not kept for later.
    ASSERT_EQ(fixture.editor.transport.scripts.size(), 1);
    EXPECT_EQ(fixture.editor.transport.scripts[0],
        u"editor.session.insert(editor.getCursorPosition(), \"{{customer:text}}\");"_s);

    // The editor's owner is gone: the model forgets it.
    auto owner = std::make_unique<QObject>();
    // The host itself stays alive, so it is the death of the owner alone that makes the model drop
    // its pointer.
    fixture.model.setEditorHost(&fixture.editor.host, owner.get());
    owner.reset();
    EXPECT_EQ(fixture.model.editorHost(), nullptr);
    fixture.model.insert(u"x"_s);
    EXPECT_EQ(fixture.editor.transport.scripts.size(), 1);
}

TEST(SnippetFragmentViewModel, CopyPutsTheBodyOnThePasteboardAndSaysCopied)
{
    ModelFixture fixture;
    plimsworth::Toaster toaster;
    QStringList written;
    fixture.model.toaster = &toaster;
    fixture.model.writePasteboard = [&](const QString& text) { written << text; };

    fixture.model.copy(*fixture.make(u"swift"_s, u"print(1)"_s));
    fixture.model.copy(*fixture.withoutDetail());
    // Copying a snippet without a detail still writes, and what it writes is an empty string.
    EXPECT_EQ(written, (QStringList { u"print(1)"_s, u""_s }));

    // The toast is set through the main queue, so it is not there until the queue has run.
    testsupport::drainMainQueue();
    ASSERT_TRUE(toaster.toast().has_value());
    const auto* banner = std::get_if<plimsworth::Toaster::Banner>(&*toaster.toast());
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->title, u"Copied"_s);
    EXPECT_EQ(banner->subtitle, std::nullopt);
    ASSERT_TRUE(banner->image.has_value());
    EXPECT_EQ(banner->image->systemName(), u"doc.on.doc"_s);
    EXPECT_EQ(banner->alignment, Qt::AlignTop | Qt::AlignHCenter);
    // Time is virtual: the three seconds pass at once, and the banner must have gone by then.
    fixture.scheduler->advance(std::chrono::milliseconds(3000));
    EXPECT_FALSE(toaster.toast().has_value());
}

TEST(SnippetFragmentViewModel, StateFollowsTheEditorAndTheShownTab)
{
    ModelFixture fixture;
    auto first = fixture.make(u"markdown"_s, u"# a"_s);
    auto second = fixture.make(u"markdown"_s, u"# b"_s);

    EXPECT_EQ(fixture.model.cursor(), std::nullopt);
    Events events = fixture.model.editorEvents();
    // Calling the callback plays the part of the editor reporting a caret move; no host is
    // attached in this test.
    events.onChangeCursor(Cursor { 12, 3 });
    EXPECT_EQ(fixture.model.cursor(), (Cursor { 12, 3 }));

    fixture.model.show(first);
    fixture.model.togglePreviewsMarkdown();
    fixture.model.setShowsInsertPlaceholder(true);
    fixture.model.show(first); // same tab: the preview stays
    EXPECT_TRUE(fixture.model.previewsMarkdown());
    fixture.model.show(second); // another tab: the preview closes, other flags stay
    EXPECT_FALSE(fixture.model.previewsMarkdown());
    EXPECT_TRUE(fixture.model.showsInsertPlaceholder());
}

TEST(SnippetFragmentViewModel, SaveAsAndInfoReachTheirServices)
{
    ModelFixture fixture;
    auto snippet = fixture.make(u"swift"_s, u""_s);
    QList<const Snippet*> exported;
    QList<ObjectRef<Snippet>> pushed;
    fixture.model.exportSnippet = [&](const Snippet& s) { exported << &s; };
    fixture.model.showInfo(snippet); // no navigation yet: nothing
    fixture.model.pushInfo = [&](const ObjectRef<Snippet>& s) { pushed << s; };
    fixture.model.saveAs(*snippet);
    fixture.model.showInfo(snippet);
    // Addresses are compared, so the services must get this very snippet, not a copy.
    EXPECT_EQ(exported, (QList<const Snippet*> { snippet.get() }));
    ASSERT_EQ(pushed.size(), 1);
    EXPECT_EQ(pushed[0].get(), snippet.get());
}

TEST(SnippetFragmentViewModel, ABodyChangedByAnotherMachineReachesTheOpenEditor)
{
    ModelFixture fixture;
    fixture.model.setEditorHost(&fixture.editor.host, &fixture.editor.owner);
    auto shown = fixture.make(u"swift"_s, u"let a = 1"_s);
    fixture.model.show(shown);

    // The mirror wrote the other machine's text into the stored body and announced it.
    shown->detail()->setText(u"let a = 2 // from the other machine"_s);
    // Nothing is drained before the check, so the editor must have the new text by the time post()
    // returns.
    plimsworth::NotificationCenter::shared().post(StoreNotifications::storeRemoteChange);
    EXPECT_TRUE(fixture.editor.ran(u"from the other machine"_s));

    // A shown snippet that is gone is left alone.
    fixture.context().deleteObject(shown.get());
    // Cleared after the deletion, so that only scripts caused by the second announcement would be
    // seen.
    fixture.editor.transport.scripts.clear();
    plimsworth::NotificationCenter::shared().post(StoreNotifications::storeRemoteChange);
    EXPECT_TRUE(fixture.editor.transport.scripts.isEmpty());
}
