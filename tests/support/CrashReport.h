#pragma once

// A test program that dies of a fatal signal (a crash, an abort such as "pure virtual method
// called") prints the backtrace of every thread to standard error before it goes: gdb attaches to
// the dying process from the signal handler. The signal then takes its usual course, so the core
// is still written where the system keeps cores. The log of a crash that happened once under load
// is then enough to find its cause.

namespace testsupport {

// Installs the handlers; call once, early in main().
void installCrashReport();

} // namespace testsupport
