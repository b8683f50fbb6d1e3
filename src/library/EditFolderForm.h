#pragma once

#include "editors/web/Language.h"
#include "store/Folder.h"

#include <QObject>
#include <QString>

namespace brindlet {

class FolderLoader;

// The state and rules of the folder sheet, without its widgets: the folder to edit (none to
// create one), the name being typed and the language chosen.
//
// - loadFolder() acts once per sheet: with a folder, on the next turn of the main queue it takes
//   the folder's name (empty when none) and language (`text` when absent or unknown), then
//   emits changed(). So the first frame shows the presenter's values.
// - The confirm button reads confirmTitle() ("Add" / "Update") and is enabled by canConfirm()
//   (a non-empty name; spaces count and are stored as typed).
// - confirm() creates the folder through the loader, or writes exactly the name and the
//   language's raw value into the folder. Nothing is saved here.
class EditFolderForm : public QObject {
    Q_OBJECT
public:
    EditFolderForm(ObjectRef<Folder> folder, FolderLoader& folderLoader, QString name = {},
        Language language = Language::text, bool hasAppeared = false, QObject* parent = nullptr);

    const ObjectRef<Folder>& folder() const { return m_folder; }
    QString name() const { return m_name; }
    void setName(const QString& name);
    Language language() const { return m_language; }
    void setLanguage(Language language);
    bool hasAppeared() const { return m_hasAppeared; }

    QString confirmTitle() const;
    bool canConfirm() const;

    void loadFolder();
    // add() without a folder, update() with one.
    void confirm();
    void add();
    void update(Folder& folder);

signals:
    void changed();

private:
    ObjectRef<Folder> m_folder;
    FolderLoader& m_folderLoader;
    QString m_name;
    Language m_language;
    bool m_hasAppeared;
};

} // namespace brindlet
