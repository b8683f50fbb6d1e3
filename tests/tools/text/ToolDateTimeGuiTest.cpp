/*
 * Drives the date and time page through its real widgets and checks that the page and its manager
 * stay in step. The manager holds the timestamp, the focus and the picker style; typing, clicks
 * and focus changes go from the widgets to it and come back as row texts, field text and picker
 * dates. Which field leads depends on the focus, so tests that move the focus first show and
 * activate a window. Delays run on a virtual scheduler that the tests advance by hand. The manager
 * is made before the page and outlives it.
 */
#include "foundation/Scheduler.h"
#include "support/TestSupport.h"
#include "tools/ToolPageSupport.h"
#include "tools/text/ToolDateTime.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

#include <chrono>
#include <functional>

using namespace brindlet;
using namespace std::chrono_literals;
using Manager = ToolDateTimeManager;

TEST(ToolDateTimeView, SectionsAndRows)
{
    // A fixed locale and time zone keep the texts the same on every machine.
    Manager manager(QStringLiteral("en_US"), QStringLiteral("UTC"));
    ToolDateTimeView page(manager);
    EXPECT_EQ(testsupport::sectionTitles(page),
        (QStringList { QStringLiteral("Timestamp"), QStringLiteral("Formats"), QStringLiteral("Components") }));
    EXPECT_EQ(page.styleButton(0)->text(), QStringLiteral("Compact"));
    EXPECT_EQ(page.styleButton(1)->text(), QStringLiteral("Graphical"));
    // No timestamp is set in this test, so the rows are checked only for having some text, not for
    // a certain value.
    for (const char* row : { "ISO 8601", "Complete", "Short", "Custom", "Year", "Month", "Day", "Hour", "Minute",
             "Second", "Weekday", "Week of year", "Week of month", "Is leap year" }) {
        EXPECT_FALSE(page.value(QString::fromLatin1(row)).isEmpty()) << row;
    }
    EXPECT_EQ(page.patternField()->text(), QStringLiteral("dd MMM yyyy"));
}

TEST(ToolDateTimeView, PickerAndTimestampFollowTheFocus)
{
    plimsworth::ScopedVirtualScheduler scheduler;
    Manager manager(QStringLiteral("en_US"), QStringLiteral("UTC"));
    ToolDateTimeView page(manager);
    page.show();
    page.activateWindow();
    // A widget gets the keyboard focus only in an active window, so everything below depends on
    // this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));

    page.timestampField()->setFocus();
    ASSERT_EQ(manager.focus(), Manager::FocusElement::timestampTextField);
    // With all the text selected, the first key typed replaces what the field held.
    page.timestampField()->selectAll();
    // Scientific notation is read as a number: 1e9 seconds after the epoch is 2001-09-09 01:46:40
    // UTC. The field keeps the text as typed and is not rewritten to 1000000000 while it leads.
    QTest::keyClicks(page.timestampField(), QStringLiteral("1e9"));
    EXPECT_EQ(page.timestampField()->text(), QStringLiteral("1e9"));
    EXPECT_EQ(page.value(QStringLiteral("ISO 8601")), QStringLiteral("2001-09-09T01:46:40Z"));
    EXPECT_EQ(page.value(QStringLiteral("Year")), QStringLiteral("2001"));
    EXPECT_EQ(page.compactPicker()->date(), QDate(2001, 9, 9));

    // Letters after the number leave the date where it was.
    QTest::keyClicks(page.timestampField(), QStringLiteral("x"));
    EXPECT_EQ(page.value(QStringLiteral("ISO 8601")), QStringLiteral("2001-09-09T01:46:40Z"));

    // The picker leads once it has the focus: the text follows as whole seconds.
    page.compactPicker()->setFocus();
    ASSERT_EQ(manager.focus(), Manager::FocusElement::datePicker);
    // One day later adds 86,400 seconds, from 1000000000 to 1000086400, so changing the date keeps
    // the time of day at 01:46:40.
    page.compactPicker()->setDate(QDate(2001, 9, 10));
    EXPECT_EQ(page.timestampField()->text(), QStringLiteral("1000086400"));

    // The style switch swaps the pickers and keeps the date.
    page.styleButton(1)->click();
    EXPECT_EQ(manager.datePickerStyle(), Manager::DatePickerStyle::graphical);
    EXPECT_EQ(page.pickers()->currentIndex(), 1);
    EXPECT_EQ(page.calendar()->selectedDate(), QDate(2001, 9, 10));
    EXPECT_EQ(manager.timestamp(), QStringLiteral("1000086400"));
}

