// A small program for the single-instance process test: one launch as the application makes it.
//   single_instance_helper RUNTIME-FOLDER LIBRARY-LOCK ARGUMENT [PATIENCE-MS]
// It prints "ready", waits for a line on its input (so that the test starts many at one moment),
// claims the instance with ARGUMENT as its one argument and prints the outcome ("running",
// "handedOver", "unanswered", "notListening" or "fault"). The instance then prints "received <argument>" for each
// launch handed to it, until a second line on its input ends it (in order: its socket goes) or a signal.
#include "foundation/SingleInstanceGuard.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

namespace {

void say(const QByteArray& line)
{
    std::printf("%s\n", line.constData());
    std::fflush(stdout);
}

bool readLine()
{
    char c = 0;
    while (::read(STDIN_FILENO, &c, 1) == 1) {
        if (c == '\n') {
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 4 && arguments.size() != 5) {
        return 2;
    }
    const QString runtime = arguments.at(1);
    const std::chrono::milliseconds patience = arguments.size() == 5
        ? std::chrono::milliseconds(arguments.at(4).toLongLong())
        : plimsworth::SingleInstanceGuard::defaultPatience;
    plimsworth::SingleInstanceGuard guard(
        { runtime + "/guard.sock", runtime + "/guard.lock", arguments.at(2), {} }, patience);
    say("ready");
    if (!readLine()) {
        return 1;
    }
    switch (guard.claim({ arguments.at(3) })) {
    case plimsworth::SingleInstanceGuard::Claim::running:
        say("running");
        break;
    case plimsworth::SingleInstanceGuard::Claim::handedOver:
        say("handedOver");
        return 0;
    case plimsworth::SingleInstanceGuard::Claim::unanswered:
        say("unanswered");
        return 0;
    case plimsworth::SingleInstanceGuard::Claim::notListening:
        say("notListening");
        return 0;
    case plimsworth::SingleInstanceGuard::Claim::fault:
        say("fault");
        return 0;
    }
    QObject::connect(&guard, &plimsworth::SingleInstanceGuard::messageReceived,
        [](const QStringList& received) { say("received " + received.join(' ').toUtf8()); });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &application, [&] {
        input.setEnabled(false);
        readLine();
        application.quit();
    });
    return application.exec();
}
