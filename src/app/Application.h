#pragma once

#include <QStringList>

namespace brindlet {

// The process entry: parses the command line, keeps one instance per user, wires the
// lifecycle and runs the event loop. Returns the process exit code.
int runApplication(int argc, char** argv);

} // namespace brindlet
