#pragma once

#include "foundation/Debouncer.h"
#include "foundation/objects/ManagedObject.h"
#include "store/Snippet.h"

#include <QWidget>

class QLabel;
class QListWidget;

namespace plimsworth {
class SearchField;
}

namespace brindlet {

class QuickInsertService;
class QuickInsertSnippetFragmentView;

// The quick-insert panel's content: the search field, the result list and, while a result is
// picked, its detail sheet over them.
//
// The keyboard alone does the whole job: typing searches; Down (or Up) moves into the list, whose
// arrow keys, Home, End and Page keys work as in any list (typing there goes on with the search);
// Return opens the current row, or the first one when Return is pressed in the search field. A search still waiting for
// its pause is run at once before such a key acts. While the sheet is shown the list and the search field beneath it
// take neither keys nor clicks.
class QuickInsertView : public QWidget {
    Q_OBJECT
public:
    // One result row: the language icon (for editor languages) and the display title.
    class SnippetRow : public QWidget {
    public:
        SnippetRow(const plimsworth::ObjectRef<Snippet>& snippet, QWidget* parent = nullptr);
    };

    explicit QuickInsertView(QuickInsertService& service, QWidget* parent = nullptr);

    plimsworth::SearchField* searchField() const { return m_search; }
    QListWidget* resultList() const { return m_list; }
    // The detail sheet, hidden until a result is opened; made on first use (the panel makes it
    // ahead of need, on a turn of the main queue of its own).
    QuickInsertSnippetFragmentView* sheet();
    // Gives the keyboard to what is in front: the detail sheet while one is shown, otherwise the
    // search field.
    void focusContent();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showSnippets();
    // Builds the rows that lie in the list's view and have none yet; those of the screenful below
    // it follow once the list has been painted.
    void buildRowsInView();
    // Builds the rows within `height` from the top of the list's view that have none yet.
    void buildRows(int height);
    void showSelected();
    void placeSheet();
    // Runs the search now when one waits for the typing to pause.
    void searchIfPending();
    // Opens the result in `row` (none when out of range).
    void open(int row);

    QuickInsertService& m_service;
    plimsworth::SearchField* m_search;
    QListWidget* m_list;
    QLabel* m_empty;
    QuickInsertSnippetFragmentView* m_sheet = nullptr;
    QList<plimsworth::ObjectRef<Snippet>> m_shown;
    plimsworth::Debouncer m_searchDebouncer { 0.5 };
    bool m_appeared = false;
    bool m_rowsBelowWaiting = false;
};

} // namespace brindlet
