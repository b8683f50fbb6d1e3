#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;

namespace brindlet {

// A stepper row: "<prefix><value>" and a pair of buttons that add or take away 1 within
// [minimum, maximum]. The value is shown as given, even outside the bounds; a press from outside
// lands on the nearest bound in the direction pressed. A button is disabled when its step would
// not move the value. Up and Down (or + and -) step while the row has the focus.
//
//     auto* width = new SettingStepper(QStringLiteral("Indent Width: "), 1, 20, this);
//     width->setValue(preference.editor.indentWidth);
//     connect(width, &SettingStepper::stepped, this, [](qint64 value) { ... write it ... });
class SettingStepper : public QWidget {
    Q_OBJECT
public:
    SettingStepper(const QString& prefix, qint64 minimum, qint64 maximum, QWidget* parent = nullptr);

    // Shows `value` (announces nothing).
    void setValue(qint64 value);
    qint64 value() const { return m_value; }
    qint64 minimum() const { return m_minimum; }
    qint64 maximum() const { return m_maximum; }

    // The value one press in `direction` (+1 or -1) gives, or `value` when that press would not
    // move it.
    static qint64 step(qint64 value, int direction, qint64 minimum, qint64 maximum);

    QLabel* label() const { return m_label; }
    QToolButton* incrementButton() const { return m_up; }
    QToolButton* decrementButton() const { return m_down; }

signals:
    // The user stepped to `value`.
    void stepped(qint64 value);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void press(int direction);
    void refresh();

    QString m_prefix;
    qint64 m_minimum;
    qint64 m_maximum;
    qint64 m_value = 0;
    QLabel* m_label;
    QToolButton* m_down;
    QToolButton* m_up;
};

} // namespace brindlet
