#pragma once

#include <QLayout>
#include <QList>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <optional>
#include <vector>

namespace plimsworth {

// Places its items left to right in rows, starting a new row whenever the next item would no
// longer fit the width, like words in a paragraph. Each row is shifted as a whole by the
// horizontal part of `alignment`; each item sits in its row by the vertical part. Items are
// shown at their size hints. Without `spacing` the gaps are the style's layout spacings.
//
// alignment() and setAlignment() here are the flow's alignment (default centred); they hide
// QLayoutItem's alignment, which this layout does not use.
class FlowLayout : public QLayout {
    Q_OBJECT
public:
    // The rows computed for one width.
    struct FlowResult {
        struct Row {
            // Indices [lowerBound, upperBound) of the items in this row; never empty.
            int lowerBound = 0;
            int upperBound = 0;
            // Each item's left edge from the row's left edge.
            std::vector<double> xOffsets;
            // x 0, y the row's top, width the used width, height the tallest item.
            QRectF frame;
        };
        QSizeF bounds { 0, 0 };
        std::vector<Row> rows;

        // What the row builder asks of the items: their ideal sizes and the gap the style
        // prefers between two neighbours (used when `spacing` is absent), and the default
        // vertical gap between rows.
        struct Subviews {
            std::vector<QSizeF> idealSizes;
            std::function<double(int previous, int next)> horizontalGap;
            double verticalGap = 0;
        };
        FlowResult() = default;
        FlowResult(double maxWidth, std::optional<double> spacing, const Subviews& subviews);
    };

    explicit FlowLayout(QWidget* parent = nullptr);
    FlowLayout(Qt::Alignment alignment, std::optional<double> spacing, QWidget* parent = nullptr);
    ~FlowLayout() override;

    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment);
    std::optional<double> optionalSpacing() const { return m_spacing; }
    void setSpacing(std::optional<double> spacing);
    // QLayout's integer form: -1 when absent.
    int spacing() const override;
    void setSpacing(int spacing) override;

    // The size the rows need for a width; without a width, rows are built for 10 points.
    QSizeF sizeThatFits(std::optional<double> width) const;
    // The rows for a width, and where each item goes inside `bounds`.
    FlowResult rows(double width) const;
    std::vector<QRectF> placements(const QRectF& bounds) const;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    // The visible items, in order.
    QList<QLayoutItem*> visibleItems() const;
    FlowResult::Subviews subviews(const QList<QLayoutItem*>& items) const;

    QList<QLayoutItem*> m_items;
    Qt::Alignment m_alignment = Qt::AlignCenter;
    std::optional<double> m_spacing;
};

// Wraps a value to carry operations on it under a name of their own.
template <typename Host> struct Ext {
    Host host;
};

} // namespace plimsworth
