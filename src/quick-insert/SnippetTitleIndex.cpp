#include "quick-insert/SnippetTitleIndex.h"

#include "foundation/objects/ManagedObjectContext.h"
#include "foundation/objects/Predicate.h"

#include <algorithm>

namespace brindlet {

SnippetTitleIndex::~SnippetTitleIndex()
{
    QObject::disconnect(m_connection);
}

std::optional<QList<plimsworth::ObjectRef<Snippet>>> SnippetTitleIndex::search(
    const std::shared_ptr<plimsworth::ManagedObjectContext>& context, const QString& text, int limit)
{
    if (!context || context->persistentStore() == nullptr) {
        return std::nullopt;
    }
    // Changes of this turn are not reported yet: have them reported now, so that the search sees
    // them as a fetch would.
    context->processPendingChanges();
    if (m_stale || context.get() != m_indexed || context->persistentStore() != m_store) {
        if (!rebuild(*context)) {
            return std::nullopt;
        }
    } else {
        applyChanges(*context);
    }

    const QString needle = plimsworth::caseFolded(text);
    QList<plimsworth::ObjectRef<Snippet>> found;
    for (const Entry& entry : m_entries) {
        if (limit > 0 && found.size() >= limit) {
            break;
        }
        if (!text.isEmpty()
            && (entry.length < 0
                || !plimsworth::containsFolded(QStringView(m_titles.data() + entry.offset, entry.length), needle))) {
            continue;
        }
        found.append(context->ref(entry.snippet));
    }
    return found;
}

bool SnippetTitleIndex::rebuild(plimsworth::ManagedObjectContext& context)
{
    QObject::disconnect(m_connection);
    m_entries.clear();
    m_titles.clear();
    m_keys.clear();
    m_changed.clear();
    m_unusedTitleUnits = 0;
    m_indexed = nullptr;
    m_stale = true;
    std::vector<plimsworth::ManagedObject*> all;
    if (!context.fetchObjects(Snippet::fetchRequest(), all)) {
        return false;
    }
    m_entries.reserve(all.size());
    m_keys.reserve(all.size());
    for (plimsworth::ManagedObject* object : all) {
        add(static_cast<Snippet*>(object));
    }
    std::sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    compactTitles(); // the titles in the order a search reads them
    m_indexed = &context;
    m_store = context.persistentStore();
    m_stale = false;
    m_connection = QObject::connect(&context, &plimsworth::ManagedObjectContext::objectsDidChange,
        [this](const plimsworth::ObjectChanges& changes) { note(changes); });
    return true;
}

void SnippetTitleIndex::note(const plimsworth::ObjectChanges& changes)
{
    if (m_stale || m_indexed == nullptr) {
        return;
    }
    if (changes.everything) {
        m_stale = true;
        return;
    }
    const plimsworth::EntityDescription* snippet = m_indexed->model().entity(Snippet::entityName);
    if (snippet == nullptr || !changes.touches(*snippet)) {
        return;
    }
    for (plimsworth::ManagedObject* object : changes.objects) {
        if (object->entity().index == snippet->index) {
            m_changed.insert(static_cast<Snippet*>(object));
        }
    }
}

// Files the snippet at the end; the caller puts the entries in order.
void SnippetTitleIndex::add(Snippet* snippet)
{
    Entry entry;
    entry.snippet = snippet;
    const std::optional<QDateTime> createdAt = snippet->createdAt();
    entry.key.dated = createdAt.has_value();
    entry.key.msecs = createdAt ? createdAt->toMSecsSinceEpoch() : 0;
    entry.key.storeId = snippet->storeId();
    if (const std::optional<QString> title = snippet->title()) {
        entry.offset = static_cast<qsizetype>(m_titles.size());
        entry.length = title->size();
        m_titles.insert(m_titles.end(), title->utf16(), title->utf16() + title->size());
    }
    m_keys[snippet] = entry.key;
    m_entries.push_back(entry);
}

void SnippetTitleIndex::applyChanges(plimsworth::ManagedObjectContext& context)
{
    if (m_changed.empty()) {
        return;
    }
    const auto byKey = [](const Entry& a, const Entry& b) { return a.key < b.key; };
    // Out with the entries of every changed snippet...
    for (Snippet* snippet : m_changed) {
        const auto filed = m_keys.find(snippet);
        if (filed == m_keys.end()) {
            continue;
        }
        Entry probe;
        probe.key = filed->second;
        const auto at = std::lower_bound(m_entries.begin(), m_entries.end(), probe, byKey);
        if (at != m_entries.end() && at->snippet == snippet) {
            m_unusedTitleUnits += std::max<qsizetype>(at->length, 0);
            m_entries.erase(at);
        }
        m_keys.erase(filed);
    }
    // ...and back in, where they now belong, for those still in the context.
    const std::size_t kept = m_entries.size();
    for (Snippet* snippet : m_changed) {
        if (!snippet->isDeleted() && snippet->isRegistered() && snippet->managedObjectContext() == &context) {
            add(snippet);
        }
    }
    m_changed.clear();
    std::sort(m_entries.begin() + static_cast<std::ptrdiff_t>(kept), m_entries.end(), byKey);
    std::inplace_merge(
        m_entries.begin(), m_entries.begin() + static_cast<std::ptrdiff_t>(kept), m_entries.end(), byKey);
    if (m_unusedTitleUnits > static_cast<qsizetype>(m_titles.size()) / 2) {
        compactTitles();
    }
}

void SnippetTitleIndex::compactTitles()
{
    std::vector<char16_t> titles;
    titles.reserve(m_titles.size() - static_cast<std::size_t>(m_unusedTitleUnits));
    for (Entry& entry : m_entries) {
        if (entry.length >= 0) {
            const auto from = m_titles.begin() + static_cast<std::ptrdiff_t>(entry.offset);
            entry.offset = static_cast<qsizetype>(titles.size());
            titles.insert(titles.end(), from, from + entry.length);
        }
    }
    m_titles = std::move(titles);
    m_unusedTitleUnits = 0;
}

} // namespace brindlet
