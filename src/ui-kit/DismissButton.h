#pragma once

#include <QToolButton>

#include <functional>

namespace plimsworth {

// A borderless close button ("xmark") that dismisses the sheet or window showing it, when
// clicked and on Escape.
class DismissButton final : public QToolButton {
    Q_OBJECT
public:
    explicit DismissButton(QWidget* parent = nullptr);

    // What dismissing does; by default the button's window is rejected when it is a dialog and
    // closed otherwise.
    void setDismiss(std::function<void()> dismiss) { m_dismiss = std::move(dismiss); }
    void dismiss();

protected:
    void changeEvent(QEvent* event) override;

private:
    void updateIcon();
    std::function<void()> m_dismiss;
};

} // namespace plimsworth
