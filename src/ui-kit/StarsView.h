#pragma once

#include "ui-kit/Color.h"

#include <QWidget>

#include <optional>

namespace plimsworth {

// A row of `total` stars filled from the left up to `value` stars, partial stars included.
class StarsView : public QWidget {
public:
    StarsView(double value, int total, std::optional<double> spacing = std::nullopt, QWidget* parent = nullptr);

    double value() const { return m_value; }
    int total() const { return m_total; }
    void setColor(const Color& color);
    // The width of the filled part for a row of width `width`.
    double filledWidth(double width) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double gap() const;

    double m_value;
    int m_total;
    std::optional<double> m_spacing;
    Color m_color;
};

} // namespace plimsworth
