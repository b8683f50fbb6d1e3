#include "support/CrashReport.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {

// Everything the handler uses is made before any crash: it may only call async-signal-safe
// functions (write, fork, execvp, waitpid, raise).
char processId[24];
char headline[160];
char* gdbArguments[16];

void writeText(const char* text)
{
    size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t written = ::write(STDERR_FILENO, text, left);
        if (written <= 0 && errno != EINTR) {
            return;
        }
        if (written > 0) {
            text += written;
            left -= size_t(written);
        }
    }
}

const char* signalName(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    case SIGABRT:
        return "SIGABRT";
    }
    return "a fatal signal";
}

void reportCrash(int signal)
{
    writeText(headline);
    writeText(signalName(signal));
    writeText(", backtrace follows ***\n");
    const pid_t debugger = ::fork();
    if (debugger == 0) {
        ::dup2(STDERR_FILENO, STDOUT_FILENO);
        ::execvp(gdbArguments[0], gdbArguments);
        writeText("*** no backtrace: gdb could not be started ***\n");
        ::_exit(127);
    }
    if (debugger > 0) {
        int status = 0;
        while (::waitpid(debugger, &status, 0) < 0 && errno == EINTR) { }
    }
    // The handler was reset on entry: the signal, raised again, ends the process with a core once
    // this handler returns.
    ::raise(signal);
}

} // namespace

void installCrashReport()
{
    std::snprintf(processId, sizeof processId, "%d", int(::getpid()));
    std::snprintf(headline, sizeof headline, "\n*** test program %d died: ", int(::getpid()));
    // A bounded wait: a debugger that hangs must not hold the test run.
    const char* arguments[]
        = { "timeout", "120", "gdb", "-batch", "-nx", "-p", processId, "-ex", "thread apply all bt", nullptr };
    static_assert(sizeof arguments / sizeof *arguments <= sizeof gdbArguments / sizeof *gdbArguments);
    for (size_t i = 0; i < sizeof arguments / sizeof *arguments; ++i) {
        gdbArguments[i] = const_cast<char*>(arguments[i]);
    }
    // gdb, a child of this process, may attach to it where the kernel limits that to the parent.
    ::prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);

    // A stack of its own, so that a stack overflow is reported too.
    static char alternateStack[256 * 1024];
    stack_t stack {};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    ::sigaltstack(&stack, nullptr);

    struct sigaction action { };
    action.sa_handler = reportCrash;
    action.sa_flags = SA_RESETHAND | SA_ONSTACK;
    ::sigemptyset(&action.sa_mask);
    for (const int signal : { SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT }) {
        ::sigaction(signal, &action, nullptr);
    }
}

} // namespace testsupport
