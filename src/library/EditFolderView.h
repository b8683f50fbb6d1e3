#pragma once

#include "editors/web/Language.h"
#include "store/Folder.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace brindlet {

class EditFolderForm;
class FolderLoader;
class SelectLanguageView;
class SheetNavigationBar;

// The folder sheet: a "Name" field and a "Language" row (icon and title of the chosen language)
// that opens the language list on the sheet's stack. Without a folder the confirm button reads
// "Add" and creates a root folder; with one it reads "Update" and writes the folder's name and
// language. Confirm is the default button (Return) and is disabled while the name is empty;
// "Cancel" (or Escape) closes the sheet and leaves the store untouched. Nothing is saved here.
// The rules live in EditFolderForm.
//
// The sidebar's "New Folder" and a folder row's "Edit":
//
//     EditFolderView::present(window, nullptr);     // create
//     EditFolderView::present(window, folder);      // edit
class EditFolderView : public QDialog {
    Q_OBJECT
public:
    // With the sidebar's values: the shared folder loader, an empty name, `text`, not appeared.
    explicit EditFolderView(ObjectRef<Folder> folder, QWidget* parent = nullptr);
    EditFolderView(ObjectRef<Folder> folder, FolderLoader& folderLoader, const QString& name, Language language,
        bool hasAppeared, QWidget* parent = nullptr);
    ~EditFolderView() override;

    // Shows a new sheet, window-modal over `window`'s window, deleted when closed.
    static EditFolderView* present(QWidget* window, ObjectRef<Folder> folder);

    EditFolderForm& form() const { return *m_form; }
    // Steps of the sheet, as its widgets run them.
    void loadFolder();
    void add();
    void update(Folder& folder);

    // Opens the language list, and goes back to the form.
    void showLanguagePicker();
    void showForm();
    SelectLanguageView* languagePicker() const { return m_picker; }

    QLineEdit* nameField() const { return m_nameField; }
    QToolButton* languageButton() const { return m_languageButton; }
    QPushButton* confirmButton() const { return m_confirmButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildFormPage();
    void syncFromForm();
    void confirm();

    EditFolderForm* m_form = nullptr;
    QStackedWidget* m_stack = nullptr;
    QWidget* m_formPage = nullptr;
    QLineEdit* m_nameField = nullptr;
    QToolButton* m_languageButton = nullptr;
    QPushButton* m_confirmButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QWidget* m_pickerPage = nullptr;
    SelectLanguageView* m_picker = nullptr;
};

} // namespace brindlet
