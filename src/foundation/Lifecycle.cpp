#include "foundation/Lifecycle.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace plimsworth {

namespace {

int signalPipe[2] = { -1, -1 };

void onSignal(int signalNumber)
{
    const char byte = static_cast<char>(signalNumber);
    // Only async-signal-safe calls here; a full pipe means a quit is already pending.
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

} // namespace

Lifecycle& Lifecycle::shared()
{
    static Lifecycle* instance = new Lifecycle;
    return *instance;
}

void Lifecycle::install()
{
    if (m_installed || QCoreApplication::instance() == nullptr) {
        return;
    }
    m_installed = true;

    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &Lifecycle::terminate);

    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) {
        return;
    }
    ::fcntl(signalPipe[1], F_SETFL, O_NONBLOCK);
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [] {
        char byte = 0;
        [[maybe_unused]] const auto bytesRead = ::read(signalPipe[0], &byte, 1);
        QCoreApplication::quit();
    });

    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : { SIGTERM, SIGINT, SIGHUP }) {
        ::sigaction(signalNumber, &action, nullptr);
    }
}

void Lifecycle::terminate()
{
    if (m_terminated) {
        return;
    }
    m_terminated = true;
    runBeforeSaving();
    emit willTerminate();
}

void Lifecycle::resignActive()
{
    runBeforeSaving();
    emit willResignActive();
}

} // namespace plimsworth
