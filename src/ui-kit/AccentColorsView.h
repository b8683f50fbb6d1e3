#pragma once

#include "ui-kit/Binding.h"
#include "ui-kit/Color.h"

#include <QColor>
#include <QList>
#include <QScrollArea>
#include <QString>

#include <optional>

namespace plimsworth {

// The rules of the accent-colour picker, apart from its widgets.
struct AccentColors {
    // The swatches, lower-case hex texts without "#" (the 17-colour palette).
    static const QStringList& palette();
    // Whether the swatch `entry` shows as chosen for `hex`; case is ignored, so a colour picked
    // in the dialog (stored in upper case) marks the swatch it equals.
    static bool isSelected(const std::optional<QString>& hex, const QString& entry);
    // The text stored for a picked colour: its sRGB red, green and blue times 255, rounded
    // half away from zero, as six upper-case hex digits; opacity is left out.
    static QString hexOfPicked(const Color& color);
};

// A horizontal strip of round colour swatches in two rows, filled column by column, with a
// colour-picker well in front. It edits the caller's optional hex text: a swatch stores its
// palette text, a picked colour its upper-case text. Swatches take the focus with Tab and are
// chosen with Space or Return as with a click.
class AccentColorsView final : public QScrollArea {
    Q_OBJECT
public:
    class ColorCell;
    class ColorWell;

    explicit AccentColorsView(Binding<std::optional<QString>> hex, QWidget* parent = nullptr);

    // The picker's colour; it starts transparent and does not follow `hex`.
    QColor color() const { return m_color; }
    // What picking a colour does: a change writes `hex`.
    void setColor(const QColor& color);
    // Reads `hex` again after a change made elsewhere.
    void reload();

    ColorWell* well() const { return m_well; }
    const QList<ColorCell*>& cells() const { return m_cells; }

private:
    void choose(const QString& entry);

    Binding<std::optional<QString>> m_hex;
    QColor m_color = QColor(0, 0, 0, 0);
    ColorWell* m_well;
    QList<ColorCell*> m_cells;
};

// One swatch: a filled circle, with a ring when selected, in a 30 x 30 frame.
class AccentColorsView::ColorCell final : public QWidget {
    Q_OBJECT
public:
    ColorCell(const QString& hex, bool isSelected, QWidget* parent = nullptr);
    const QString& hex() const { return m_hex; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString m_hex;
    bool m_selected;
};

// The colour-picker well: shows the picked colour and opens a colour dialog without opacity.
class AccentColorsView::ColorWell final : public QWidget {
    Q_OBJECT
public:
    explicit ColorWell(AccentColorsView* owner);
    void openPicker();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    AccentColorsView* m_owner;
};

} // namespace plimsworth
