#include "quick-insert/QuickInsertService.h"

#include "foundation/FutureHelpers.h"
#include "foundation/objects/ManagedObjectContext.h"
#include "store/Database.h"
#include "store/SnippetDetail.h"
#include "ui-kit/desktop/CopyService.h"

#include <QPointer>
#include <QRunnable>
#include <QThreadPool>

#include <cstdio>

namespace brindlet {

namespace {
constexpr int searchLimit = 50;

QString detailText(const plimsworth::ObjectRef<Snippet>& snippet)
{
    if (!snippet)
        return QString();
    const auto detail = snippet->detail();
    return detail ? detail->text().value_or(QString()) : QString();
}

// The text a date mark starts with: `now` in the mark's pattern, formatted once per pattern, since
// each formatting opens a formatter and a snippet's thousands of date marks mostly share one.
class NowInPatterns {
public:
    explicit NowInPatterns(const QDateTime& now)
        : m_now(now)
    {
    }
    QString text(const Placeholder::Match& match)
    {
        const QString pattern = Placeholder::dateFormat(match).value_or(QString()); // null: the default
        auto found = m_texts.constFind(pattern);
        if (found == m_texts.constEnd())
            found = m_texts.insert(pattern, Placeholder::formatDate(m_now, match));
        return *found;
    }

private:
    QDateTime m_now;
    QHash<QString, QString> m_texts;
};
} // namespace

const QList<QuickInsertService::DetailTab>& QuickInsertService::allDetailTabs()
{
    static const QList<DetailTab> tabs { DetailTab::snippet, DetailTab::placeholder };
    return tabs;
}

QuickInsertService::QuickInsertService(QObject* parent)
    : QObject(parent)
{
    writePasteboard = [](const QString& text) { plimsworth::CopyService::shared().copy(text); };
    runInBackground
        = [](std::function<void()> work) { QThreadPool::globalInstance()->start(QRunnable::create(std::move(work))); };
    Database::shared().observeObjectReplacements(this, [this] { lookUpObjects(); });
    // The titles are filed while the library is read, off the main thread: the first search finds
    // them ready.
    Database::shared().addLoadingStep(this,
        [service = QPointer<QuickInsertService>(this)](const plimsworth::PersistentContainer::LoadedObjects& loaded) {
            return [service, contents = SnippetTitleIndex::prepare(loaded)](plimsworth::ManagedObjectContext& context) {
                if (service) {
                    service->m_titleIndex.adopt(context, contents);
                }
            };
        });
}

void QuickInsertService::lookUpObjects()
{
    if (m_snippets.isEmpty()) {
        // Nothing was listed (the panel may have opened while the library was still being read):
        // the search runs again on the library now in place.
        search();
    } else {
        QList<plimsworth::ObjectRef<Snippet>> found;
        for (const plimsworth::ObjectRef<Snippet>& snippet : std::as_const(m_snippets)) {
            if (auto current = Database::shared().current(snippet)) {
                found.append(current);
            }
        }
        if (found != m_snippets) {
            m_snippets = found;
            emit snippetsChanged();
        }
    }
    setSelected(Database::shared().current(m_selected)); // nothing when gone: back to the list
}

QuickInsertService& QuickInsertService::shared()
{
    static QuickInsertService* service = new QuickInsertService; // lives until the process ends
    return *service;
}

void QuickInsertService::setSearchText(const QString& text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    emit searchTextChanged();
}

void QuickInsertService::setSelected(const plimsworth::ObjectRef<Snippet>& snippet)
{
    if (snippet == m_selected)
        return;
    m_selected = snippet;
    if (!snippet) {
        // The sheet is dismissed: the next pick starts afresh.
        m_placeholderSnippet = nullptr;
        watchPlaceholderSnippet();
    }
    emit selectedChanged();
}

void QuickInsertService::setPlaceholderInfo(PlaceholderInfo info)
{
    m_placeholderInfo = std::move(info);
    emit placeholderInfoChanged();
}

void QuickInsertService::setDetailTab(DetailTab tab)
{
    m_detailTabChosen = true;
    showDetailTab(tab);
}

void QuickInsertService::showDetailTab(DetailTab tab)
{
    if (tab == m_detailTab)
        return;
    m_detailTab = tab;
    emit detailTabChanged();
}

void QuickInsertService::search()
{
    const std::shared_ptr<plimsworth::ManagedObjectContext> context = Database::shared().viewContext();
    if (!context)
        return;
    // The text typed is only compared with the titles, never part of a query.
    m_snippets
        = m_titleIndex.search(context, m_searchText, searchLimit).value_or(QList<plimsworth::ObjectRef<Snippet>> {});
    emit snippetsChanged();
}

void QuickInsertService::loadPlaceholders(const plimsworth::ObjectRef<Snippet>& snippet, const QDateTime& now)
{
    filler.texts.clear();
    filler.dates.clear();
    m_placeholderSnippet = snippet;
    watchPlaceholderSnippet();
    const QString text = detailText(snippet);
    PlaceholderInfo info;
    info.matches = Placeholder::matches(text);
    info.attr = Placeholder::highlight(text, info.matches);
    NowInPatterns dates(now);
    for (const Placeholder::Match& match : info.matches) {
        if (match.detail.tag == Placeholder::Tag::date)
            filler.setText(dates.text(match), match);
    }
    if (!m_detailTabChosen)
        showDetailTab(info.matches.isEmpty() ? DetailTab::snippet : DetailTab::placeholder);
    setPlaceholderInfo(std::move(info));
}

void QuickInsertService::presentPlaceholders(const plimsworth::ObjectRef<Snippet>& snippet, const QDateTime& now)
{
    const bool shownAlready = snippet && m_placeholderSnippet
        && (snippet == m_placeholderSnippet || (snippet->id() && snippet->id() == m_placeholderSnippet->id()));
    if (!shownAlready) {
        loadPlaceholders(snippet, now);
        return;
    }
    if (snippet != m_placeholderSnippet) {
        m_placeholderSnippet = snippet;
        watchPlaceholderSnippet();
    }
    refreshPlaceholders(now);
}

bool QuickInsertService::refreshPlaceholders(const QDateTime& now)
{
    const QString text = detailText(m_placeholderSnippet);
    if (text == m_placeholderInfo.attr.text)
        return false;
    // A mark is the same mark when its text and its rank among the marks of that text are.
    using Key = std::pair<QString, int>;
    const auto keyed = [](const QList<Placeholder::Match>& matches) {
        QList<Key> keys;
        QHash<QString, int> seen;
        for (const Placeholder::Match& match : matches)
            keys.append(Key { match.string, seen[match.string]++ });
        return keys;
    };
    const QList<Placeholder::Match>& before = m_placeholderInfo.matches;
    const QList<Key> beforeKeys = keyed(before);
    QHash<Key, Placeholder::Match> previous;
    for (qsizetype i = 0; i < before.size(); ++i)
        previous.insert(beforeKeys[i], before[i]);

    PlaceholderInfo info;
    info.matches = Placeholder::matches(text);
    info.attr = Placeholder::highlight(text, info.matches);
    const QList<Key> keys = keyed(info.matches);
    Filler kept;
    NowInPatterns dates(now);
    for (qsizetype i = 0; i < info.matches.size(); ++i) {
        const Placeholder::Match& match = info.matches[i];
        const auto old = previous.constFind(keys[i]);
        if (old != previous.constEnd() && filler.texts.contains(*old)) {
            kept.texts.insert(match, filler.texts.value(*old));
            if (const std::optional<QDateTime> date = filler.date(*old))
                kept.dates.insert(match, *date);
        } else if (match.detail.tag == Placeholder::Tag::date) {
            kept.setText(dates.text(match), match);
        }
    }
    filler.texts = std::move(kept.texts);
    filler.dates = std::move(kept.dates);
    setPlaceholderInfo(std::move(info));
    return true;
}

void QuickInsertService::watchPlaceholderSnippet()
{
    disconnect(m_placeholderChanges);
    m_placeholderChanges = {};
    plimsworth::ManagedObjectContext* context
        = m_placeholderSnippet ? m_placeholderSnippet->managedObjectContext() : nullptr;
    if (!context)
        return;
    // Only a shown panel follows edits at once; a hidden one catches up when it is shown again
    // or copies, so typing in a large snippet elsewhere costs nothing here.
    m_placeholderChanges = connect(context, &plimsworth::ManagedObjectContext::objectsDidChange, this, [this] {
        if (m_panelShown)
            refreshPlaceholders();
    });
}

QuickInsertService::CopySnapshot QuickInsertService::snapshot(const plimsworth::ObjectRef<Snippet>& snippet) const
{
    return CopySnapshot { detailText(snippet), m_placeholderInfo.matches, filler.texts };
}

QString QuickInsertService::fill(const CopySnapshot& snapshot)
{
    return Placeholder::fill(snapshot.text, snapshot.matches, snapshot.texts);
}

void QuickInsertService::copy(const plimsworth::ObjectRef<Snippet>& snippet)
{
    // The snippet may have been edited since its marks were found (a panel hidden and shown
    // again keeps its sheet): the marks are found again first, keeping what was typed.
    if (snippet && snippet == m_placeholderSnippet)
        refreshPlaceholders();
    // Everything the worker reads is copied here, on the main thread; it shares nothing with it.
    plimsworth::runThenOnLaterTurn(
        runInBackground, this,
        [taken = snapshot(snippet)]() -> std::optional<QString> {
            try {
                return fill(taken);
            } catch (const std::exception& failure) {
                // Reported, never thrown out of the worker (that would end the application).
                std::fprintf(stderr, "Quick insert copy failed: %s\n", failure.what());
                return std::nullopt;
            }
        },
        [this](const std::optional<QString>& text) {
            if (text) {
                writePasteboard(*text);
                emit copied();
            }
        });
}

} // namespace brindlet
