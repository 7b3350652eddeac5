// The pull-to-refresh header, alone and attached to a scroll view through its delegate's hooks.
#include <gtest/gtest.h>

#include "UI/CommonUI/BaseListController/PullRefreshHeaderView.h"
#include "UI/CommonUI/BaseListController/ScrollViewRefreshHeader.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/date.h"
#include "platform/ui/activity_indicator.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/application.h"
#include "platform/ui/circular_progress_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layer_types.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/window.h"
#include "support/clock_fixture.h"
#include "support/sandbox_fixture.h"

namespace {

using platform::Point;
using platform::Rect;
using platform::ui::Application;
using platform::ui::ScrollView;

// The top of the header that its mask uncovers.
double uncovered(const DefinePullRefreshHeaderView& header) {
    const auto mask = std::dynamic_pointer_cast<platform::ui::ShapeLayer>(header.layer()->mask());
    if (!mask || !mask->path()) return -1;
    return mask->path()->boundingBox().height();
}

class Loader : public PullRefreshHeaderDelegate {
public:
    int refreshes = 0;
    bool loading = false;
    void pullRefreshHeaderDidTriggerRefresh(PullRefreshHeaderView&) override {
        ++refreshes;
        loading = true;
    }
    bool pullRefreshHeaderDataSourceIsLoading(PullRefreshHeaderView&) override { return loading; }
    std::optional<platform::Date> pullRefreshHeaderDataSourceLastUpdated(PullRefreshHeaderView&) override {
        return platform::currentDate();
    }
};

// A scroll view of 320 × 400 over 1000 points of content in a shown window, and a finger on it.
class PullTest : public testsupport::ClockFixture {
protected:
    void SetUp() override {
        ClockFixture::SetUp();
        window = std::make_shared<platform::ui::Window>(Rect(0, 0, 320, 480));
        window->setHidden(false);
        scroll = std::make_shared<ScrollView>(Rect(0, 0, 320, 400));
        scroll->setContentSize({320, 1000});
        window->addSubview(scroll);
    }
    void TearDown() override {
        Application::instance().cancelAllTouches();
        window->setHidden(true);
        ClockFixture::TearDown();
    }

    // Starts a drag (the finger moves down by 20 points), then puts the content at `y`.
    void dragTo(double y) {
        if (!finger) {
            finger = Application::instance().beginTouch({160, 200});
            Application::instance().moveTouch(*finger, {160, 210});
            Application::instance().moveTouch(*finger, {160, 220});
        }
        scroll->setContentOffset({0, y});
        ASSERT_TRUE(scroll->isDragging());
    }
    void release() {
        Application::instance().endTouch(*finger);
        finger.reset();
    }

