/*
 * Routes mouse clicks and keys through press(), which asks step() for the next value, redraws the
 * row and announces the change. refresh() uses the same step() to decide which buttons are
 * enabled, so a button is live exactly when pressing it would move the value. Setting the value
 * from outside redraws but emits nothing, so an owner can show a stored value from its change
 * handler without starting a loop.
 */
#include "settings/SettingStepper.h"

#include "ui-kit/SymbolIcons.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QToolButton>

#include <algorithm>

namespace brindlet {

using plimsworth::operator""_sym;

SettingStepper::SettingStepper(const QString& prefix, qint64 minimum, qint64 maximum, QWidget* parent)
    : QWidget(parent)
    , m_prefix(prefix)
    , m_minimum(minimum)
    , m_maximum(maximum)
    , m_value(minimum)
    , m_label(new QLabel(this))
    , m_down(new QToolButton(this))
    , m_up(new QToolButton(this))
{
    setFocusPolicy(Qt::StrongFocus);
    m_label->setTextFormat(Qt::PlainText);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_label, 1);
    // The direction is captured by value in the click handler, which outlives this call. With
    // auto-repeat, holding a button down sends repeated clicks, and each one that moves the value
    // emits stepped.
    const auto setUp = [this](QToolButton* button, const QString& symbol, const QString& help, int direction) {
        button->setIcon(plimsworth::SymbolIcons::icon(symbol));
        button->setToolTip(help);
        button->setAccessibleName(help);
        button->setAutoRepeat(true);
        // The row takes the keyboard; the buttons are for the mouse.
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QToolButton::clicked, this, [this, direction] { press(direction); });
    };
    setUp(m_down, "chevron.down"_sym, QStringLiteral("Decrease"), -1);
    setUp(m_up, "chevron.up"_sym, QStringLiteral("Increase"), +1);
    row->addWidget(m_down);
    row->addWidget(m_up);
    refresh();
}

// The early return keeps a value already at or past the bound it is pressed towards, and it also
// means that adding or taking away 1 cannot overflow. With bounds 1 to 20, 20 up stays 20 and 25
// up stays 25, while 25 down becomes 24 and is clamped to 20, and -3 up becomes -2 and is clamped
// to 1.
qint64 SettingStepper::step(qint64 value, int direction, qint64 minimum, qint64 maximum)
{
    if (direction > 0) {
        return value >= maximum ? value : std::clamp(value + 1, minimum, maximum);
    }
    return value <= minimum ? value : std::clamp(value - 1, minimum, maximum);
}

void SettingStepper::setValue(qint64 value)
{
    m_value = value;
    refresh();
}

void SettingStepper::press(int direction)
{
    const qint64 next = step(m_value, direction, m_minimum, m_maximum);
    // At a bound there is nothing to announce, so listeners hear of real changes only.
    if (next == m_value) {
        return;
    }
    m_value = next;
    refresh();
    emit stepped(next);
}

void SettingStepper::refresh()
{
    m_label->setText(m_prefix + QString::number(m_value));
    m_down->setEnabled(step(m_value, -1, m_minimum, m_maximum) != m_value);
    m_up->setEnabled(step(m_value, +1, m_minimum, m_maximum) != m_value);
    setAccessibleName(m_label->text());
}

void SettingStepper::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (hasFocus()) {
        // The row holds the keyboard: show it as a focused control does.
        QStylePainter painter(this);
        QStyleOptionFocusRect option;
        option.initFrom(this);
        // The frame surrounds the label alone, 3 pixels wider on each side and 1 pixel higher
        // above and below.
        option.rect = m_label->geometry().adjusted(-3, -1, 3, 1);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
    }
}

void SettingStepper::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void SettingStepper::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

void SettingStepper::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Plus:
    case Qt::Key_Right:
        press(+1);
        // Accepted even when the bound stopped the step, so that the key does not travel on to the
        // parent widget.
        event->accept();
        return;
    case Qt::Key_Down:
    case Qt::Key_Minus:
    case Qt::Key_Left:
        press(-1);
        event->accept();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

} // namespace brindlet
