#pragma once

#include "foundation/objects/FRCHandler.h"
#include "snippets/library/SnippetGroup.h"
#include "snippets/store/Snippet.h"

#include <QObject>
#include <QSet>

#include <functional>
#include <memory>

class QMimeData;

namespace brindlet {

class Database;
class SnippetImporter;

// The model behind one snippet list (all snippets, one folder or one tag): the live query for the
// group and the search text, and the create, duplicate and delete operations. Nothing here saves;
// the changes wait for the debounced save of the Database. Main thread only.
//
//     SnippetGroupViewModel model;
//     connect(&model, &SnippetGroupViewModel::snippetsChanged, view, &View::reload);
//     model.group = SnippetGroup::folder(folder);
//     model.startFetching();                    // when shown and on "didSetupContainer"
//     model.setSearchText(u"qu"_s);
//     model.refetch();                          // when the search is submitted
class SnippetGroupViewModel : public QObject {
    Q_OBJECT
public:
    using Selection = QSet<Snippet*>;

    explicit SnippetGroupViewModel(Database& database, QObject* parent = nullptr);
    explicit SnippetGroupViewModel(QObject* parent = nullptr);
    ~SnippetGroupViewModel() override;

    // The group listed; the view sets it before every startFetching().
    SnippetGroup group;
    plimsworth::FRCHandler<Snippet> frcHandler;
    // The raw value of the default editor language given to new snippets outside a folder (the
    // preference's editor language by default).
    std::function<std::optional<QString>()> defaultLanguage;

    const QString& searchText() const { return m_searchText; }
    void setSearchText(const QString& text);
    bool isDropping() const { return m_isDropping; }
    const QList<ObjectRef<Snippet>>& snippets() const { return m_snippets; }

    // Installs the result callback and hands a fresh query and the view context to the handler.
    void startFetching();
    // Puts the predicate and order of a fresh query into the running controller and fetches.
    void refetch();
    // Creates an empty snippet in the group.
    void addSnippet();
    // Creates a copy of `snippet` (title, language, body) in the group.
    void duplicate(const ObjectRef<Snippet>& snippet);
    // Deletes the whole selection (and empties it) when it holds `snippet`, else only `snippet`.
    void deleteSnippet(const ObjectRef<Snippet>& snippet, Selection& selection);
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
    void snippetsChanged();

private:
    void setSnippets(const QList<ObjectRef<Snippet>>& snippets);
    void setDropping(bool dropping);

    Database& m_database;
    QString m_searchText;
    bool m_isDropping = false;
    QList<ObjectRef<Snippet>> m_snippets;
};

} // namespace brindlet
