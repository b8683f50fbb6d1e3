#pragma once

#include "store/Snippet.h"

#include <QPixmap>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;
class QScrollArea;
class QToolButton;

namespace brindlet {

class SnippetViewModel;

// The tab strip of the snippet page: a chip for the snippet itself, one per fragment (in the
// model's order), then the "New Tab" button. A click selects a tab; a chip's context menu
// removes its snippet.
class SnippetFragmentChipsView : public QWidget {
    Q_OBJECT
public:
    // One tab: the language icon and the display title, tinted while selected.
    class ChipView : public QWidget {
    public:
        ChipView(const ObjectRef<Snippet>& snippet, bool isSelected, std::function<void()> onSelect,
            std::function<void()> onRemove, QWidget* parent = nullptr);
        const ObjectRef<Snippet>& snippet() const { return m_snippet; }
        bool isSelected() const { return m_isSelected; }
        QString title() const;
        // Runs the context menu's "Remove".
        void remove() { m_onRemove(); }
        QSize sizeHint() const override;
        // Takes the snippet's title and language again: the chip is sized anew only when its
        // title differs, and drawn anew only when either does.
        void refresh();

    protected:
        void paintEvent(QPaintEvent* event) override;
        void mouseReleaseEvent(QMouseEvent* event) override;
        void contextMenuEvent(QContextMenuEvent* event) override;

    private:
        // The outline of an unselected chip of this size, stroked in `color`.
        const QPixmap& outline(const QColor& color, qreal devicePixelRatio);

        ObjectRef<Snippet> m_snippet;
        bool m_isSelected;
        QPixmap m_outline;
        QColor m_outlineColor;
        QString m_shownTitle;
        std::optional<QString> m_shownLanguage;
        std::function<void()> m_onSelect;
        std::function<void()> m_onRemove;
    };

    explicit SnippetFragmentChipsView(SnippetViewModel& vm, QWidget* parent = nullptr);

    // Shows the model's tabs: the chips are made again only when the tabs or the selected one
    // differ; otherwise each chip takes its title again.
    void reload();
    QList<ChipView*> chips() const;
    QToolButton* newTabButton() const { return m_newTab; }

signals:
    // Remove was chosen on a chip and the model deleted `snippet`.
    void removed(const brindlet::ObjectRef<brindlet::Snippet>& snippet);

private:
    QList<ObjectRef<Snippet>> tabs() const;
    bool showsTabs(const QList<ObjectRef<Snippet>>& tabs) const;

    SnippetViewModel& m_vm;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_row = nullptr;
    QHBoxLayout* m_rowLayout = nullptr;
    QToolButton* m_newTab = nullptr;
};

} // namespace brindlet
