/*
 * Checks a delayed callback tied to a page's visibility, and two widgets that offer a row of
 * choices. The callback runs on virtual time, which the test moves by hand to just before and onto
 * the moment it is due. The two widgets differ in who moves the choice: ChoiceButtons reports a
 * click and waits for setCurrent(), while SegmentedPicker selects the clicked segment itself.
 */
#include "foundation/Scheduler.h"
#include "tools/framework/ChoiceButtons.h"
#include "tools/framework/PageObservation.h"
#include "tools/framework/SegmentedPicker.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QPushButton>
#include <QSignalSpy>

#include <chrono>

using namespace brindlet;
using std::chrono::milliseconds;

namespace {

// A bare source of change signals. Q_OBJECT in a .cpp file needs the .moc include at the end.
class Model : public QObject {
    Q_OBJECT
signals:
    void changed(const QString& value);
};

} // namespace

TEST(PageObservation, RunsTheDelayAfterTheLastChangeAndOnceAfterEachShow)
{
    plimsworth::ScopedVirtualScheduler scheduler;
    Model model;
    QWidget page;
    int runs = 0;
    // The delay is in seconds: 0.5 is the 500 ms that the steps below add up to.
    PageObservation::attach(&page, &model, &Model::changed, 0.5, [&] { ++runs; });

    emit model.changed(QStringLiteral("while hidden")); // not watched yet
    scheduler->advance(milliseconds(1000));
    EXPECT_EQ(runs, 0);

    page.show();
    scheduler->advance(milliseconds(499));
    EXPECT_EQ(runs, 0);
    scheduler->advance(milliseconds(1));
    EXPECT_EQ(runs, 1); // the value that stood when the page appeared

    for (int i = 0; i < 5; ++i) { // steady typing: each change restarts the wait
        emit model.changed(QString::number(i));
        // 300 ms is less than the delay, so no wait runs out. The last change has then waited 300
        // ms, and the 200 ms after the loop complete its 500.
        scheduler->advance(milliseconds(300));
    }
    EXPECT_EQ(runs, 1);
    scheduler->advance(milliseconds(200));
    EXPECT_EQ(runs, 2);

    emit model.changed(QStringLiteral("then hidden"));
    page.hide(); // a pending run is dropped
    scheduler->advance(milliseconds(1000));
    EXPECT_EQ(runs, 2);
    page.show();
    // This run comes from the new wait that showing starts, not from the change dropped above.
    scheduler->advance(milliseconds(500));
    EXPECT_EQ(runs, 3);
}

TEST(ChoiceButtons, TheCurrentChoiceIsTheProminentButton)
{
    ChoiceButtons buttons({ QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three") });
    QSignalSpy chosen(&buttons, &ChoiceButtons::chosen);
    ASSERT_EQ(buttons.count(), 3);
    EXPECT_EQ(buttons.button(1)->text(), QStringLiteral("Two"));
    buttons.setCurrent(0);
    EXPECT_TRUE(buttons.isProminent(0));
    // Kept to compare with button 2 later: prominence must look the same on whichever button has
    // it.
    const QString prominentStyle = buttons.button(0)->styleSheet();
    EXPECT_NE(prominentStyle, buttons.button(1)->styleSheet());

    buttons.button(2)->click();
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 2);
    EXPECT_TRUE(buttons.isProminent(0)); // the owner decides
    buttons.setCurrent(2);
    EXPECT_FALSE(buttons.isProminent(0));
    EXPECT_EQ(buttons.button(2)->styleSheet(), prominentStyle);
}

TEST(SegmentedPicker, OneSegmentIsSelectedAndChoosingAnnouncesIt)
{
    SegmentedPicker picker({ QStringLiteral("Encode"), QStringLiteral("Decode") });
    QSignalSpy chosen(&picker, &SegmentedPicker::chosen);
    picker.setCurrent(0);
    EXPECT_EQ(picker.current(), 0);
    picker.segment(1)->click();
    EXPECT_EQ(picker.current(), 1);
    // The spy was listening during setCurrent(0) too, so a count of one means that call announced
    // nothing.
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 1);
    EXPECT_EQ(picker.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
}

#include "PageObservationGuiTest.moc"