    TemporarySandbox sandbox;
    std::shared_ptr<platform::ui::Window> window;
    std::shared_ptr<ScrollView> scroll;
    std::optional<platform::ui::Application::TouchId> finger;
};

TEST_F(PullTest, ProgressFollowsThePullAndTheHeaderShowsOnlyThePulledPart) {
    auto header = std::make_shared<DefinePullRefreshHeaderView>(Rect(0, 0, 320, 60));
    EXPECT_EQ(header->headerHeight(), 60);
    EXPECT_EQ(header->progressView()->frame(), Rect(320 / 2 - 80, 15, 30, 30));
    struct Step {
        float offset;
        double progress;
        double shown;
    };
    for (const auto& step : {Step{-40, 0.5, 40}, Step{-100, 0.9, 100}, Step{-55, 0.9, 55}, Step{-50, 0.625, 50},
                             Step{0, 0, 0}}) {
        header->updateprogressViewValue(step.offset);
        EXPECT_DOUBLE_EQ(header->progressView()->progress(), step.progress) << step.offset;
        EXPECT_DOUBLE_EQ(uncovered(*header), step.shown) << step.offset;
    }
    header->updateprogressViewValue(-30);
    header->updateprogressViewValue(25);   // scrolled up: nothing changes
    EXPECT_DOUBLE_EQ(uncovered(*header), 30);
}

TEST_F(PullTest, AReleaseAtTheThresholdRefreshesAndItsEndStoresTheDate) {
    auto loader = std::make_shared<Loader>();
    auto header = std::make_shared<DefinePullRefreshHeaderView>(Rect(0, 0, 320, 60));
    header->setDelegate(loader);
    window->insertSubviewBelowSubview(header, scroll.get());
    header->setState(PullRefreshNormal);

    dragTo(-60);
    header->pullRefreshScrollViewDidScroll(*scroll);
    EXPECT_EQ(header->state(), PullRefreshNormal);   // exactly the threshold does not arm
    dragTo(-61);
    header->pullRefreshScrollViewDidScroll(*scroll);
    EXPECT_EQ(header->state(), PullRefreshPulling);
    EXPECT_EQ(header->statusLabel()->text(), "松开即可刷新...");
    dragTo(-60);
    release();
    header->pullRefreshScrollViewDidEndDragging(*scroll);
    EXPECT_EQ(header->state(), PullRefreshLoading);
    EXPECT_EQ(header->statusLabel()->text(), "正在刷新...");
    EXPECT_EQ(loader->refreshes, 1);
    advanceAndRun(0.3);
    EXPECT_EQ(scroll->contentInset().top, 60);
    EXPECT_TRUE(header->circularView()->isAnimating());

    // While loading another release starts nothing.
    dragTo(-80);
    release();
    header->pullRefreshScrollViewDidEndDragging(*scroll);
    EXPECT_EQ(loader->refreshes, 1);

    loader->loading = false;
    header->pullRefreshScrollViewDataSourceDidFinishedLoading(*scroll);
    advanceAndRun(0.4);
    EXPECT_EQ(header->state(), PullRefreshNormal);
    EXPECT_EQ(scroll->contentInset().top, 0);
    EXPECT_EQ(uncovered(*header), 0);
    const auto stored = platform::UserDefaults::standard().dateForKey(kPullRefreshLastRefreshDateKey);
    ASSERT_TRUE(stored);
    EXPECT_NEAR(stored->secondsSince1970, platform::currentDate().secondsSince1970, 1);
    EXPECT_EQ(header->lastUpdatedLabel()->text(), "最后更新: 刚刚");

    // Another header shows the shared date from its first scroll event on.
    auto other = std::make_shared<DefinePullRefreshHeaderView>(Rect(0, 0, 320, 60));
    EXPECT_EQ(other->lastUpdatedLabel()->text(), "最后更新: 从未");
    other->pullRefreshScrollViewDidScroll(*scroll);
    EXPECT_EQ(other->lastUpdatedLabel()->text(), "最后更新: 刚刚");
}

// Loads ending in quick succession (a list's pages) store the date by whole seconds: within a second
// of the stored date it stays, a second on it moves, and the label shows each refresh.
TEST_F(PullTest, TheStoredDateMovesBySeconds) {
    auto loader = std::make_shared<Loader>();
    auto header = std::make_shared<DefinePullRefreshHeaderView>(Rect(0, 0, 320, 60));
    header->setDelegate(loader);
    const auto stored = [] {
        return platform::UserDefaults::standard().dateForKey(kPullRefreshLastRefreshDateKey).value_or(platform::Date{});
    };
    header->refreshLastUpdatedDate();
    const double first = platform::currentDate().secondsSince1970;
    EXPECT_EQ(stored().secondsSince1970, first);
    for (const double step : {0.5, 0.25}) {
        clock().advance(step);
        header->refreshLastUpdatedDate();
        EXPECT_EQ(stored().secondsSince1970, first) << step;
        EXPECT_EQ(header->lastUpdatedLabel()->text(), "最后更新: 刚刚");
    }
    clock().advance(0.5);
    header->refreshLastUpdatedDate();
    EXPECT_EQ(stored().secondsSince1970, platform::currentDate().secondsSince1970);
    EXPECT_NEAR(stored().secondsSince1970, first + 1.25, 1e-6);
}

// A delegate class of its own, so that its hooks are installed here.
class PullListDelegate : public platform::Object, public platform::ui::ScrollViewDelegate {
public:
    int scrolls = 0;
    int drags = 0;
    void scrollViewDidScroll(ScrollView&) override { ++scrolls; }
    void scrollViewDidEndDragging(ScrollView&, bool) override { ++drags; }
};
CV_REGISTER_CLASS(PullListDelegate, "PullListDelegateForTests", "NSObject");

TEST_F(PullTest, AnAttachedHeaderRunsItsBlocksAndHearsOnlyItsOwnScrollView) {
    auto delegate = std::make_shared<PullListDelegate>();
    scroll->setDelegate(delegate);
    auto otherScroll = std::make_shared<ScrollView>(Rect(0, 400, 320, 80));
    otherScroll->setContentSize({320, 1000});
    otherScroll->setDelegate(delegate);
    window->addSubview(otherScroll);

    int starts = 0, completions = 0;
    auto header = getRefreshHeaderWithStart(scroll, [&] { ++starts; }, [&] { ++completions; });
    const auto impl = std::dynamic_pointer_cast<RefreshHeaderImplPull>(
        std::dynamic_pointer_cast<ScrollViewRefreshHeader>(header)->refreshHeaderImpl());
    ASSERT_TRUE(impl);
    EXPECT_EQ(impl->pullRefreshHeaderView()->superview(), window);

    // startRefresh runs the start block at once, also while loading.
    header->startRefresh();
    header->startRefresh();
    EXPECT_EQ(starts, 2);
    EXPECT_TRUE(header->isLoading());
    header->endRefresh();
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(header->isLoading());
    // Disabling while idle still runs the completion once.
    header->setEnabled(false);
    EXPECT_EQ(completions, 2);
    header->setEnabled(true);

    // A pull on another list of the same delegate starts nothing here; the delegate's own handling runs.
    Application::instance().cancelAllTouches();
    advanceAndRun(1);
    const auto finger = Application::instance().beginTouch({160, 410});
    Application::instance().moveTouch(finger, {160, 420});
    Application::instance().moveTouch(finger, {160, 430});
    otherScroll->setContentOffset({0, -70});
    Application::instance().endTouch(finger);
    EXPECT_EQ(starts, 2);
    EXPECT_GT(delegate->drags, 0);
    advanceAndRun(2);

    // A pull of this list beyond 60 points starts a refresh.
    dragTo(-70);
    EXPECT_EQ(impl->pullRefreshHeaderView()->state(), PullRefreshPulling);
    dragTo(-65);
    release();
    EXPECT_EQ(starts, 3);
    EXPECT_GT(delegate->scrolls, 0);
    header->endRefresh();
    EXPECT_EQ(completions, 3);

    // A newer header on the same delegate takes the events over.
    int newerStarts = 0;
    auto newer = getRefreshHeaderWithStart(scroll, [&] { ++newerStarts; }, {});
    advanceAndRun(1);
    dragTo(-70);
    release();
    EXPECT_EQ(newerStarts, 1);
    EXPECT_EQ(starts, 3);
    newer.reset();
    header.reset();
}

}  // namespace
