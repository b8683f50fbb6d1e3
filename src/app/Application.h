#pragma once

#include <QStringList>

#include <functional>

namespace brindlet {

// Extra work for programs that run the application in-process (test drivers).
struct LaunchHooks {
    // Runs once on the main thread after the start-up steps and the main window are done.
    std::function<void()> didLaunch;
};

// The process entry: parses the command line, keeps one instance per user, builds the main window,
// runs the start-up steps once the event loop runs and the termination steps when it ends.
// Returns the process exit code.
int runApplication(int argc, char** argv, const LaunchHooks& hooks = {});

} // namespace brindlet
