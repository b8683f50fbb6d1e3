#pragma once

#include <QWidget>

namespace plimsworth {
class Toaster;
}

// A test fixture that shows the UI kit's pieces together: a banner toast, a progress toast,
// tag chips in a flow layout and a rounded translucent panel.
class DemoScreen : public QWidget {
public:
    explicit DemoScreen(QWidget* parent = nullptr);
    ~DemoScreen() override;

    // Shows the two toasts (they appear on the next main-queue turn).
    void showToasts();

    plimsworth::Toaster& bannerToaster() { return *m_bannerToaster; }
    plimsworth::Toaster& progressToaster() { return *m_progressToaster; }
    QWidget* chips() const { return m_chips; }
    QWidget* panel() const { return m_panel; }

private:
    plimsworth::Toaster* m_bannerToaster;
    plimsworth::Toaster* m_progressToaster;
    QWidget* m_chips = nullptr;
    QWidget* m_panel = nullptr;
};
