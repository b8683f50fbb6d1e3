#pragma once

#include "store/Tag.h"

#include <QObject>

namespace brindlet {

class Database;
class RegularViewModel;
class TagLoader;

// The rules of the sidebar's "Tags" section: opening the tag management sheet and deleting a
// tag. Deleting asks nothing and saves nothing (the Database's deferred save writes it).
//
//     SidebarTagsSection tags(TagLoader::shared(), Database::shared(), vm);
//     tags.showManageTags();   // vm.showsManageTags() becomes true
//     tags.deleteTag(tag);     // selects "All" when the tag was the sidebar's selection
class SidebarTagsSection : public QObject {
    Q_OBJECT
public:
    SidebarTagsSection(TagLoader& tagLoader, Database& database, RegularViewModel& vm, QObject* parent = nullptr);

    static QString header() { return QStringLiteral("Tags"); }
    static QString manageTagsTitle() { return QStringLiteral("Manage Tags"); }

    TagLoader& tagLoader() const { return m_tagLoader; }

    void showManageTags();
    // Deletes the tag from the view context; nothing without a container.
    void deleteTag(const ObjectRef<Tag>& tag);

private:
    TagLoader& m_tagLoader;
    Database& m_database;
    RegularViewModel& m_vm;
};

} // namespace brindlet
