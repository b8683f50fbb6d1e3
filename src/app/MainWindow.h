#pragma once

#include <QMainWindow>

namespace brindlet {

// The main window. For now an empty frame titled "Brindlet".
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);

    // Brings the window to the front (a reopen request).
    void bringToFront();
};

} // namespace brindlet
