#include "quick-insert/SnippetTitleIndex.h"

#include "foundation/objects/ManagedObjectContext.h"
#include "foundation/objects/Predicate.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace brindlet {

namespace {

// The pairs of adjacent units in a (folded) text, hashed to one bit each: a title can hold a text
// only if it has every pair of it, so most titles are passed over by one test of these bits.
quint64 pairsIn(QStringView text)
{
    quint64 bits = 0;
    for (qsizetype i = 1; i < text.size(); ++i) {
        const quint32 pair = (quint32(text[i - 1].unicode()) << 16) | text[i].unicode();
        bits |= quint64(1) << ((pair * 0x9E3779B1U) >> 26);
    }
    return bits;
}

} // namespace

// The entries and titles of an index, apart from the context it follows.
struct SnippetTitleIndex::Contents {
    std::vector<Entry> entries; // sorted by key
    std::vector<char16_t> titles; // case folded, one after another in the order of the entries
    std::vector<quint64> pairs; // by entry: the pairs of units in its title (pairsIn())

    // Files the snippet at the end; sort() puts it in its place.
    void add(Snippet* snippet)
    {
        Entry entry;
        entry.snippet = snippet;
        const std::optional<QDateTime> createdAt = snippet->createdAt();
        entry.key.dated = createdAt.has_value();
        entry.key.msecs = createdAt ? createdAt->toMSecsSinceEpoch() : 0;
        entry.key.storeId = snippet->storeId();
        entry.offset = static_cast<qsizetype>(titles.size());
        if (const std::optional<QString> title = snippet->title()) {
            entry.length = title->size();
            titles.resize(titles.size() + static_cast<std::size_t>(title->size()));
            plimsworth::caseFoldInto(*title, titles.data() + entry.offset);
        }
        entries.push_back(entry);
    }

    // Appends an entry of another index, with its title and (when not given) its pairs.
    void append(const Entry& entry, const std::vector<char16_t>& from, std::optional<quint64> titlePairs = {})
    {
        Entry moved = entry;
        moved.offset = static_cast<qsizetype>(titles.size());
        if (entry.length > 0) {
            const auto start = from.begin() + static_cast<std::ptrdiff_t>(entry.offset);
            titles.insert(titles.end(), start, start + entry.length);
        }
        entries.push_back(moved);
        pairs.push_back(titlePairs ? *titlePairs : pairsIn(title(moved)));
    }

    QStringView title(const Entry& entry) const
    {
        return QStringView(titles.data() + entry.offset, std::max<qsizetype>(entry.length, 0));
    }

    // Puts the entries in the order of their keys, and their titles with them.
    void sort()
    {
        std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
        Contents sorted;
        sorted.entries.reserve(entries.size());
        sorted.titles.reserve(titles.size());
        sorted.pairs.reserve(entries.size());
        for (const Entry& entry : entries) {
            sorted.append(entry, titles);
        }
        *this = std::move(sorted);
    }
};

SnippetTitleIndex::SnippetTitleIndex()
    : m_contents(std::make_unique<Contents>())
{
}

SnippetTitleIndex::~SnippetTitleIndex()
{
    QObject::disconnect(m_connection);
}

std::shared_ptr<SnippetTitleIndex::Contents> SnippetTitleIndex::prepare(
    const std::vector<std::vector<std::unique_ptr<plimsworth::ManagedObject>>>& loaded)
{
    auto contents = std::make_shared<Contents>();
    for (const auto& objects : loaded) {
        if (objects.empty() || objects.front()->entity().name != Snippet::entityName) {
            continue;
        }
        contents->entries.reserve(objects.size());
        for (const auto& object : objects) {
            contents->add(static_cast<Snippet*>(object.get()));
        }
    }
    contents->sort();
    return contents;
}

void SnippetTitleIndex::adopt(plimsworth::ManagedObjectContext& context, std::shared_ptr<Contents> contents)
{
    if (!contents) {
        return;
    }
    m_contents = std::make_unique<Contents>(std::move(*contents));
    follow(context);
}

