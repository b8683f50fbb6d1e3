#include "foundation/MainQueueSteps.h"

#include "foundation/Scheduler.h"

#include <cstdint>
#include <deque>
#include <utility>

namespace plimsworth {

struct MainQueueSteps::Work {
    std::function<bool()> step;
    // Tells the place in line of the work under way from those of work replaced or ended.
    std::uint64_t generation = 0;
    bool running = false;
};

namespace {

struct Place {
    std::weak_ptr<MainQueueSteps::Work> work;
    std::uint64_t generation;
};

std::deque<Place>& line()
{
    static std::deque<Place> places;
    return places;
}

bool turnPosted = false;

void postTurn();

// Runs the next step of the first work in line that is still under way.
void runTurn()
{
    turnPosted = false;
    std::deque<Place>& places = line();
    while (!places.empty()) {
        const Place place = places.front();
        places.pop_front();
        const std::shared_ptr<MainQueueSteps::Work> work = place.work.lock();
        if (!work || !work->running || work->generation != place.generation) {
            continue;
        }
        // The step may start other work on its own MainQueueSteps, or end it: it runs from here.
        std::function<bool()> step = std::move(work->step);
        const bool more = step();
        if (work->generation == place.generation) {
            work->running = more;
            if (more) {
                work->step = std::move(step);
                places.push_back(place);
            }
        }
        break;
    }
    if (!places.empty()) {
        postTurn();
    }
}

void postTurn()
{
    if (!turnPosted) {
        turnPosted = true;
        runOnMainQueue(runTurn);
    }
}

} // namespace

MainQueueSteps::MainQueueSteps()
    : m_work(std::make_shared<Work>())
{
}

MainQueueSteps::~MainQueueSteps() = default;

void MainQueueSteps::start(std::function<bool()> step)
{
    m_work->step = std::move(step);
    m_work->running = true;
    line().push_back({ m_work, ++m_work->generation });
    postTurn();
}

void MainQueueSteps::cancel()
{
    ++m_work->generation;
    m_work->running = false;
    m_work->step = nullptr;
}

bool MainQueueSteps::isRunning() const
{
    return m_work->running;
}

} // namespace plimsworth
