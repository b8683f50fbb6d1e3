#pragma once

#include "editing/Popover.h"
#include "store/Snippet.h"
#include "store/Tag.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QLabel;
class QScrollArea;

namespace brindlet {

class SnippetFragmentViewModel;
class TagLoader;

// The left part of the fragment status bar: a "Tags" button that opens the snippet's tag sheet,
// then one small chip per tag of the snippet, sorted by name, in a row that scrolls sideways.
// It follows changes of the snippet and its tags as they happen. The tag sheet closes while
// "Manage Tags" shows its own sheet and opens again when that one is dismissed.
class SnippetFragmentTagFooter : public QWidget {
    Q_OBJECT
public:
    SnippetFragmentTagFooter(const ObjectRef<Snippet>& snippet, TagLoader& tagLoader, SnippetFragmentViewModel& vm,
        QWidget* parent = nullptr);

    // One chip: the tag's name on a faint fill of its colour, outlined in a capsule.
    class TagCell : public QWidget {
    public:
        explicit TagCell(const ObjectRef<Tag>& tag, QWidget* parent = nullptr);
        const ObjectRef<Tag>& tag() const { return m_tag; }
        QString text() const;
        // The tag's colour, the secondary label colour when it has none.
        QColor tagColor() const;
        QSize sizeHint() const override;

    protected:
        void paintEvent(QPaintEvent* event) override;

    private:
        ObjectRef<Tag> m_tag;
    };

    // The snippet's tags sorted by name (absent names as ""), plain string order, stable.
    static QList<ObjectRef<Tag>> sortedTags(const Snippet& snippet);

    const ObjectRef<Snippet>& snippet() const { return m_snippet; }
    void setSnippet(const ObjectRef<Snippet>& snippet);
    // Rebuilds the chips from the snippet's tags.
    void reload();

    QWidget* tagsButton() const { return m_tagsButton; }
    QList<TagCell*> cells() const;
    bool showsEdit() const { return m_showsEdit; }
    void setShowsEdit(bool shows);
    Popover* popover() const { return m_popover; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void observe();

    ObjectRef<Snippet> m_snippet;
    TagLoader& m_tagLoader;
    SnippetFragmentViewModel& m_vm;
    bool m_showsEdit = false;
    bool m_reopensAfterManageTags = false;
    QWidget* m_tagsButton = nullptr;
    QLabel* m_tagsText = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_row = nullptr;
    QHBoxLayout* m_rowLayout = nullptr;
    QPointer<Popover> m_popover;
    QMetaObject::Connection m_changes;
};

} // namespace brindlet
