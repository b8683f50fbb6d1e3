#pragma once

#include "store/Tag.h"

#include <QDialog>

#include <functional>

class QMenu;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QWidget;

namespace plimsworth {
class SearchField;
}

namespace brindlet {

class Database;
class EditTagView;
class SheetNavigationBar;
class TagCell;
class TagLoader;

// The tag management sheet (300 × 400): a "Tag name" search field with "Add", and every tag
// that matches as a selected chip, sorted by name (TagSearch). Clicking a chip opens the tag
// editor on the sheet's stack; its context menu removes the tag at once, without asking. "OK"
// (or Escape) closes the sheet. Nothing here saves: additions, renames, colours and removals
// stay in the view context until the database's debounced save.
//
// Return in the field adds the typed text as a tag when canAddTag(); "Add" is the default
// button and is enabled exactly then. After an add the field is empty again.
//
// Presenters (the sidebar's "Manage Tags", the snippet editor's tag popover):
//
//     ManageTagsView::present(window, [&model] { model.showsManageTags = false; });
class ManageTagsView : public QDialog {
    Q_OBJECT
public:
    // On the shared tag loader and database.
    explicit ManageTagsView(QWidget* parent = nullptr);
    ManageTagsView(TagLoader& tagLoader, Database& database, QWidget* parent = nullptr);
    ~ManageTagsView() override;

    // Shows a new sheet, window-modal over `window`'s window, deleted when closed; `onDismiss`
    // runs once it is closed, however that happens.
    static ManageTagsView* present(QWidget* window, std::function<void()> onDismiss = {});

    QString searchText() const;
    void setSearchText(const QString& text);
    QList<ObjectRef<Tag>> filteredTags() const;
    bool canAddTag() const;
    // Creates a tag named exactly as typed (through the loader; nothing without a container)
    // and empties the field.
    void addTag();
    // Deletes the tag from the view context; nothing without a container.
    void removeTag(const ObjectRef<Tag>& tag);

    // Opens the editor for `tag` on the stack, and goes back to the list.
    void showEditor(const ObjectRef<Tag>& tag);
    void showList();
    // The editor on screen, or nullptr on the list.
    EditTagView* editor() const { return m_editor; }

    // The context menu of a chip: "Remove" (with the "trash" symbol) for `tag`. The caller owns it.
    QMenu* makeChipMenu(const ObjectRef<Tag>& tag);

    // The chips shown now, in order.
    QList<TagCell*> chips() const { return m_chips; }
    plimsworth::SearchField* searchField() const { return m_search; }
    QPushButton* addButton() const { return m_addButton; }
    QPushButton* okButton() const { return m_okButton; }

private:
    void buildListPage();
    void reloadChips();
    void updateAddButton();
    void showChipMenu(TagCell* chip, const QPoint& position);

    TagLoader& m_tagLoader;
    Database& m_database;
    QStackedWidget* m_stack = nullptr;
    QWidget* m_listPage = nullptr;
    plimsworth::SearchField* m_search = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_okButton = nullptr;
    QWidget* m_chipArea = nullptr;
    QList<TagCell*> m_chips;
    QWidget* m_editorPage = nullptr;
    SheetNavigationBar* m_editorBar = nullptr;
    EditTagView* m_editor = nullptr;
};

} // namespace brindlet
