#include "app/MainWindow.h"

#include <QLabel>

namespace brindlet {

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Brindlet"));
    resize(1100, 700);
    auto* placeholder = new QLabel(QStringLiteral("Brindlet"), this);
    placeholder->setAlignment(Qt::AlignCenter);
    setCentralWidget(placeholder);
}

void MainWindow::bringToFront()
{
    if (isMinimized()) {
        showNormal();
    } else {
        show();
    }
    raise();
    activateWindow();
}

} // namespace brindlet
