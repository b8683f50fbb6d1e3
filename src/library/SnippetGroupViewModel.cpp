/*
 * Keeps the list of one group's snippets in step with a live query and carries out the edits asked
 * of its rows. appear() and startFetching() bind the query to the current view context, and
 * refetch() reruns it with the group and search text of that moment. Results return through two
 * handler callbacks, which alone write m_snippets and then emit the matching signal. The edits
 * change just the objects in the context, so they reach the list when the query reports them.
 * Dropped files go to an importer that works on its own.
 */
#include "library/SnippetGroupViewModel.h"

#include "foundation/StringHelpers.h"
#include "preferences/Store.h"
#include "library/SnippetImporter.h"
#include "store/Database.h"
#include "store/SnippetDetail.h"
#include "ui-kit/Color.h"
#include "ui-kit/Image.h"
#include "ui-kit/SymbolIcons.h"
#include "ui-kit/Toaster.h"

#include <QMimeData>
#include <QPointer>
#include <QUrl>

namespace brindlet {

using plimsworth::ComparisonPredicate;
using plimsworth::operator""_sym;
using plimsworth::CompoundPredicate;
using plimsworth::Predicate;

// The database is held by reference, so it must outlive the model.
SnippetGroupViewModel::SnippetGroupViewModel(Database& database, QObject* parent)
    : QObject(parent)
    , m_database(database)
{
}

SnippetGroupViewModel::SnippetGroupViewModel(QObject* parent)
    : SnippetGroupViewModel(Database::shared(), parent)
{
}

SnippetGroupViewModel::~SnippetGroupViewModel() = default;

void SnippetGroupViewModel::setSearchText(const QString& text)
{
    // An unchanged text returns before the debouncer, so setting it again does not push back a
    // pending restore.
    if (text == m_searchText) {
        return;
    }
    m_searchText = text;
    emit searchTextChanged();
    // Counted from the last change: erasing letter by letter restores once, after the last one.
    m_emptySearchDebouncer.schedule([this] {
        // The text is read when the timer fires, not when it was scheduled: erase "qu" and type
        // "a" within the second, and the list is not fetched again.
        if (m_searchText.isEmpty()) {
            refetch();
        }
    });
}

plimsworth::FetchRequest<Snippet> SnippetGroupViewModel::makeFetchRequest() const
{
    // Comparing with no value keeps snippets without a parent, so nested ones stay out of the list
    // whatever the group or search.
    QList<Predicate> conditions { ComparisonPredicate(
        QStringLiteral("parent"), Predicate::Operator::equalTo, std::monostate {}) };
    switch (group.kind) {
    case SnippetGroup::Kind::folder:
        conditions.append(ComparisonPredicate(QStringLiteral("folder"), Predicate::Operator::equalTo,
            static_cast<plimsworth::ManagedObject*>(group.folderValue.get())));
        break;
    case SnippetGroup::Kind::tag:
        conditions.append(ComparisonPredicate(QStringLiteral("tags"), Predicate::Operator::contains,
            static_cast<plimsworth::ManagedObject*>(group.tagValue.get())));
        break;
    case SnippetGroup::Kind::all:
        break;
    }
    // One user-perceived character is not worth filtering on.
    if (plimsworth::StringHelpers::characterCount(m_searchText) >= 2) {
        // The alternatives form one nested condition, so a match in the title cannot bypass the
        // group. Searching "qu" in a folder asks for no parent AND that folder AND (title has "qu"
        // OR body has "qu"); "q" leaves out the last part.
        conditions.append(CompoundPredicate::or_({
            Predicate::format(QStringLiteral("title CONTAINS[c] %@"), { m_searchText }),
            Predicate::format(QStringLiteral("detail.text CONTAINS[c] %@"), { m_searchText }),
        }));
    }
    plimsworth::FetchRequest<Snippet> request;
    request.predicate = CompoundPredicate::and_(conditions);
    request.sortDescriptors = { { QStringLiteral("createdAt"), false } };
    request.fetchBatchSize = 100;
    return request;
}

void SnippetGroupViewModel::appear()
{
    selected.set(SnippetSet());
    startFetching();
}

void SnippetGroupViewModel::startFetching()
{
    const auto context = m_database.viewContext();
    if (!context) {
        return;
    }
    // This must come before the request is built, because the predicate compares with the folder
    // or tag object itself.
    if (std::optional<SnippetGroup> current = group.current(m_database)) {
        group = *current;
    }
    // The callbacks hold a guarded pointer, so a result delivered after the model is destroyed is
    // dropped. They are set before either fetch below, ready for its first result.
    QPointer<SnippetGroupViewModel> self(this);
    frcHandler.onUpdate = [self](const QList<ObjectRef<Snippet>>& list) {
        if (self) {
            self->setSnippets(list);
        }
    };
    frcHandler.onChange = [self](const SnippetListChanges& changes) {
        if (self) {
            self->updateSnippets(changes);
        }
    };
    if (frcHandler.frc && frcHandler.frc->managedObjectContext() == context) {
        // The same context read again (a restored backup): the controller stays, and its request
        // is made anew, since the group's folder or tag is another object now.
        refetch();
        return;
    }
    // Reached when there is no controller yet or the view context is a different one, as a
    // controller stays tied to the context it was made for.
    frcHandler.setup(makeFetchRequest(), context);
}

void SnippetGroupViewModel::refetch()
{
    const plimsworth::FetchRequest<Snippet> request = makeFetchRequest();
    if (frcHandler.frc) {
        // Just the predicate and the order are carried over. A changed batch size in
        // makeFetchRequest() would reach a running controller only through setup().
        frcHandler.frc->fetchRequest().predicate = request.predicate;
        frcHandler.frc->fetchRequest().sortDescriptors = request.sortDescriptors;
    }
    frcHandler.fetch();
}

void SnippetGroupViewModel::addSnippet()
{
    const auto context = m_database.loadedViewContext();
    if (!context) {
        return;
    }
    auto snippet = context->insert<Snippet>();
    snippet->setId(QUuid::createUuid());
    snippet->setCreatedAt(QDateTime::currentDateTimeUtc());
    // An unset callback must be tested first, since calling an empty std::function throws.
    snippet->setLanguage(defaultLanguage ? defaultLanguage() : std::nullopt);
    switch (group.kind) {
    case SnippetGroup::Kind::folder:
        snippet->setFolder(group.folderValue);
        // Replaces the default set above even when the folder has no language: with a default of
        // "swift" and such a folder, the snippet ends up with none. Tags and the full list keep
        // the default.
        snippet->setLanguage(group.folderValue ? group.folderValue->language() : std::nullopt);
        break;
    case SnippetGroup::Kind::tag:
        if (group.tagValue) {
            snippet->addTagsObject(group.tagValue);
        }
        break;
    case SnippetGroup::Kind::all:
        break;
    }
    auto detail = context->insert<SnippetDetail>();
    snippet->setDetail(detail);
    detail->setId(QUuid::createUuid());
}

// The copy joins the group on show, not the source's folder or tags; in the list of all snippets
// it gets neither. Its creation date is the current time, so it sorts as a new snippet.
void SnippetGroupViewModel::duplicate(const ObjectRef<Snippet>& source)
{
    const auto context = m_database.viewContext();
    if (!context || !source) {
        return;
    }
    auto copy = context->insert<Snippet>();
    copy->setId(QUuid::createUuid());
    copy->setCreatedAt(QDateTime::currentDateTimeUtc());
    copy->setTitle(source->title());
    copy->setLanguage(source->language());
    auto detail = context->insert<SnippetDetail>();
    copy->setDetail(detail);
    detail->setId(QUuid::createUuid());
    const ObjectRef<SnippetDetail> sourceDetail = source->detail();
    // A source without a detail still gives the copy one, with no text in it.
    detail->setText(sourceDetail ? sourceDetail->text() : std::nullopt);
    switch (group.kind) {
    case SnippetGroup::Kind::folder:
        if (group.folderValue) {
            group.folderValue->addSnippetsObject(copy);
        }
        break;
    case SnippetGroup::Kind::tag:
        if (group.tagValue) {
            group.tagValue->addSnippetsObject(copy);
        }
        break;
    case SnippetGroup::Kind::all:
        break;
    }
}

void SnippetGroupViewModel::deleteSnippet(const ObjectRef<Snippet>& snippet)
{
    const auto context = m_database.viewContext();
    if (!context || !snippet) {
        return;
    }
    // Works on a local copy of the selection. With A, B and C selected, deleting B removes all
    // three, while deleting D removes D and leaves the selection alone.
    const SnippetSet selection = selected.get();
    if (selection.contains(snippet.get())) {
        for (const ObjectRef<Snippet>& member : selection.values()) {
            // A member may already be deleted while still selected; it is passed over.
            if (!member->isDeleted()) {
                context->deleteObject(member.get());
            }
        }
        // Emptied so that the selection does not go on holding deleted snippets.
        selected.set(SnippetSet());
        return;
    }
    context->deleteObject(snippet.get());
}

void SnippetGroupViewModel::moveToFolder(const ObjectRef<Snippet>& snippet, const ObjectRef<Folder>& folder)
{
    if (snippet) {
        snippet->setFolder(folder);
    }
}

void SnippetGroupViewModel::dropEntered()
{
    setDropping(true);
}

void SnippetGroupViewModel::dropExited()
{
    setDropping(false);
}

bool SnippetGroupViewModel::performDrop(const QMimeData& data)
{
    QStringList paths;
    for (const QUrl& url : data.urls()) {
        // URLs that are not local files, such as web links, are left out; if no path remains, no
        // importer is made.
        if (url.isLocalFile()) {
            paths.append(url.toLocalFile());
        }
    }
    if (!paths.isEmpty()) {
        // One importer per drop; it reads the files one after another off the main thread and
        // deletes itself when done.
        auto* importer = new SnippetImporter(m_database);
        // Captures nothing of the model, so the message can still be shown if the list has been
        // closed before the import ends.
        importer->report = [](const QString& message) {
            plimsworth::Toaster::Banner banner;
            banner.title = message;
            banner.image = plimsworth::Image::system("exclamationmark.triangle.fill"_sym);
            banner.color = plimsworth::Color::systemOrange();
            plimsworth::Toaster::shared().show(banner);
        };
        importer->importFiles(paths, group);
    }
    return true;
}

void SnippetGroupViewModel::setSnippets(const QList<ObjectRef<Snippet>>& snippets)
{
    m_snippets = snippets;
    emit snippetsChanged();
}

void SnippetGroupViewModel::updateSnippets(const SnippetListChanges& changes)
{
    // Applied before the signal, so slots find snippets() up to date. The changes describe steps
    // from the current list, so they must arrive in order and once each.
    changes.applyTo(m_snippets);
    emit snippetsUpdated(changes);
}

void SnippetGroupViewModel::setDropping(bool dropping)
{
    // Repeated enter or exit calls emit nothing; the signal marks a real change of state.
    if (dropping == m_isDropping) {
        return;
    }
    m_isDropping = dropping;
    emit isDroppingChanged();
}

} // namespace brindlet
