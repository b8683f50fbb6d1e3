/*
 * Drives a real OnboardView in a window with mouse and keyboard, and checks paging, the texts and
 * pictures shown, the focus and how the window closes. The view takes its content from the static
 * plimsworth::Config, so each test that needs pages sets them before show() and the fixture resets
 * everything afterwards. Finishing runs the didOnboard hook, which counts the calls and notes
 * whether the window was still open. Closing is checked only after the main queue has been
 * drained.
 */
#include "onboarding/OnboardView.h"

#include "foundation/Config.h"
#include "onboarding/ImageAsset.h"
#include "onboarding/OnboardPage.h"
#include "onboarding/PageControl.h"
#include "ui-kit/Color.h"
#include "ui-kit/PagerView.h"
#include "ui-kit/TextLabel.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

using brindlet::OnboardView;
using Page = plimsworth::Config::Onboard::Page;

namespace {

class OnboardViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        plimsworth::Config::app.name = QStringLiteral("Brindlet");
        plimsworth::Config::onboard.intro.tagline = QStringLiteral("Snippets and tools.");
        // Records the window's visibility at the moment of the call, as it can't be told
        // afterwards whether the hook or the closing came first.
        plimsworth::Config::onboard.didOnboard = [this] {
            ++finished;
            windowOpenWhenFinished = window.isVisible();
        };
    }
    // These are statics, and the hook captures this fixture, so neither may carry over into the
    // next test.
    void TearDown() override
    {
        plimsworth::Config::app = {};
        plimsworth::Config::onboard = {};
    }

    // Pages have to be configured before this call. The returned view is a child of window, which
    // deletes it, so tests must not delete it themselves.
    OnboardView* show()
    {
        auto* view = new OnboardView(&window);
        window.resize(500, 700);
        view->resize(500, 700);
        window.show();
        testsupport::drainMainQueue();
        return view;
    }

    QWidget window;
    int finished = 0;
    bool windowOpenWhenFinished = false;
};

} // namespace

TEST_F(OnboardViewTest, StepsThroughTheIntroAndEachPageThenFinishes)
{
    plimsworth::Config::onboard.pages = { { "onboard1", "universal access", "One." }, { "onboard2", "Two", "Two." },
        { "onboard3", "Three", "Three." } };
    OnboardView* view = show();
    // Three configured pages follow the intro, so the indexes run from 0 to 3 and the count is 4.
    ASSERT_EQ(view->lastPageIndex(), 3);
    EXPECT_EQ(view->pager()->pageCount(), 4);
    EXPECT_EQ(view->pageControl()->numberOfPages(), 4);
    EXPECT_NE(dynamic_cast<brindlet::OnboardIntroPage*>(view->page(0)), nullptr);

    // The expected state on arriving at each index: the previous button is missing only on the
    // intro, and the next button changes its symbol only on the last page.
    struct Step {
        int index;
        bool previousShown;
        const char* nextSymbol;
    };
    const Step steps[] = { { 0, false, "arrow.right" }, { 1, true, "arrow.right" }, { 2, true, "arrow.right" },
        { 3, true, "paperplane" } };
    for (const Step& step : steps) {
        EXPECT_EQ(view->pageIndex(), step.index);
        EXPECT_EQ(view->previousButton()->isVisible(), step.previousShown) << step.index;
        EXPECT_EQ(view->nextButton()->symbol(), QString::fromLatin1(step.nextSymbol)) << step.index;
        // No click on the last page, because there it would finish; the loop ends on index 3 with
        // the window open.
        if (step.index < 3) {
            QTest::mouseClick(view->nextButton(), Qt::LeftButton);
        }
    }
    QTest::mouseClick(view->previousButton(), Qt::LeftButton);
    EXPECT_EQ(view->pageIndex(), 2);
    EXPECT_EQ(finished, 0);

    // The first click goes from page 2 back to 3, and the second one finishes.
    QTest::mouseClick(view->nextButton(), Qt::LeftButton);
    QTest::mouseClick(view->nextButton(), Qt::LeftButton);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(windowOpenWhenFinished) << "the hook runs before the window closes";
    testsupport::drainMainQueue();
    EXPECT_FALSE(window.isVisible());
}

