#pragma once

#include <QStyledItemDelegate>

namespace brindlet {

// Paints the sidebar's rows from a SidebarModel: headers with their title in small secondary
// text and, for "Folders" and "Tags", one symbol button at the trailing edge; rows with their
// symbol (folders inset by depth, tags in their colour), the name cut with an ellipsis where it
// does not fit, and a tag's count at the trailing edge. Names are drawn as plain text.
//
// A click on a header's button emits headerButtonClicked(); the list owning the delegate moves
// the keyboard to a button with setFocusedButtonRow() (drawn with a focus ring).
class SidebarDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int headerHeight = 30;
    static constexpr int rowHeight = 28;

    // Where the parts of a row go; empty rects for parts the row has not.
    struct Layout {
        QRect symbol;
        QRect name;
        QRect count;
        QRect button;
    };

    explicit SidebarDelegate(QObject* parent = nullptr);

    Layout layout(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    // The symbol a header's button shows, and its tooltip; empty for headers without one.
    static QString buttonSymbol(const QModelIndex& index);
    static QString buttonTitle(const QModelIndex& index);

    int focusedButtonRow() const { return m_focusedButtonRow; }
    void setFocusedButtonRow(int row) { m_focusedButtonRow = row; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;

signals:
    // The button of the header at `row` was clicked.
    void headerButtonClicked(int row);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;

private:
    int m_focusedButtonRow = -1;
    int m_pressedButtonRow = -1;
};

} // namespace brindlet
