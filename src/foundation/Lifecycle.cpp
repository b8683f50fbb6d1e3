#include "foundation/Lifecycle.h"

#include <QCoreApplication>
#include <QEvent>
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
        Lifecycle::shared().quitWithoutAsking();
    });

    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : { SIGTERM, SIGINT, SIGHUP }) {
        ::sigaction(signalNumber, &action, nullptr);
    }
}

void Lifecycle::setShouldTerminate(std::function<bool()> question)
{
    m_shouldTerminate = std::move(question);
    if (!m_guarding && QCoreApplication::instance() != nullptr) {
        m_guarding = true;
        QCoreApplication::instance()->installEventFilter(this);
    }
}

bool Lifecycle::shouldTerminate()
{
    if (m_asking) {
        return false; // a second quit while the first is still being answered
    }
    if (!m_shouldTerminate) {
        return true;
    }
    m_asking = true;
    const bool terminates = m_shouldTerminate();
    m_asking = false;
    return terminates;
}

void Lifecycle::quitWithoutAsking()
{
    m_quitsWithoutAsking = true;
    QCoreApplication::quit();
}

bool Lifecycle::eventFilter(QObject* watched, QEvent* event)
{
    // Every orderly quit reaches the application object as one Quit event, whether a menu asked
    // for it or the last window closed; eating it keeps the application running.
    if (event->type() != QEvent::Quit || watched != QCoreApplication::instance()) {
        return false;
    }
    if (m_quitsWithoutAsking) {
        m_quitsWithoutAsking = false;
        return false;
    }
    return !shouldTerminate();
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