TEST_F(OnboardViewTest, WithoutConfiguredPagesTheIntroIsTheOnlyAndLastPage)
{
    // No pages are set here, so the list is empty, as TearDown leaves it.
    OnboardView* view = show();
    EXPECT_EQ(view->lastPageIndex(), 0);
    EXPECT_EQ(view->pageControl()->numberOfPages(), 1);
    EXPECT_FALSE(view->previousButton()->isVisible());
    EXPECT_EQ(view->nextButton()->symbol(), QStringLiteral("paperplane"));
    // On page 0 the next button sits alone at the trailing edge.
    EXPECT_GT(view->nextButton()->mapTo(view, QPoint()).x(), view->width() / 2);
    QTest::mouseClick(view->nextButton(), Qt::LeftButton);
    EXPECT_EQ(finished, 1);
    testsupport::drainMainQueue();
    EXPECT_FALSE(window.isVisible());
}

TEST_F(OnboardViewTest, DotsAndDirectMovesStayWithinThePages)
{
    plimsworth::Config::onboard.pages = { { "onboard1", "One", "" }, { "onboard2", "Two", "" } };
    OnboardView* view = show();
    brindlet::PageControl* dots = view->pageControl();
    // A dot is hit by its own rectangle, and the jump from 0 to 2 skips page 1.
    QTest::mouseClick(dots, Qt::LeftButton, {}, dots->dotRect(2).center());
    EXPECT_EQ(view->pageIndex(), 2);
    QTest::mouseClick(dots, Qt::LeftButton, {}, dots->dotRect(0).center());
    EXPECT_EQ(view->pageIndex(), 0);
    // A point outside the control belongs to no dot, which is reported as -1.
    EXPECT_EQ(dots->dotAt(QPoint(-5, -5)), -1);

    // Out-of-range indexes are clamped: with the intro and two pages, -4 becomes 0 and 99 becomes
    // 2.
    view->setPageIndex(-4);
    EXPECT_EQ(view->pageIndex(), 0);
    view->setPageIndex(99);
    EXPECT_EQ(view->pageIndex(), 2);
    // A drag past the last page settles on it.
    EXPECT_EQ(plimsworth::PagerView::indexAfterDrag(2, -900, 468, 3), 2);
    // Neither a move to the last page nor one aimed beyond it counts as finishing.
    EXPECT_EQ(finished, 0);
}

TEST_F(OnboardViewTest, PagesShowTheConfiguredTextsAndPictures)
{
    plimsworth::Config::onboard.pages = { { "onboard1", "universal access", "Reach it anywhere." } };
    OnboardView* view = show();

    auto* intro = dynamic_cast<brindlet::OnboardIntroPage*>(view->page(0));
    // Fatal, since the lines below use the pointer that a failed cast leaves null.
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->icon()->name(), QStringLiteral("ProIcon")) << "the icon's default name";
    EXPECT_EQ(intro->nameLabel()->text(), QStringLiteral("Brindlet"));
    EXPECT_EQ(intro->taglineLabel()->text(), QStringLiteral("Snippets and tools."));

    auto* page = dynamic_cast<brindlet::OnboardPage*>(view->page(1));
    ASSERT_NE(page, nullptr);
    // The title was configured as "universal access"; the page capitalises each word, while the
    // subtitle stays as written.
    EXPECT_EQ(page->titleLabel()->text(), QStringLiteral("Universal Access"));
    EXPECT_EQ(page->subtitleLabel()->text(), QStringLiteral("Reach it anywhere."));
    EXPECT_EQ(page->image()->name(), QStringLiteral("onboard1"));

    // The application ships every picture the onboarding names.
    for (const char* name : { "ProIcon", "onboard1", "onboard2", "onboard3" }) {
        // The path and the decoded picture are checked separately, so a file that is found but
        // can't be read fails as well.
        EXPECT_FALSE(brindlet::ImageAsset::filePath(QString::fromLatin1(name)).isEmpty()) << name;
        EXPECT_FALSE(brindlet::ImageAsset::pixmap(QString::fromLatin1(name), QSize(200, 200), 1.0).isNull()) << name;
    }
    // An unknown name gives a null pixmap.
    EXPECT_TRUE(brindlet::ImageAsset::pixmap(QStringLiteral("no-such-picture"), QSize(10, 10), 1.0).isNull());
}