TEST(ToolDateTimeView, TheCustomRowFollowsThePatternHalfASecondLater)
{
    plimsworth::ScopedVirtualScheduler scheduler;
    Manager manager(QStringLiteral("en_US"), QStringLiteral("UTC"));
    // Puts the manager in the state of someone typing in the timestamp field, without needing a
    // window; 0 is then midnight on 1 January 1970 in UTC.
    manager.setFocus(Manager::FocusElement::timestampTextField);
    manager.setTimestamp(QStringLiteral("0"));
    ToolDateTimeView page(manager);
    page.show();
    EXPECT_EQ(page.value(QStringLiteral("Custom")), QStringLiteral("01 Jan 1970"));
    page.patternField()->selectAll();
    QTest::keyClicks(page.patternField(), QStringLiteral("yyyy"));
    // No virtual time passes while the keys are typed, so the wait counts from here: at 400 ms the
    // old pattern still holds, and at 500 ms the new one applies.
    scheduler->advance(400ms);
    EXPECT_EQ(page.value(QStringLiteral("Custom")), QStringLiteral("01 Jan 1970"));
    scheduler->advance(100ms);
    EXPECT_EQ(page.value(QStringLiteral("Custom")), QStringLiteral("1970"));
}

// The page goes while one of its fields has the focus (the tool or the window closed): its widgets
// hand the focus on as they go, after the page's own members, and the page no longer follows it.
// The manager is left with no field in focus.
TEST(ToolDateTimeView, ThePageGoesWhileOneOfItsFieldsHasTheFocus)
{
    struct Case {
        const char* name;
        Manager::DatePickerStyle style;
        // Holds a pointer to one of the page's accessors, called with the page as its argument;
        // the differing widget types all convert to QWidget*.
        std::function<QWidget*(const ToolDateTimeView&)> field;
        Manager::FocusElement focus;
    };
    // The style has to fit the field: the pickers share a stack, and the one that is not current
    // is hidden and cannot take the focus.
    const Case cases[] = {
        { "timestamp", Manager::DatePickerStyle::compact, &ToolDateTimeView::timestampField,
            Manager::FocusElement::timestampTextField },
        { "compact picker", Manager::DatePickerStyle::compact, &ToolDateTimeView::compactPicker,
            Manager::FocusElement::datePicker },
        { "calendar", Manager::DatePickerStyle::graphical, &ToolDateTimeView::calendar,
            Manager::FocusElement::datePicker },
    };
    for (const Case& entry : cases) {
        plimsworth::ScopedVirtualScheduler scheduler;
        Manager manager(QStringLiteral("en_US"), QStringLiteral("UTC"));
        // Set before the page is built, so that the page opens with the right picker showing.
        manager.setDatePickerStyle(entry.style);
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* before = new QLineEdit; // a field of the window outside the page, on each side of it
        auto* page = new ToolDateTimeView(manager);
        auto* after = new QLineEdit;
        column->addWidget(before);
        column->addWidget(page);
        column->addWidget(after);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window)) << entry.name;
        entry.field(*page)->setFocus();
        ASSERT_EQ(manager.focus(), entry.focus) << entry.name;

        // Deleted at once, not later through the event loop, so the focus moves during this
        // statement while the manager, the window and its other two fields still exist. The window
        // owned the page through its layout; a deleted child leaves its parent, so it is not
        // deleted again with the window.
        delete page;
        EXPECT_EQ(manager.focus(), Manager::FocusElement::none) << entry.name;
    }
}
