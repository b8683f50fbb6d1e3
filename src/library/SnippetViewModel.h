#pragma once

#include "store/Snippet.h"

#include <QObject>

namespace brindlet {

class Database;

// The tabs of one shown snippet: the snippet itself and its fragments (child snippets), listed by
// display title descending. The editor sets `snippet` and `selected`; the operations here change
// only `fragments` (and `selected` when its fragment is deleted). Nothing is saved here.
// Main thread only.
class SnippetViewModel : public QObject {
    Q_OBJECT
public:
    explicit SnippetViewModel(Database& database, QObject* parent = nullptr);
    explicit SnippetViewModel(QObject* parent = nullptr);

    ObjectRef<Snippet> snippet;

    const QList<ObjectRef<Snippet>>& fragments() const { return m_fragments; }
    const ObjectRef<Snippet>& selected() const { return m_selected; }
    void setSelected(const ObjectRef<Snippet>& selected);

    // Replaces `fragments` with the snippet's fragments, sorted (nothing without a snippet).
    void reload();
    // Creates an "Untitled" fragment with the snippet's language and an empty body and appends
    // it (unsorted until the next reload). Nothing without a snippet or a view context.
    void addFragment();
    // Removes `fragment` from the list, from the snippet and from the store. When it was the
    // selected tab, the snippet's own tab is selected. Nothing without a view context.
    void deleteFragment(const ObjectRef<Snippet>& fragment);

signals:
    void fragmentsChanged();
    void selectedChanged();

private:
    void setFragments(QList<ObjectRef<Snippet>> fragments);

    Database& m_database;
    QList<ObjectRef<Snippet>> m_fragments;
    ObjectRef<Snippet> m_selected;
};

} // namespace brindlet
