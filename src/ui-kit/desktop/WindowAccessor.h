#pragma once

#include <QWidget>

#include <functional>

namespace plimsworth {

// An invisible widget that reports the window it sits in, once, on the main-queue turn after it
// is made. Put it anywhere inside a window's content. A widget that is in no window by then
// (or is destroyed first) never reports.
class WindowAccessor : public QWidget {
public:
    explicit WindowAccessor(std::function<void(QWidget* window)> onWindow, QWidget* parent = nullptr);
};

} // namespace plimsworth
