#pragma once

#include <functional>
#include <memory>

namespace plimsworth {

// Work done one step per turn of the main queue, so that a long job (a pane filling, runs put on
// in slices, a pane taking a new text) never holds the window. Every MainQueueSteps of the process
// waits in one line: each turn runs one step of the one first in line, which then goes to the back
// while it has more to do, so that panes working at once take turns and never put two steps' work
// on one turn.
//
// A step answers whether more steps follow. start() replaces the work under way (its steps still
// waiting never run); cancel() and the destructor end it.
class MainQueueSteps {
public:
    MainQueueSteps();
    ~MainQueueSteps();
    MainQueueSteps(const MainQueueSteps&) = delete;
    MainQueueSteps& operator=(const MainQueueSteps&) = delete;

    void start(std::function<bool()> step);
    void cancel();
    // Whether steps are still to come.
    bool isRunning() const;

    struct Work;

private:
    std::shared_ptr<Work> m_work;
};

} // namespace plimsworth
