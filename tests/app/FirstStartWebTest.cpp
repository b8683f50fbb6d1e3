// The first start as a new user sees it, from the outside: the real `brindlet` program on an X
// display, keys sent with xdotool. The main window comes up, then the onboarding.
#include "foundation/UserDefaults.h"
#include "onboarding/OnboardManager.h"
#include "support/DesktopDriver.h"

#include <gtest/gtest.h>

#include <QRect>

using namespace brindlet;
using namespace desktopdriver;

namespace {

// The visible windows titled "Brindlet": the main window, and the onboarding once it is up.
QStringList brindletWindows()
{
    const Result found = xdotool({ QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                     QStringLiteral("^Brindlet$") },
        10000);
    return found.exitCode == 0 ? found.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts) : QStringList();
}

bool isVisible(const QString& window)
{
    return brindletWindows().contains(window);
}

} // namespace

// Nobody has used the main window yet when the onboarding comes up: the onboarding takes the
// keyboard, and Return goes through its pages at once (the last one's Return closes it).
TEST(FirstStart, TheOnboardingTakesTheKeyboardFromTheUnusedMainWindow)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "runs on an X display";
    plimsworth::UserDefaults::standard().remove(QString::fromLatin1(OnboardManager::hasOnboardedKey));

    RunningProgram program(QStringLiteral(BRINDLET_BINARY));
    ASSERT_FALSE(testing::Test::HasFailure());
    QString mainWindow;
    ASSERT_TRUE(poll([&] {
        mainWindow = brindletWindows().value(0);
        return !mainWindow.isEmpty();
    })) << "the main window did not come up";
    // As a window manager does, the window just shown has the keyboard.
    xdotool({ QStringLiteral("windowfocus"), QStringLiteral("--sync"), mainWindow });
    ASSERT_TRUE(poll([&] { return focusedWindow() == mainWindow; }));

    QString onboarding;
    ASSERT_TRUE(poll([&] {
        for (const QString& window : brindletWindows())
            if (window != mainWindow)
                onboarding = window;
        return !onboarding.isEmpty();
    })) << "the onboarding did not come up";
    EXPECT_TRUE(poll([&] { return focusedWindow() == onboarding; })) << "the onboarding did not take the keyboard";
    saveShot(windowGeometry(onboarding), "first-start-onboarding.png");

    // Three pages on; the fourth Return is the last page's "Done".
    keys({ QStringLiteral("Return"), QStringLiteral("Return"), QStringLiteral("Return") });
    EXPECT_TRUE(isVisible(onboarding)) << "Return closed the onboarding before its last page";
    keys({ QStringLiteral("Return") });
    EXPECT_TRUE(poll([&] { return !isVisible(onboarding); })) << "Return did not go through the pages";
    EXPECT_TRUE(isVisible(mainWindow));
}
