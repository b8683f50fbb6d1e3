#pragma once

#include "editing/Placeholder.h"
#include "foundation/objects/ManagedObject.h"
#include "quick-insert/SnippetTitleIndex.h"
#include "store/Snippet.h"

#include <QDateTime>
#include <QHash>
#include <QObject>

#include <functional>
#include <optional>

namespace brindlet {

// The one model behind the quick-insert panel: the search, the picked snippet, its placeholders
// and the values typed for them, and the copy of the filled text to the clipboard. It knows no
// widget: the panel tells it whether it is shown and reacts to copied() (the "Copied" toast, then
// it hides).
//
//   QuickInsertService& service = QuickInsertService::shared();
//   service.setSearchText("curl");  service.search();       // main thread
//   service.setSelected(service.snippets().first());
//   service.loadPlaceholders(service.selected());           // when the detail sheet appears
//   service.filler.setText("value", service.placeholderInfo().matches.first());
//   service.copy(service.selected());                       // fills off the main thread
class QuickInsertService : public QObject {
    Q_OBJECT
public:
    enum class DetailTab { snippet, placeholder };
    static const QList<DetailTab>& allDetailTabs();

    struct PlaceholderInfo {
        QList<Placeholder::Match> matches;
        Placeholder::HighlightedText attr;
    };

    // The texts typed for the marks of the picked snippet, one per match. An empty text counts
    // as no value.
    class Filler {
    public:
        QHash<Placeholder::Match, QString> texts;
        // The moment picked for a date mark (its text form is in `texts`).
        QHash<Placeholder::Match, QDateTime> dates;
        QString text(const Placeholder::Match& match) const { return texts.value(match); }
        void setText(const QString& text, const Placeholder::Match& match) { texts.insert(match, text); }
        std::optional<QDateTime> date(const Placeholder::Match& match) const
        {
            const auto it = dates.constFind(match);
            return it == dates.constEnd() ? std::nullopt : std::optional<QDateTime>(*it);
        }
        // Picks `date` for a date mark: keeps it and stores its text in the mark's pattern.
        void setDate(const QDateTime& date, const Placeholder::Match& match)
        {
            dates.insert(match, date);
            setText(Placeholder::formatDate(date, match), match);
        }
    };

    // What a copy works on: the snippet's text, its matches and the typed texts as they stood
    // when "Copy" was pressed.
    struct CopySnapshot {
        QString text;
        QList<Placeholder::Match> matches;
        QHash<Placeholder::Match, QString> texts;
    };

    explicit QuickInsertService(QObject* parent = nullptr);
    static QuickInsertService& shared();

    const QString& searchText() const { return m_searchText; }
    void setSearchText(const QString& text);
    const QList<plimsworth::ObjectRef<Snippet>>& snippets() const { return m_snippets; }
    const plimsworth::ObjectRef<Snippet>& selected() const { return m_selected; }
    void setSelected(const plimsworth::ObjectRef<Snippet>& snippet);
    const PlaceholderInfo& placeholderInfo() const { return m_placeholderInfo; }
    void setPlaceholderInfo(PlaceholderInfo info);
    DetailTab detailTab() const { return m_detailTab; }
    // The user's choice of a tab: the sheet opens on it from then on. Until a tab is chosen, a
    // snippet with marks opens on "Placeholder", with the first field ready for typing, and one
    // without on "Snippet".
    void setDetailTab(DetailTab tab);

    Filler filler;

    // Whether the panel is shown; the panel keeps it up to date.
    bool isPanelShown() const { return m_panelShown; }
    void setPanelShown(bool shown) { m_panelShown = shown; }

    // Fetches up to 50 snippets (fragments included), newest first, whose title contains the
    // search text ignoring case; all snippets without a search text. Without a store it does
    // nothing; a failed fetch publishes no snippets.
    void search();

    // Set up when the detail sheet appears: empties the typed texts, finds the marks of the
    // snippet's text and highlights them. Date marks start with `now` written in their pattern.
    void loadPlaceholders(
        const plimsworth::ObjectRef<Snippet>& snippet, const QDateTime& now = QDateTime::currentDateTime());
    // What the sheet does when it shows `snippet`: loadPlaceholders() for a snippet picked anew;
    // for the snippet it already shows (the same id, perhaps a new object for it after the store
    // was set up again) only refreshPlaceholders(), so nothing typed is lost.
    void presentPlaceholders(
        const plimsworth::ObjectRef<Snippet>& snippet, const QDateTime& now = QDateTime::currentDateTime());
    // When the text of the snippet whose placeholders are loaded is no longer the text they were
    // found in, finds its marks again. A value typed (or a date picked) for a mark that is still
    // there (the same mark text, the same occurrence of it) is kept; new date marks start with
    // `now`. Emits placeholderInfoChanged() and answers true only when something changed. While
    // the panel is shown this also happens whenever the stored snippets change; a copy does it
    // before it takes its snapshot.
    bool refreshPlaceholders(const QDateTime& now = QDateTime::currentDateTime());
    // The snippet whose placeholders are loaded; none once the sheet was dismissed.
    const plimsworth::ObjectRef<Snippet>& placeholderSnippet() const { return m_placeholderSnippet; }

    // Takes a snapshot of the state now, fills it on a worker thread, then on the main thread
    // writes the clipboard and emits copied().
    void copy(const plimsworth::ObjectRef<Snippet>& snippet);
    CopySnapshot snapshot(const plimsworth::ObjectRef<Snippet>& snippet) const;
    // The filled text of a snapshot (by position; see Placeholder::fill).
    static QString fill(const CopySnapshot& snapshot);
    // The text of the snippet with the current matches and texts filled in.
    QString fill(const plimsworth::ObjectRef<Snippet>& snippet) const { return fill(snapshot(snippet)); }
    // After a new store container or a restored backup (called on either notification): the
    // listed and picked snippets are looked up again by id; gone ones are let go.
    void lookUpObjects();

    // Where the filled text goes (main thread): CopyService, the clipboard as plain text, by default.
    std::function<void(const QString&)> writePasteboard;
    // Where the fill runs: the global thread pool by default.
    std::function<void(std::function<void()>)> runInBackground;

signals:
    void searchTextChanged();
    void snippetsChanged();
    void selectedChanged();
    void placeholderInfoChanged();
    void detailTabChanged();
    // The filled text of a copy is on the clipboard (main thread).
    void copied();

private:
    void watchPlaceholderSnippet();
    void showDetailTab(DetailTab tab);

    QString m_searchText;
    plimsworth::ObjectRef<Snippet> m_placeholderSnippet;
    QMetaObject::Connection m_placeholderChanges;
    QList<plimsworth::ObjectRef<Snippet>> m_snippets;
    SnippetTitleIndex m_titleIndex;
    plimsworth::ObjectRef<Snippet> m_selected;
    PlaceholderInfo m_placeholderInfo;
    DetailTab m_detailTab = DetailTab::snippet;
    bool m_detailTabChosen = false;
    bool m_panelShown = false;
};

} // namespace brindlet
