#pragma once

#include "foundation/Debouncer.h"
#include "foundation/objects/ManagedObject.h"
#include "snippets/store/Snippet.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace brindlet {

class QuickInsertService;
class QuickInsertSnippetFragmentView;

// The quick-insert panel's content: the search field, the result rows and, while a result is
// picked, its detail sheet over them.
class QuickInsertView : public QWidget {
    Q_OBJECT
public:
    // One result row: the language icon (for editor languages) and the display title.
    class SnippetRow : public QWidget {
    public:
        SnippetRow(const plimsworth::ObjectRef<Snippet>& snippet, QWidget* parent = nullptr);
        std::function<void()> tapped;

    protected:
        void mouseReleaseEvent(QMouseEvent* event) override;
    };

    explicit QuickInsertView(QuickInsertService& service, QWidget* parent = nullptr);

    QLineEdit* searchField() const { return m_search; }
    QuickInsertSnippetFragmentView* sheet() const { return m_sheet; }
    // Gives the keyboard to what is in front: the detail sheet while one is shown, otherwise the
    // search field.
    void focusContent();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showSnippets();
    void showSelected();
    void placeSheet();

    QuickInsertService& m_service;
    QLineEdit* m_search;
    QScrollArea* m_list;
    QWidget* m_rows = nullptr;
    QLabel* m_empty;
    QuickInsertSnippetFragmentView* m_sheet;
    plimsworth::Debouncer m_searchDebouncer { 0.5 };
    bool m_appeared = false;
};

} // namespace brindlet
