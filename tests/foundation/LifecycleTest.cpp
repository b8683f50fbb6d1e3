// The lifecycle's announcements: the work that must come before every save runs ahead of every
// handler of willResignActive and willTerminate, and willTerminate comes once; a quit asked for
// waits for the answer to the question before quitting.
#include "foundation/Lifecycle.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <vector>

using plimsworth::Lifecycle;

TEST(Lifecycle, WorkBeforeSavingRunsAheadOfEveryHandler)
{
    Lifecycle& lifecycle = Lifecycle::shared();
    QStringList happened;
    QObject receiver;
    // Handlers connected before the work was set still come after it.
    QObject::connect(&lifecycle, &Lifecycle::willResignActive, &receiver, [&] { happened << "resign handler"; });
    QObject::connect(&lifecycle, &Lifecycle::willTerminate, &receiver, [&] { happened << "terminate handler"; });
    lifecycle.setBeforeSaving([&] { happened << "editors synced"; });

    lifecycle.resignActive();
    lifecycle.terminate();
    lifecycle.terminate();
    EXPECT_EQ(happened, (QStringList { "editors synced", "resign handler", "editors synced", "terminate handler" }));
    lifecycle.setBeforeSaving({});
}

TEST(Lifecycle, AQuitGoesAheadOnlyWhenTheQuestionSaysSoAndAQuitWithoutAskingIsNotAsked)
{
    Lifecycle& lifecycle = Lifecycle::shared();
    QStringList happened;
    bool answer = false;
    lifecycle.setShouldTerminate([&] {
        happened << (answer ? "asked: quit" : "asked: stay");
        return answer;
    });
    struct Step {
        const char* what;
        std::function<void()> quit;
        bool answer;
        QStringList happened; // from the quit to the end of the loop
    };
    const std::vector<Step> steps {
        { "a quit asked for, answered stay, then quit", [] { QCoreApplication::quit(); }, false,
            { "asked: stay", "asked: quit", "loop ended" } },
        { "a quit without asking", [&] { lifecycle.quitWithoutAsking(); }, false, { "loop ended" } },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        happened.clear();
        answer = step.answer;
        QTimer::singleShot(0, [&] {
            step.quit();
            if (!answer && !happened.isEmpty()) { // kept running: the next quit is let through
                answer = true;
                QCoreApplication::quit();
            }
        });
        QTimer watchdog; // a loop that never ends ends with 1
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        watchdog.start(20000);
        EXPECT_EQ(QCoreApplication::exec(), 0);
        happened << "loop ended";
        EXPECT_EQ(happened, step.happened);
    }
    lifecycle.setShouldTerminate({});
}
