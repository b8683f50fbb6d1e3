// The X11 connection under an application without a display (the command-line paths, the
// headless tests): there is none to find, and nothing takes the application for another kind.
#include "ui-kit/desktop/X11.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>

using namespace plimsworth;

TEST(X11, NoConnectionUnderAnApplicationWithoutADisplay)
{
    ASSERT_NE(QCoreApplication::instance(), nullptr);
    ASSERT_EQ(qobject_cast<QGuiApplication*>(QCoreApplication::instance()), nullptr) << "not a headless test";
    EXPECT_EQ(X11::connection(), nullptr);
    X11::RoundTrip trip(X11::connection());
    EXPECT_TRUE(trip.isAnswered()) << "without a connection a round trip is answered at once";
}
