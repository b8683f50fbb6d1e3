/*
 * Adds press feedback to buttons and strips line edits of their frame and fill.
 */
#include "ui-kit/Styles.h"

#include "ui-kit/ViewModifiers.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPalette>

namespace plimsworth {

void PressButtonStyle::apply(QAbstractButton* button)
{
    // The button is also the connection's context object, so Qt drops the connection before the
    // captured pointer can dangle.
    QObject::connect(button, &QAbstractButton::pressed, button, [button] { pressedEffect(button, true); });
    QObject::connect(button, &QAbstractButton::released, button, [button] { pressedEffect(button, false); });
}

void clearBackgroundStyle(QLineEdit* field)
{
    field->setFrame(false);
    field->setAutoFillBackground(false);
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Window, Qt::transparent);
    field->setPalette(palette);
}

} // namespace plimsworth
