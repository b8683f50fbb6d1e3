#pragma once

#include <QVariantAnimation>
#include <QWidget>

namespace plimsworth {

// An indeterminate spinner: an arc turning round a faint track once a second while shown.
// `scale` multiplies its normal size (28 points).
class ActivityIndicator final : public QWidget {
public:
    static constexpr int normalSide = 28;

    explicit ActivityIndicator(QWidget* parent = nullptr, qreal scale = 1.0);
    qreal scale() const { return m_scale; }
    bool isAnimating() const { return m_spin.state() == QAbstractAnimation::Running; }

protected:
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;
    void paintEvent(QPaintEvent*) override;

private:
    qreal m_scale;
    QVariantAnimation m_spin;
};

} // namespace plimsworth
