// A small program for the Regex tool's memory test: it runs one case through the tool's model,
// and with "page" through its shown page too, until the run is stored (and the pane complete),
// then prints what it kept and "done", and waits for its input to close, so that the test reads
// its peak memory from outside while it is still there.
//   regex_memory_helper CASE [page]   prints "<matches> <stop message>", then "done"
#include "tools/framework/AttributedTextView.h"
#include "tools/text/ToolRegexManager.h"
#include "tools/text/ToolRegexView.h"

#include <QApplication>
#include <QDeadlineTimer>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

using namespace brindlet;

namespace {

struct Case {
    QString pattern;
    QString text;
};

// The cases by name; an empty pattern for an unknown name.
Case caseNamed(const std::string& name)
{
    const qsizetype twentyMegabytes = 20'000'000;
    if (name == "thirty-groups") {
        // Every unit is a match of 31 groups, one of which takes part: the match cap is reached.
        return { QStringLiteral("(a)").repeated(30) + QStringLiteral("|b"), QString(1'000'001, QLatin1Char('b')) };
    }
    if (name == "hundred-groups") {
        // Every 100 units are a match of 101 groups that all take part.
        return { QStringLiteral("(a)").repeated(100), QString(twentyMegabytes, QLatin1Char('a')) };
    }
    if (name == "every-unit") {
        return { QStringLiteral("(.)"), QString(twentyMegabytes, QLatin1Char('x')) };
    }
    if (name == "runaway") {
        return { QStringLiteral("(a+)+$"), QString(twentyMegabytes, QLatin1Char('a')) };
    }
    if (name == "long-word") {
        return { QStringLiteral("\\w+"), QString(twentyMegabytes, QLatin1Char('a')) };
    }
    return {};
}

bool waitFor(const std::function<bool()>& done)
{
    QDeadlineTimer deadline(240000);
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const Case test = caseNamed(argc > 1 ? argv[1] : "");
    if (test.pattern.isEmpty()) {
        std::fprintf(stderr, "unknown case\n");
        return 2;
    }
    const bool withPage = argc > 2 && std::string(argv[2]) == "page";
    ToolRegexManager manager;
    std::unique_ptr<ToolRegexView> page;
    if (withPage) {
        page = std::make_unique<ToolRegexView>(manager);
        page->resize(1300, 800);
        page->show();
    }
    manager.setCharacters(test.text);
    manager.setPattern(test.pattern);
    manager.evaluate();
    const bool stored = waitFor([&] { return !manager.isEvaluating() && (!page || page->textView()->isComplete()); });
    if (!stored) {
        std::fprintf(stderr, "the run never came back\n");
        return 3;
    }
    std::printf("%lld %s\ndone\n", static_cast<long long>(manager.matches().size()),
        manager.stopMessage().toUtf8().constData());
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) { }
    return 0;
}
