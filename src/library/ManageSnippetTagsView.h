#pragma once

#include "store/Snippet.h"
#include "store/Tag.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace brindlet {

class TagCell;
class TagLoader;

// The snippet tags sheet: every tag of the loader as a chip, sorted by name, drawn selected when
// the snippet carries that very tag object. Clicking a chip switches the tag on or off for the
// snippet (toggleTag()); nothing is saved here. "Manage Tags" calls `showManageTags`, which asks
// the presenter for the tag management sheet while this one stays open. With no tags at all,
// "No tags found" is shown centred and the button still works.
//
// The view follows the loader and the snippet: new, renamed, recoloured or removed tags and tag
// changes made elsewhere show at once.
//
//     auto* tags = new ManageSnippetTagsView(snippet, TagLoader::shared(),
//         [model] { model->setShowsManageTags(true); });
class ManageSnippetTagsView : public QWidget {
    Q_OBJECT
public:
    ManageSnippetTagsView(ObjectRef<Snippet> snippet, TagLoader& tagLoader, std::function<void()> showManageTags,
        QWidget* parent = nullptr);

    // The action of a click on the chip of `tag`: removes the tag from the snippet when the
    // chip was drawn selected, adds it otherwise.
    void toggleTag(const ObjectRef<Tag>& tag);

    QList<TagCell*> chips() const { return m_chips; }
    QLabel* emptyLabel() const { return m_emptyLabel; }
    QPushButton* manageTagsButton() const { return m_manageButton; }

    QSize sizeHint() const override { return { 300, 400 }; }

private:
    void reloadChips();
    void updateSelection();

    ObjectRef<Snippet> m_snippet;
    TagLoader& m_tagLoader;
    std::function<void()> m_showManageTags;
    QWidget* m_chipArea = nullptr;
    QList<TagCell*> m_chips;
    QLabel* m_emptyLabel = nullptr;
    QPushButton* m_manageButton = nullptr;
};

} // namespace brindlet
