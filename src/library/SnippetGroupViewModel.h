#pragma once

#include "foundation/Debouncer.h"
#include "foundation/objects/FRCHandler.h"
#include "library/SnippetGroup.h"
#include "library/SnippetSet.h"
#include "store/Snippet.h"
#include "ui-kit/Binding.h"

#include <QObject>

#include <functional>
#include <memory>

class QMimeData;

namespace brindlet {

class Database;
class SnippetImporter;

using SnippetListChanges = plimsworth::FetchedListChanges<Snippet>;

// The model behind one snippet list (all snippets, one folder or one tag): the live query for the
// group and the search text, the list's selection, and the create, duplicate, move and delete
// operations. Nothing here saves; the changes wait for the debounced save of the Database. Main
// thread only.
//
//     SnippetGroupViewModel model;
//     connect(&model, &SnippetGroupViewModel::snippetsChanged, view, &View::reload);
//     model.group = SnippetGroup::folder(folder);
//     model.selected = RegularContentView::selection(vm);
//     model.appear();                           // each time the list is shown
//     model.startFetching();                    // on "didSetupContainer" and "didBackup"
//     model.setSearchText(u"qu"_s);             // as the search field's text changes
//     model.refetch();                          // when the search is submitted
class SnippetGroupViewModel : public QObject {
    Q_OBJECT
public:
    explicit SnippetGroupViewModel(Database& database, QObject* parent = nullptr);
    explicit SnippetGroupViewModel(QObject* parent = nullptr);
    ~SnippetGroupViewModel() override;

    // The group listed; startFetching() looks it up again in the current view context.
    SnippetGroup group;
    // The snippets selected in the list (the main window's selection, or one that ignores
    // writes); empty and only held here by default.
    plimsworth::Binding<SnippetSet> selected = plimsworth::Binding<SnippetSet>::constant({});
    plimsworth::FRCHandler<Snippet> frcHandler;
    // The raw value of the editor language given to new snippets outside a folder (the view
    // points it at the preference's editor language); none by default.
    std::function<std::optional<QString>()> defaultLanguage;

    const QString& searchText() const { return m_searchText; }
    // A new search text filters only when refetch() is called (the search is submitted), except
    // the empty text: a search left empty for a second brings the whole group back by itself.
    void setSearchText(const QString& text);
    bool isDropping() const { return m_isDropping; }
    const QList<ObjectRef<Snippet>>& snippets() const { return m_snippets; }

    // The list is shown: empties the selection and starts fetching.
    void appear();
    // Looks the group up again (after a rebuild or a restore its folder or tag is another object;
    // when it is gone the group stays as it was and lists nothing), installs the result callback
    // and hands a fresh query and the view context to the handler.
    void startFetching();
    // Puts the predicate and order of a fresh query into the running controller and fetches.
    void refetch();
    // Creates an empty snippet in the group.
    void addSnippet();
    // Creates a copy of `snippet` (title, language, body) in the group.
    void duplicate(const ObjectRef<Snippet>& snippet);
    // Deletes the whole selection (and empties it) when it holds `snippet`, else only `snippet`.
    void deleteSnippet(const ObjectRef<Snippet>& snippet);
    // Puts `snippet` alone (not the selection) into `folder`; no folder takes it out of its own.
    void moveToFolder(const ObjectRef<Snippet>& snippet, const ObjectRef<Folder>& folder);
    // Top-level snippets of the group, newest first, filtered by the search text when it has two
    // or more characters (title or own body, ignoring case).
    plimsworth::FetchRequest<Snippet> makeFetchRequest() const;

    // Dropping files on the list.
    void dropEntered();
    void dropExited();
    // Starts importing every local file of `data` into the group and returns at once (true).
    bool performDrop(const QMimeData& data);

signals:
    void searchTextChanged();
    void isDroppingChanged();
    // The list was replaced as a whole.
    void snippetsChanged();
    // The list changed in place: snippets() already holds the new list.
    void snippetsUpdated(const brindlet::SnippetListChanges& changes);

private:
    void setSnippets(const QList<ObjectRef<Snippet>>& snippets);
    void updateSnippets(const SnippetListChanges& changes);
    void setDropping(bool dropping);

    Database& m_database;
    QString m_searchText;
    bool m_isDropping = false;
    QList<ObjectRef<Snippet>> m_snippets;
    plimsworth::Debouncer m_emptySearchDebouncer { 1.0 };
};

} // namespace brindlet
