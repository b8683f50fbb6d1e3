#pragma once

#include <thread>
#include <vector>

namespace brindlet {

// Readies, on threads of its own, what the main window's first showing needs and any thread can
// make, while the main thread sets up the display and builds the window: the desktop's font
// configuration (read before the application object exists), the font list and the fallback
// families of the interface's font, and the image readers (the first image read, the menu bar's
// overflow icon, loads every one of them). Each is made once per process under its own lock: the
// main thread finds it made, or waits for the rest. Going, a warm-up waits for its threads (only
// a very short run gets there first).
class StartupWarmUp {
public:
    // Before the application object: the font configuration.
    static StartupWarmUp fontConfiguration();
    // Once the application object exists, and gone before it: the font list and the image readers.
    static StartupWarmUp windowParts();

    StartupWarmUp(StartupWarmUp&&) = default;
    StartupWarmUp& operator=(StartupWarmUp&&) = delete;
    ~StartupWarmUp();

private:
    StartupWarmUp() = default;

    std::vector<std::thread> m_threads;
};

} // namespace brindlet
