#pragma once

#include "snippets/store/Tag.h"

#include <QObject>
#include <QWidget>

class QLabel;

namespace plimsworth {
class TextLabel;
}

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

// A tag row: the "tag.fill" symbol in the tag's colour (the secondary label colour without one),
// the name as stored, and at the trailing edge the number of snippets carrying the tag (nothing
// when none does).
class SidebarTagRow : public QWidget {
    Q_OBJECT
public:
    explicit SidebarTagRow(ObjectRef<Tag> tag, QWidget* parent = nullptr);

    const ObjectRef<Tag>& tag() const { return m_tag; }
    QString name() const;
    // The count shown, empty when none is.
    QString countText() const;
    // The colour the symbol is drawn in.
    QColor symbolColor() const;
    // Re-reads the tag's name, colour and snippets.
    void refresh();

private:
    ObjectRef<Tag> m_tag;
    QLabel* m_icon = nullptr;
    plimsworth::TextLabel* m_name = nullptr;
    QLabel* m_count = nullptr;
};

} // namespace brindlet
