#pragma once

// One user action timed from the event loop: how long until it is done, the main loop's longest
// stall meanwhile, and the peak memory; and the medians of several such runs as a benchmark's
// counters.
#include "support/BenchTiming.h"
#include "support/MainLoopFigures.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace benchsupport {

struct ActionFigures {
    double ms = 0;
    double stallMs = 0;
    double peakMB = 0;
    bool finished = false;
};

enum class Repaint { no, afterwards };

// Runs `action` from the event loop and turns the loop until `done` (at most two minutes); with
// Repaint::afterwards, also until what changed has been drawn.
inline ActionFigures measureAction(
    const std::function<void()>& action, const std::function<bool()>& done, Repaint repaint = Repaint::no)
{
    QApplication::processEvents();
    resetPeakMemory();
    StallWatch watch;
    watch.start();
    QElapsedTimer clock;
    clock.start();
    QTimer::singleShot(0, action);
    QApplication::processEvents();
    ActionFigures figures;
    while (!(figures.finished = done()) && clock.elapsed() < 120000) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    if (repaint == Repaint::afterwards) {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            window->repaint();
        }
        QApplication::processEvents();
    }
    figures.ms = clock.nsecsElapsed() / 1e6;
    figures.stallMs = watch.stop();
    figures.peakMB = peakMemoryMB();
    return figures;
}

// The runs' median time and stall and their largest peak, each counter's name after `prefix`;
// "unfinished" when a run did not end in time.
inline void reportActionFigures(
    benchmark::State& state, const std::vector<ActionFigures>& runs, const char* prefix = "")
{
    std::vector<double> ms, stall, peak;
    bool finished = true;
    for (const ActionFigures& f : runs) {
        ms.push_back(f.ms);
        stall.push_back(f.stallMs);
        peak.push_back(f.peakMB);
        finished = finished && f.finished;
    }
    const std::string p(prefix);
    state.counters[p + "ms"] = median(ms);
    state.counters[p + "stall_ms"] = median(stall);
    state.counters[p + "peak_MB"] = *std::max_element(peak.begin(), peak.end());
    if (!finished) {
        state.counters[p + "unfinished"] = 1;
    }
}

} // namespace benchsupport
