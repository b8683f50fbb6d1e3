#pragma once

#include "foundation/Scheduler.h"

#include <QRunnable>

#include <memory>
#include <utility>

namespace brindlet {

// Frees large results (a million matches, their rows and highlights) off the main thread, where
// letting go of them would hold the window. A value handed over is let go of on a background
// thread once the main queue's current turn is over, by when the copies made during that turn are
// gone. Every long-lived holder of such a value hands its old one over, so that whichever lets go
// last does so off the main thread.
class BackgroundRelease final {
public:
    template <typename T> static void release(T value)
    {
        auto held = std::make_shared<T>(std::move(value));
        // What stays in `held` once moved out is empty, wherever it is let go of.
        plimsworth::runOnMainQueue([held] { start(new Task<T>(std::move(*held))); });
    }

private:
    template <typename T> class Task final : public QRunnable {
    public:
        explicit Task(T value)
            : m_value(std::move(value))
        {
        }
        void run() override { m_value = T(); }

    private:
        T m_value;
    };
    // Runs `task` on the one thread that frees results, then deletes it there.
    static void start(QRunnable* task);
};

} // namespace brindlet
