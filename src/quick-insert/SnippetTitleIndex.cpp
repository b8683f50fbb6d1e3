#include "quick-insert/SnippetTitleIndex.h"

#include "foundation/objects/ManagedObjectContext.h"
#include "foundation/objects/Predicate.h"

#include <algorithm>
#include <cstring>
#include <iterator>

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

    QList<plimsworth::ObjectRef<Snippet>> found;
    const auto full = [&] { return limit > 0 && found.size() >= limit; };
    if (text.isEmpty()) {
        for (const Entry& entry : m_entries) {
            if (full()) {
                break;
            }
            found.append(context->ref(entry.snippet));
        }
        return found;
    }
    const QString needle = plimsworth::caseFolded(text);
    bool surrogates = false;
    if (!isWellFormed(needle, &surrogates)) {
        // Half a surrogate pair matches as the fetch compares it, title by title.
        for (const Entry& entry : m_entries) {
            if (full()) {
                break;
            }
            const std::optional<QString> title = entry.snippet->title();
            if (title && plimsworth::containsFolded(*title, needle)) {
                found.append(context->ref(entry.snippet));
            }
        }
        return found;
    }
    // One pass over the folded titles, which lie one after another in the order of the entries.
    const QStringView titles(m_titles.data(), static_cast<qsizetype>(m_titles.size()));
    auto entry = m_entries.begin();
    qsizetype from = 0;
    while (!full()) {
        const qsizetype hit = find(titles, needle, from);
        if (hit < 0) {
            break;
        }
        // The entry whose title holds the hit: the last one that starts at or before it.
        entry = std::prev(std::upper_bound(
            entry, m_entries.end(), hit, [](qsizetype at, const Entry& candidate) { return at < candidate.offset; }));
        const qsizetype end = entry->offset + std::max<qsizetype>(entry->length, 0);
        if (hit + needle.size() > end) {
            from = hit + 1; // runs on into the next title
            continue;
        }
        // Outside the BMP the fetch folds a character only where it starts: the title decides.
        if (!surrogates || plimsworth::containsFolded(entry->snippet->title().value_or(QString()), needle)) {
            found.append(context->ref(entry->snippet));
        }
        from = end;
    }
    return found;
}

bool SnippetTitleIndex::isWellFormed(QStringView text, bool* surrogates)
{
    *surrogates = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!text[i].isSurrogate()) {
            continue;
        }
        *surrogates = true;
        if (!text[i].isHighSurrogate() || i + 1 >= text.size() || !text[i + 1].isLowSurrogate()) {
            return false;
        }
        ++i;
    }
    return true;
}

qsizetype SnippetTitleIndex::find(QStringView titles, QStringView needle, qsizetype from)
{
    // The first unit is looked for with the vectorised character search, the rest compared.
    const qsizetype last = titles.size() - needle.size();
    const auto rest = static_cast<std::size_t>(needle.size() - 1) * sizeof(char16_t);
    while (from <= last) {
        const qsizetype at = titles.sliced(from, last - from + 1).indexOf(needle.front());
        if (at < 0) {
            return -1;
        }
        const qsizetype start = from + at;
        if (std::memcmp(titles.data() + start + 1, needle.data() + 1, rest) == 0) {
            return start;
        }
        from = start + 1;
    }
    return -1;
}

bool SnippetTitleIndex::rebuild(plimsworth::ManagedObjectContext& context)
{
    QObject::disconnect(m_connection);
    m_entries.clear();
    m_titles.clear();
    m_keys.clear();
    m_changed.clear();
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

// Files the snippet at the end; the caller puts the entries (and their titles) in order.
void SnippetTitleIndex::add(Snippet* snippet)
{
    Entry entry;
    entry.snippet = snippet;
    const std::optional<QDateTime> createdAt = snippet->createdAt();
    entry.key.dated = createdAt.has_value();
    entry.key.msecs = createdAt ? createdAt->toMSecsSinceEpoch() : 0;
    entry.key.storeId = snippet->storeId();
    entry.offset = static_cast<qsizetype>(m_titles.size());
    if (const std::optional<QString> title = snippet->title()) {
        entry.length = title->size();
        m_titles.resize(m_titles.size() + static_cast<std::size_t>(title->size()));
        plimsworth::caseFoldInto(*title, m_titles.data() + entry.offset);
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
    compactTitles();
}

void SnippetTitleIndex::compactTitles()
{
    std::vector<char16_t> titles;
    titles.reserve(m_titles.size());
    for (Entry& entry : m_entries) {
        const auto from = m_titles.begin() + static_cast<std::ptrdiff_t>(entry.offset);
        entry.offset = static_cast<qsizetype>(titles.size());
        if (entry.length > 0) {
            titles.insert(titles.end(), from, from + entry.length);
        }
    }
    m_titles = std::move(titles);
}

} // namespace brindlet
