#pragma once

#include <QMainWindow>

namespace brindlet {

class MainView;
class Store;

// The main window, titled "Brindlet": the three columns of MainView.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    MainWindow(Store& store, QWidget* parent = nullptr);

    MainView* mainView() const { return m_view; }

    // Brings the window to the front (a reopen request).
    void bringToFront();

private:
    MainView* m_view;
};

} // namespace brindlet
