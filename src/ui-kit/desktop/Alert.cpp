/*
 * Builds a message box for a text and a style, and runs it modally on request.
 */
#include "ui-kit/desktop/Alert.h"

#include <QMessageBox>

namespace plimsworth {

std::unique_ptr<QMessageBox> Alert::make(const QString& message, AlertStyle style)
{
    auto box = std::make_unique<QMessageBox>();
    switch (style) {
    case AlertStyle::warning:
        box->setIcon(QMessageBox::Warning);
        break;
    case AlertStyle::informational:
        box->setIcon(QMessageBox::Information);
        break;
    case AlertStyle::critical:
        box->setIcon(QMessageBox::Critical);
        break;
    }
    box->setTextFormat(Qt::PlainText); // messages may name files and other user text
    box->setText(message);
    box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    return box;
}

void Alert::show(const QString& message, AlertStyle style)
{
    // The temporary owner lives until the end of this statement, so the box outlasts exec() and is
    // destroyed once it returns. Which button closed it is not reported.
    make(message, style)->exec();
}

} // namespace plimsworth