// The whole onboarding by keyboard, each key pressed on whatever has the keyboard in the shown
// window: the arrows page without finishing, Return steps on and finishes on the last page.
TEST_F(OnboardViewTest, ArrowsPageAndReturnStepsOnAndFinishes)
{
    plimsworth::Config::onboard.pages = { { "onboard1", "One", "" }, { "onboard2", "Two", "" } };
    OnboardView* view = show();
    window.activateWindow();
    // Key focus needs an active window, and activation is asynchronous, so the test waits for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_TRUE(view->nextButton()->hasFocus()) << "the keyboard starts on the next button";

    // Runs as one sequence, each row starting from the page the row before left: right to the end,
    // left to the start, then Return and Enter forward to page 2.
    const struct {
        Qt::Key key;
        int pageAfter;
    } steps[] = {
        { Qt::Key_Right, 1 },
        { Qt::Key_Right, 2 },
        { Qt::Key_Right, 2 }, // the last page: the arrow does not finish
        { Qt::Key_Left, 1 },
        { Qt::Key_Left, 0 },
        { Qt::Key_Left, 0 },
        { Qt::Key_Return, 1 },
        { Qt::Key_Enter, 2 },
    };
    for (const auto& step : steps) {
        // Looked up anew for every key, because a page change can move the focus, for example when
        // the previous button is hidden on page 0.
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr) << "nothing has the keyboard";
        QTest::keyClick(focused, step.key);
        EXPECT_EQ(view->pageIndex(), step.pageAfter) << step.key;
        EXPECT_EQ(finished, 0) << step.key;
    }
    // The table ended on page 2, the last one, so this Return finishes.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(finished, 1);
    testsupport::drainMainQueue();
    EXPECT_FALSE(window.isVisible());
}

TEST_F(OnboardViewTest, ReturnPressesTheFocusedButtonAndEscClosesWithoutFinishing)
{
    plimsworth::Config::onboard.pages = { { "onboard1", "One", "" } };
    OnboardView* view = show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(view->pageIndex(), 1);
    // Moves the focus away from the next button, to show that Return presses what is focused
    // rather than always stepping on.
    view->previousButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(view->pageIndex(), 0) << "Return on the previous button goes back";

    // Page 0 is showing again. Escape closes the window from there without running the hook.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    testsupport::drainMainQueue();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(finished, 0) << "closing is not finishing";
}

// Where the keyboard is shows: a ring in the accent colour around the focused button's circle.
TEST_F(OnboardViewTest, TheFocusedButtonShowsAFocusRing)
{
    plimsworth::Config::onboard.pages = { { "onboard1", "One", "" } };
    OnboardView* view = show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    brindlet::OnboardButton* next = view->nextButton();
    // Grabs the button anew on each call and reads a pixel in the middle column, one logical pixel
    // below the top edge, where the ring crosses. The grab is in device pixels, so that is row 1
    // at a ratio of 1 and row 2 at a ratio of 2.
    const auto ringPixel = [next] {
        const QImage image = next->grab().toImage();
        return image.pixelColor(image.width() / 2, int(image.devicePixelRatio()));
    };
    ASSERT_TRUE(next->hasFocus());
    const QColor focused = ringPixel();
    const QColor accent = plimsworth::Color::accentColor().toQColor();
    // The three channel differences are added up and may reach 30, which leaves room for blending
    // at the ring's edge: 10 off in each channel still passes.
    EXPECT_LE(std::abs(focused.red() - accent.red()) + std::abs(focused.green() - accent.green())
            + std::abs(focused.blue() - accent.blue()),
        30)
        << focused.name().toStdString();
    // Taking the focus off the button has to change the same pixel.
    view->setFocus();
    EXPECT_FALSE(next->hasFocus());
    EXPECT_NE(ringPixel(), focused) << "no ring without the keyboard";
}
