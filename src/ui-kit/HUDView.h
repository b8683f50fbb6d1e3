#pragma once

#include <QSizeF>
#include <QWidget>

namespace plimsworth {

class ActivityIndicator;

// A busy indicator: a spinner at one and a half times its normal size in the centre of a
// translucent panel of the given size with rounded corners (radius 16).
class HUDView final : public QWidget {
    Q_OBJECT
public:
    explicit HUDView(const QSizeF& size, QWidget* parent = nullptr);

    ActivityIndicator* spinner() const { return m_spinner; }
    static constexpr qreal cornerRadius = 16;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ActivityIndicator* m_spinner;
};

} // namespace plimsworth