bool SnippetTitleIndex::isBuilt(const plimsworth::ManagedObjectContext& context) const
{
    // By the context itself, not its address: a context made after the indexed one is gone may
    // sit where it was, and the entries point into the objects of the old one.
    return !m_stale && !m_indexed.expired() && m_indexed.lock().get() == &context
        && context.persistentStore() == m_store;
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
    if (!isBuilt(*context)) {
        if (!rebuild(*context)) {
            return std::nullopt;
        }
    } else {
        applyChanges(*context);
    }

    QList<plimsworth::ObjectRef<Snippet>> found;
    const auto full = [&] { return limit > 0 && found.size() >= limit; };
    if (text.isEmpty()) {
        for (const Entry& entry : m_contents->entries) {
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
        for (const Entry& entry : m_contents->entries) {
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
    const std::vector<Entry>& entries = m_contents->entries;
    // Outside the BMP the fetch folds a character only where it starts: the title decides.
    const auto holds = [&](const Entry& entry) {
        return !surrogates || plimsworth::containsFolded(entry.snippet->title().value_or(QString()), needle);
    };
    if (needle.size() > 1) {
        // The titles that have every pair of units of the text, looked into in order.
        const quint64 wanted = pairsIn(needle);
        const quint64* pairs = m_contents->pairs.data();
        const std::size_t count = entries.size();
        for (std::size_t i = 0; i < count; ++i) {
            if ((pairs[i] & wanted) != wanted || find(m_contents->title(entries[i]), needle, 0) < 0
                || !holds(entries[i])) {
                continue;
            }
            found.append(context->ref(entries[i].snippet));
            if (full()) {
                break;
            }
        }
        return found;
    }
    // One unit (never half a pair here): one pass over the folded titles, which lie one after
    // another in the order of the entries.
    const QStringView titles(m_contents->titles.data(), static_cast<qsizetype>(m_contents->titles.size()));
    auto entry = entries.begin();
    qsizetype from = 0;
    while (!full() && from < titles.size()) {
        const qsizetype at = titles.sliced(from).indexOf(needle.front());
        if (at < 0) {
            break;
        }
        // The entry whose title holds it: the last one that starts at or before it.
        entry = std::prev(std::upper_bound(entry, entries.end(), from + at,
            [](qsizetype hit, const Entry& candidate) { return hit < candidate.offset; }));
        found.append(context->ref(entry->snippet));
        from = entry->offset + entry->length;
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
    m_indexed.reset();
    m_stale = true;
    m_changed.clear();
    std::vector<plimsworth::ManagedObject*> all;
    if (!context.fetchObjects(Snippet::fetchRequest(), all)) {
        return false;
    }
    auto contents = std::make_unique<Contents>();
    contents->entries.reserve(all.size());
    for (plimsworth::ManagedObject* object : all) {
        contents->add(static_cast<Snippet*>(object));
    }
    contents->sort();
    m_contents = std::move(contents);
    follow(context);
    return true;
}

void SnippetTitleIndex::follow(plimsworth::ManagedObjectContext& context)
{
    QObject::disconnect(m_connection);
    m_changed.clear();
    m_indexed = context.weak_from_this();
    m_store = context.persistentStore();
    m_stale = false;
    m_connection = QObject::connect(&context, &plimsworth::ManagedObjectContext::objectsDidChange,
        [this](const plimsworth::ObjectChanges& changes) { note(changes); });
}

void SnippetTitleIndex::note(const plimsworth::ObjectChanges& changes)
{
    const std::shared_ptr<plimsworth::ManagedObjectContext> indexed = m_indexed.lock();
    if (m_stale || !indexed) {
        return;
    }
    if (changes.everything) {
        m_stale = true;
        return;
    }
    const plimsworth::EntityDescription* snippet = indexed->model().entity(Snippet::entityName);
    if (snippet == nullptr || !changes.touches(*snippet)) {
        return;
    }
    for (plimsworth::ManagedObject* object : changes.objects) {
        if (object->entity().index == snippet->index) {
            m_changed.insert(static_cast<Snippet*>(object));
        }
    }
}

void SnippetTitleIndex::applyChanges(plimsworth::ManagedObjectContext& context)
{
    if (m_changed.empty()) {
        return;
    }
    // The changed snippets still in the context, filed afresh...
    std::vector<Snippet*> changed(m_changed.begin(), m_changed.end());
    m_changed.clear();
    std::sort(changed.begin(), changed.end());
    Contents fresh;
    for (Snippet* snippet : changed) {
        if (!snippet->isDeleted() && snippet->isRegistered() && snippet->managedObjectContext() == &context) {
            fresh.add(snippet);
        }
    }
    fresh.sort();
    // ...merged in one pass with the entries of the others, titles in order.
    const Contents& old = *m_contents;
    auto merged = std::make_unique<Contents>();
    merged->entries.reserve(old.entries.size() + fresh.entries.size());
    merged->titles.reserve(old.titles.size() + fresh.titles.size());
    merged->pairs.reserve(merged->entries.capacity());
    std::size_t next = 0;
    for (std::size_t i = 0; i < old.entries.size(); ++i) {
        const Entry& entry = old.entries[i];
        if (std::binary_search(changed.begin(), changed.end(), entry.snippet)) {
            continue;
        }
        for (; next < fresh.entries.size() && fresh.entries[next].key < entry.key; ++next) {
            merged->append(fresh.entries[next], fresh.titles, fresh.pairs[next]);
        }
        merged->append(entry, old.titles, old.pairs[i]);
    }
    for (; next < fresh.entries.size(); ++next) {
        merged->append(fresh.entries[next], fresh.titles, fresh.pairs[next]);
    }
    m_contents = std::move(merged);
}

} // namespace brindlet
