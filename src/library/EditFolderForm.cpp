/*
 * Keeps the values a folder sheet edits and announces each change through changed(), so a view can
 * redraw from the getters. Stored values enter once through loadFolder(), edits arrive through the
 * setters, and confirm() hands the result to the folder or the loader.
 */
#include "library/EditFolderForm.h"

#include "store/FolderLoader.h"

#include <QMetaObject>

namespace brindlet {

EditFolderForm::EditFolderForm(ObjectRef<Folder> folder, FolderLoader& folderLoader, QString name, Language language,
    bool hasAppeared, QObject* parent)
    : QObject(parent)
    , m_folder(std::move(folder))
    , m_folderLoader(folderLoader)
    , m_name(std::move(name))
    , m_language(language)
    , m_hasAppeared(hasAppeared)
{
}

void EditFolderForm::setName(const QString& name)
{
    // Setting an equal value emits nothing, which ends the loop when a view answers changed() by
    // writing the same text back.
    if (m_name != name) {
        m_name = name;
        emit changed();
    }
}

void EditFolderForm::setLanguage(Language language)
{
    if (m_language != language) {
        m_language = language;
        emit changed();
    }
}

QString EditFolderForm::confirmTitle() const
{
    return m_folder ? QStringLiteral("Update") : QStringLiteral("Add");
}

bool EditFolderForm::canConfirm() const
{
    return !m_name.isEmpty();
}

void EditFolderForm::loadFolder()
{
    if (m_hasAppeared) {
        return;
    }
    // Set before the folder check, so a form without a folder counts as appeared too.
    m_hasAppeared = true;
    if (!m_folder) {
        return;
    }
    const ObjectRef<Folder> folder = m_folder;
    // With `this` as context, the queued call is dropped if the form is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this, folder] {
            m_name = folder->name().value_or(QString());
            m_language = Language::fromRawValue(folder->language().value_or(QString())).value_or(Language::text);
            emit changed();
        },
        Qt::QueuedConnection);
}

void EditFolderForm::confirm()
{
    if (m_folder) {
        update(*m_folder);
    } else {
        add();
    }
}

void EditFolderForm::add()
{
    m_folderLoader.create(m_name, m_language.rawValue());
}

void EditFolderForm::update(Folder& folder)
{
    folder.setName(m_name);
    folder.setLanguage(m_language.rawValue());
}

} // namespace brindlet
