/*
 * Holds the fragment list and the selected tab of one snippet and edits them along with the
 * store's objects. The operations read the public `snippet` when called; setting it refreshes
 * nothing, so reload() has to follow for the list to match. List changes pass through
 * setFragments(), which emits on every call, while setSelected() emits only when the object
 * differs.
 */
#include "library/SnippetViewModel.h"

#include "store/Database.h"
#include "store/SnippetDetail.h"

#include <algorithm>

namespace brindlet {

SnippetViewModel::SnippetViewModel(Database& database, QObject* parent)
    : QObject(parent)
    , m_database(database)
{
}

SnippetViewModel::SnippetViewModel(QObject* parent)
    : SnippetViewModel(Database::shared(), parent)
{
}

void SnippetViewModel::setSelected(const ObjectRef<Snippet>& selected)
{
    if (selected.get() == m_selected.get()) {
        return;
    }
    m_selected = selected;
    emit selectedChanged();
}

void SnippetViewModel::reload()
{
    if (!snippet) {
        return;
    }
    QList<ObjectRef<Snippet>> list = snippet->fragments();
    // The sort is stable, so fragments that compare equal keep the order fragments() gave them.
    std::stable_sort(list.begin(), list.end(),
        [](const ObjectRef<Snippet>& a, const ObjectRef<Snippet>& b) { return Snippet::titleDescending(*a, *b); });
    setFragments(std::move(list));
}

void SnippetViewModel::addFragment()
{
    const auto context = m_database.viewContext();
    if (!context || !snippet) {
        return;
    }
    auto fragment = context->insert<Snippet>();
    fragment->setId(QUuid::createUuid());
    fragment->setCreatedAt(QDateTime::currentDateTimeUtc());
    fragment->setTitle(QStringLiteral("Untitled"));
    fragment->setLanguage(snippet->language());
    // The detail and the link to the parent are in place before setFragments() emits, so listeners
    // find the fragment complete.
    auto detail = context->insert<SnippetDetail>();
    fragment->setDetail(detail);
    detail->setId(QUuid::createUuid());
    snippet->addFragmentsObject(fragment);
    QList<ObjectRef<Snippet>> list = m_fragments;
    list.append(fragment);
    setFragments(std::move(list));
}

void SnippetViewModel::deleteFragment(const ObjectRef<Snippet>& fragment)
{
    // Without a store the fragment could not be deleted: leave everything as it is.
    const auto context = m_database.viewContext();
    if (!context || !fragment) {
        return;
    }
    // The shorter list is announced before the object is deleted, so the list that listeners read
    // no longer holds it.
    QList<ObjectRef<Snippet>> list = m_fragments;
    list.removeIf([&](const ObjectRef<Snippet>& item) { return item.get() == fragment.get(); });
    setFragments(std::move(list));
    if (snippet) {
        snippet->removeFragmentsObject(fragment);
    }
    context->deleteObject(fragment.get());
    if (m_selected.get() == fragment.get()) {
        setSelected(snippet);
    }
}

void SnippetViewModel::setFragments(QList<ObjectRef<Snippet>> fragments)
{
    m_fragments = std::move(fragments);
    emit fragmentsChanged();
}

} // namespace brindlet
