/*
 * Gives a test a clean shared database for as long as the fixture lives: the constructor wipes the
 * store files, installs a new container and runs the tag loader, and the destructor takes the
 * container away and wipes the files again. The helpers insert objects into that database's view
 * context and do not save them. Since the database and the tag loader are shared, two fixtures
 * must not be alive at once.
 */
#pragma once

// The shared store (Database::shared(), as the pages use it) with a loaded container in this
// test program's application-group folder, emptied for each fixture, and helpers to make
// snippets, fragments and tags.

#include "store/StoreFixture.h"
#include "store/TagLoader.h"

namespace editingtest {

using namespace brindlet;
using plimsworth::ObjectRef;

struct SharedStoreFixture {
    SharedStoreFixture()
    {
        storetest::removeStoreFiles();
        Database::shared().showAlert = [](const QString&) {};
        Database::shared().setContainer(Database::shared().makeContainer(false));
        testsupport::drainMainQueue();
        TagLoader::shared().load();
    }
    ~SharedStoreFixture()
    {
        // Queued work runs while the container is still installed, and the files go only after the
        // container has been taken away.
        testsupport::drainMainQueue();
        Database::shared().setContainer(nullptr);
        storetest::removeStoreFiles();
    }

    plimsworth::ManagedObjectContext& context() { return *Database::shared().viewContext(); }

    ObjectRef<Snippet> snippet(const std::optional<QString>& title, const std::optional<QString>& language = {},
        const std::optional<QString>& text = {})
    {
        auto made = context().insert<Snippet>();
        made->setId(QUuid::createUuid());
        made->setCreatedAt(QDateTime::currentDateTimeUtc());
        made->setTitle(title);
        made->setLanguage(language);
        // The text lives in a separate detail object, created even when no text is given, so a
        // snippet made here has one.
        auto detail = context().insert<SnippetDetail>();
        detail->setId(QUuid::createUuid());
        detail->setText(text);
        made->setDetail(detail);
        return made;
    }

    ObjectRef<Snippet> fragment(const ObjectRef<Snippet>& parent, const std::optional<QString>& title,
        const std::optional<QString>& language = {}, const std::optional<QString>& text = {})
    {
        auto made = snippet(title, language, text);
        parent->addFragmentsObject(made);
        return made;
    }

    ObjectRef<Tag> tag(const std::optional<QString>& name, const std::optional<QString>& color = {})
    {
        auto made = context().insert<Tag>();
        made->setId(QUuid::createUuid());
        made->setName(name);
        made->setColor(color);
        return made;
    }
};

} // namespace editingtest
