// The pieces the list framework asks of the platform: a cell's own separator inset and layout
// margins, observation of a scroll view's content offset, the circular progress view and the
// progress overlay with a text.
#include <gtest/gtest.h>

#include "platform/graphics/context.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/circular_progress_view.h"
#include "platform/ui/label.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/table_view_cell.h"
#include "ui_fixture.h"

namespace {

using platform::EdgeInsets;
using platform::Point;
using platform::Rect;
using namespace platform::ui;

class ListSupportTest : public uitest::UiTest {};

TEST_F(ListSupportTest, ACellsOwnSeparatorInsetWinsOverTheTables) {
    TableViewCell cell;
    EXPECT_EQ(cell.separatorInset().left, 15);
    EXPECT_EQ(cell.layoutMargins(), (EdgeInsets{8, 8, 8, 8}));
    cell.setSeparatorInset({0.1, 0, 0, 0});
    cell.setLayoutMargins({0.1, 0, 0, 0});
    EXPECT_EQ(cell.separatorInset(), (EdgeInsets{0.1, 0, 0, 0}));
    EXPECT_EQ(cell.layoutMargins(), (EdgeInsets{0.1, 0, 0, 0}));
}

TEST_F(ListSupportTest, ContentOffsetObserversHearEachChangeUntilTheirTokenGoes) {
    ScrollView scroll(Rect(0, 0, 100, 100));
    scroll.setContentSize({100, 500});
    std::vector<std::pair<double, double>> heard;
    auto token = scroll.observeContentOffset([&](Point now, Point before) { heard.emplace_back(now.y, before.y); });
    scroll.setContentOffset({0, 40});
    scroll.setContentOffset({0, 40});   // no change: nothing heard
    scroll.setContentOffset({0, -80});
    EXPECT_EQ(heard, (std::vector<std::pair<double, double>>{{40, 0}, {-80, 40}}));
    token.reset();
    scroll.setContentOffset({0, 10});
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(ListSupportTest, TheCircularProgressDrawsItsShareClampedToOne) {
    CircularProgressView progress(Rect(0, 0, 30, 30));
    progress.setProgress(1.7);
    EXPECT_EQ(progress.progress(), 1);
    progress.setProgress(0.5);
    EXPECT_EQ(progress.displayedState(), "50%");
    progress.setProgressTintColor(platform::Color::black());
    progress.setTrackTintColor(platform::Color::clear());
    platform::GraphicsContext context({30, 30});
    progress.draw(context, progress.bounds());
    const auto pixels = context.makeImage().pixels();
    const auto alphaAt = [&](int x, int y) { return pixels.rgba[static_cast<std::size_t>((y * 30 + x) * 4 + 3)]; };
    EXPECT_GT(alphaAt(29, 15), 0);   // right: within the first half, clockwise from the top
    EXPECT_EQ(alphaAt(0, 15), 0);    // left: not reached
}

class HiddenLog : public ProgressHUDDelegate {
public:
    int hidden = 0;
    void hudWasHidden(ProgressHUD&) override { ++hidden; }
};

TEST_F(ListSupportTest, TheOverlayHidesAfterItsDelayAndReportsItOnce) {
    auto window = showWindow();
    auto hud = std::make_shared<ProgressHUD>(window);
    auto log = std::make_shared<HiddenLog>();
    hud->setDelegate(log);
    hud->setRemoveFromSuperViewOnHide(true);
    hud->setLabelText("正在删除");
    window->addSubview(hud);
    hud->show(true);
    advanceAndRun(0.5);
    EXPECT_TRUE(hud->isShowing());
    EXPECT_TRUE(hud->indicator()->isAnimating());

    hud->setCustomView(std::make_shared<View>(Rect(0, 0, 37, 37)));
    hud->setMode(ProgressHUD::Mode::CustomView);
    hud->setLabelText("删除成功");
    hud->hide(true, 1.0);
    advanceAndRun(0.9);
    EXPECT_EQ(log->hidden, 0);
    advanceAndRun(0.5);
    EXPECT_EQ(log->hidden, 1);
    EXPECT_FALSE(hud->isShowing());
    EXPECT_EQ(hud->superview(), nullptr);
    hud->hide(false);   // already hidden: no second report
    EXPECT_EQ(log->hidden, 1);
    window->setHidden(true);
}

}  // namespace
