#pragma once

#include "ui-kit/Binding.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QAbstractButton;

namespace brindlet {

// The grid of tag colour swatches: one 26-point circle per palette entry, in 24-point columns
// with 16 points between columns and rows, as many columns as the width allows, centred. The
// swatch the bound colour names is ringed in the label colour (see ColorSwatches::matches()).
// Clicking a swatch writes its palette text ("e84393") into the binding at once; the grid
// offers no way to clear the colour.
//
//     auto* grid = new SelectColorView(plimsworth::Binding<std::optional<QString>>(
//         [tag] { return tag->color(); }, [tag](const std::optional<QString>& hex) { tag->setColor(hex); }));
//     grid->refresh();     // after the bound value changed elsewhere
class SelectColorView : public QWidget {
    Q_OBJECT
public:
    explicit SelectColorView(plimsworth::Binding<std::optional<QString>> hex, QWidget* parent = nullptr);

    // Reads the binding again and marks the matching swatch.
    void refresh();
    // The index of the marked swatch, or nothing.
    std::optional<int> selectedIndex() const { return m_selected; }
    // The swatch buttons, in palette order (for keyboard focus and tests).
    const QList<QAbstractButton*>& cells() const { return m_cells; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

signals:
    // A swatch was clicked and its text written into the binding.
    void colorPicked(const QString& hex);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int columnCount(int width) const;
    void layoutCells();

    plimsworth::Binding<std::optional<QString>> m_hex;
    QList<QAbstractButton*> m_cells;
    std::optional<int> m_selected;
};

} // namespace brindlet
