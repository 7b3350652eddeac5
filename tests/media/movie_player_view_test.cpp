// The movie player's control overlay over a playing video, through the UI driver: time texts, the
// automatic hiding, taps, pans into brightness and volume, the progress drag, the definition
// buttons, the loading view; rendered with the bars shown, hidden and while loading.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "media/MoviePlayer.h"
#include "media/screens/MoviePlayAdjustSliderView.h"
#include "media/screens/MoviePlayerView.h"
#include "media/screens/VideoLoadingView.h"
#include "platform/foundation/file_manager.h"
#include "platform/graphics/image.h"
#include "platform/media/player_view.h"
#include "platform/media/volume.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/layer.h"
#include "platform/ui/driver.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/slider.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"
#include "support/clock_fixture.h"
#include "support/media_files.h"
#include "support/sandbox_fixture.h"

namespace movie_view_test {

using platform::Point;
using platform::ui::GestureState;

// The screen's side: plays a MoviePlayer and feeds the overlay, records the clicks.
class Screen : public MoviePlayerViewDataSource, public MoviePlayerViewDelegate, public MoviePlayerDelegate {
public:
    // Null until playVideo creates it, so code that can run earlier, or in TearDown after a failed
    // setup, has to check it first.
    std::shared_ptr<MoviePlayer> movie;
    // Weak, because the fixture and the view tree own the overlay; a time update that arrives
    // after the overlay is gone finds nothing to lock and is dropped.
    std::weak_ptr<MoviePlayerView> overlay;
    std::vector<std::string> clicks;
    std::vector<double> seeks;
    // Left empty, it gives the overlay no answer about switching definitions. A test sets it to
    // false before a layout pass to make the definition buttons go away.
    std::optional<bool> canSwitch;
    bool definitionsAnswer = true;

    // The null check matters because playVideo attaches this data source and adds the overlay
    // before the movie exists; a question asked in between is answered with "not playing".
    bool playingMoviePlayerView(MoviePlayerView&) override { return movie && movie->isPlaying(); }
    std::optional<std::string> currentVideoNameForMoviePlayerView(MoviePlayerView&) override { return "海边.mp4"; }
    std::optional<bool> canSwitchPlayModeForMoviePlayerView(MoviePlayerView&) override { return canSwitch; }

    void moviePlayerViewClickFinish(MoviePlayerView&, platform::ui::Control*) override { clicks.push_back("finish"); }
    void moviePlayerViewClickFullScreen(MoviePlayerView&, platform::ui::Control*) override { clicks.push_back("full"); }
    void moviePlayerViewClickPushToDlna(MoviePlayerView&, platform::ui::Control*) override { clicks.push_back("dlna"); }
    // The click is recorded before the movie acts, so the list shows the tap whatever play
    // returns. The movie is used unchecked here and in the pause handler, so playVideo must have
    // run first.
    bool moviePlayerViewClickPlay(MoviePlayerView&, platform::ui::Control*) override {
        clicks.push_back("play");
        return movie->play();
    }
    bool moviePlayerViewClickPause(MoviePlayerView&, platform::ui::Control*) override {
        clicks.push_back("pause");
        return movie->pause();
    }
    bool moviePlayerViewClickNext(MoviePlayerView&, platform::ui::Control*) override {
        clicks.push_back("next");
        return true;
    }
    // Only records the position; the movie does not seek, so its own clock runs on undisturbed by
    // a progress drag.
    void moviePlayerViewProgressSliderMoved(MoviePlayerView&, double seconds) override { seeks.push_back(seconds); }
    std::optional<bool> moviePlayerViewClickPlayOriginalVideo(MoviePlayerView&, platform::ui::Control*) override {
        clicks.push_back("original");
        return definitionsAnswer ? std::optional<bool>(true) : std::nullopt;
    }
    // Closes the loop from player to overlay: each time report of the movie becomes a time update
    // of the bars, which is also what starts the hiding timer while the video plays.
    void moviePlayerDidPlayCurrentTime(MoviePlayer&, double current, double total) override {
        if (auto view = overlay.lock()) view->updateCurrentPLayTime(current, total);
    }
};

// Holds a window with a picture layer below and, once playVideo has run, the overlay above it.
// Time passes only as the tests let it, so the hiding delays can be checked without real waiting.
class MoviePlayerViewTest : public testsupport::ClockFixture {
protected:
    void SetUp() override {
        ClockFixture::SetUp();
        // Device and orientation are chosen before the window is made, because the window takes
        // its size from the screen's bounds at that moment, and the picture and overlay take
        // theirs from the root view.
        platform::ui::Screen::main().selectDevice("phone");
        platform::ui::Screen::main().setOrientation(platform::ui::InterfaceOrientation::LandscapeRight);
        // Brightness and volume belong to the whole process, so each test starts from set values
        // instead of what the one before left behind.
        platform::ui::Screen::main().setBrightness(0.5);
        platform::SystemVolume::reset();
        window_ = std::make_shared<platform::ui::Window>(platform::ui::Screen::main().bounds());
        controller_ = std::make_shared<platform::ui::ViewController>();
        window_->setRootViewController(controller_);
        window_->makeKeyAndVisible();
        root_ = controller_->view();
        root_->setBackgroundColor(platform::Color::black());
        picture_ = std::make_shared<platform::PlayerLayerView>(root_->bounds());
        root_->addSubview(picture_);
        screen_ = std::make_shared<Screen>();
    }
    void TearDown() override {
        // The movie may be missing when a test failed early. Stopping it first ends its time
        // reports before the overlay and window are taken down.
        if (screen_->movie) screen_->movie->stop();
        view_.reset();
        window_->setRootViewController(nullptr);
        window_->setHidden(true);
        window_.reset();
        platform::ui::Screen::main().setOrientation(platform::ui::InterfaceOrientation::Portrait);
        platform::SystemVolume::reset();
        ClockFixture::TearDown();
    }
    // The overlay over a video that plays.
    void playVideo(double seconds = 600) {
        // The file holds only a tone. The title checked by the tests comes from the data source
        // and so reads .mp4, not this file's name.
        const auto path = platform::fs::join(sandbox_.home(), "海边.wav");
        // The default of 600 seconds is what the tests later read as a duration of 10:00. A failed
        // ASSERT in this helper returns from the helper only; the calling test goes on.
        ASSERT_TRUE(platform::fs::writeAtomically(path, std::string_view(testsupport::wavTone(seconds, 2000))));
        view_ = MoviePlayerView::create(root_->bounds());
        view_->setDataSource(screen_);
        view_->setDelegate(screen_);
        root_->addSubview(view_);
        // Set before the movie starts, so that the first time report already finds the overlay.
        screen_->overlay = view_;
        screen_->movie = MoviePlayer::create();
        screen_->movie->setDelegate(screen_);
        ASSERT_TRUE(screen_->movie->playURL("file://" + path));
        picture_->setPlayer(screen_->movie->player());
        // A successful playURL does not yet mean that the video plays, so the main loop runs until
        // the status says so. Only then does the overlay read the video's state.
        ASSERT_TRUE(runMainUntil([&] { return screen_->movie->status() == MoviePlayer::Playing; }));
        view_->updateCurrentVideoInfo();
        ui_.advance(0);
    }
    std::string render(const std::string& name) {
        const std::string path = "media_overlay_" + name + ".png";
        // An EXPECT, so the path is returned even when saving failed; callers that need the
        // picture check the loaded image for null.
        EXPECT_TRUE(ui_.saveScreenshot(path));
        return path;
    }
    static platform::Color colorAt(const platform::Image& shot, Point p) {
        // Points become pixels through the picture's scale: at a scale of 2, the point {200, 5}
        // reads pixel (400, 10).
        return shot.pixelColor(static_cast<int>(p.x * shot.scale()), static_cast<int>(p.y * shot.scale()));
    }

    TemporarySandbox sandbox_;
    std::shared_ptr<platform::ui::Window> window_;
    std::shared_ptr<platform::ui::ViewController> controller_;
    std::shared_ptr<platform::ui::View> root_;
    std::shared_ptr<platform::PlayerLayerView> picture_;
    std::shared_ptr<Screen> screen_;
    std::shared_ptr<MoviePlayerView> view_;
    platform::ui::UIDriver ui_;
};

TEST(MoviePlayerViewTimeText, WholeSecondsAsMinutesOrHours) {
    // Fractions are cut off, not rounded, so 59.9 stays at 00:59. The hour field appears from 3600
    // on: 3725.5 is 1 hour, 2 minutes and 5 seconds.
    const std::pair<double, const char*> cases[] = {{0, "00:00"}, {59.9, "00:59"}, {61, "01:01"},
                                                    {3599, "59:59"}, {3600, "01:00:00"}, {3725.5, "01:02:05"}};
    for (const auto& [t, text] : cases) EXPECT_EQ(MoviePlayerView::converTime(t), text) << t;
}

TEST_F(MoviePlayerViewTest, BarsHideTwoSecondsAfterATimeUpdateWhilePlayingAndRenderShownAndHidden) {
    playVideo();
    ui_.advance(1.0);   // the first tick
    EXPECT_EQ(view_->titleLabel->text(), "海边.mp4");
    EXPECT_EQ(view_->durationLabel->text(), "10:00");
    EXPECT_TRUE(view_->playButton->isHidden());
    EXPECT_FALSE(view_->pauseButton->isHidden());
    EXPECT_TRUE(view_->hasHideTimer());
    const auto shown = platform::Image::fromFile(render("bars_shown"));
    ASSERT_FALSE(shown.isNull());
    const auto bar = colorAt(shown, {200, 5});
    // The three channels add up to 3 for white, so a sum below 0.6 leaves some room for the bar's
    // shade while still proving it dark.
    EXPECT_LT(bar.red + bar.green + bar.blue, 0.6);   // the dark bar across the top
    EXPECT_FALSE(view_->isHidePlayerView());

    // Longer than the two-second delay, with half a second to spare for the bars to slide out.
    ui_.advance(2.5);
    EXPECT_TRUE(view_->isHidePlayerView());
    // The bars leave by moving past the edges: the header ends at or above the top, the footer
    // begins at or below the bottom.
    EXPECT_LE(view_->headerView->frame().maxY(), 0);
    EXPECT_GE(view_->footerView->frame().y(), view_->bounds().height());
    const auto hidden = platform::Image::fromFile(render("bars_hidden"));
    ASSERT_FALSE(hidden.isNull());
    // A tap in the middle brings them back.
    ui_.tapAt(*view_, {view_->bounds().width() / 2, view_->bounds().height() / 2});
    // Long enough for the bars to return, yet well short of the two seconds after which they could
    // hide again.
    ui_.advance(0.5);
    EXPECT_FALSE(view_->isHidePlayerView());
    EXPECT_EQ(view_->headerView->frame().y(), 0);
}

TEST_F(MoviePlayerViewTest, APausedVideoKeepsItsBars) {
    playVideo();
    ui_.advance(1.0);
    ui_.tap(*view_->pauseButton);
    EXPECT_EQ(screen_->clicks, (std::vector<std::string>{"pause"}));
    EXPECT_FALSE(view_->hasHideTimer());
    // No time update comes while paused: the play button takes the pause button's place at once.
    EXPECT_FALSE(view_->playButton->isHidden());
    EXPECT_TRUE(view_->pauseButton->isHidden());
    ui_.advance(10);
    EXPECT_FALSE(view_->isHidePlayerView());
    // A time update given by hand while paused must neither bring back the pause button nor start
    // the hiding timer; the five seconds that follow would reveal a timer.
    view_->updateCurrentPLayTime(5, 600);
    EXPECT_FALSE(view_->playButton->isHidden());
    ui_.advance(5);
    EXPECT_FALSE(view_->isHidePlayerView());
    // A tap on the picture hides the bars, the next shows them again; play goes on from there.
    const platform::Point middle{view_->bounds().width() / 2, view_->bounds().height() / 2};
    ui_.tapAt(*view_, middle);
    ui_.advance(1);
    EXPECT_TRUE(view_->isHidePlayerView());
    ui_.tapAt(*view_, middle);
    ui_.advance(1);
    EXPECT_FALSE(view_->isHidePlayerView());
    ui_.tap(*view_->playButton);
    EXPECT_EQ(screen_->clicks, (std::vector<std::string>{"pause", "play"}));
    EXPECT_TRUE(view_->playButton->isHidden());
    EXPECT_FALSE(view_->pauseButton->isHidden());
}

TEST_F(MoviePlayerViewTest, TapsRouteByWhereTheyLand) {
    playVideo();
    ui_.tap(*view_->finishButton);
    ui_.tap(*view_->fullButton);
    ui_.tap(*view_->pushToDlnaBtn);
    ui_.tap(*view_->nextButton);   // acts by itself, does not toggle the bars
    // Gives a toggle of the bars time to show, so the last check would notice a button tap that
    // also counted as a tap on the picture.
    ui_.advance(0.5);
    EXPECT_EQ(screen_->clicks, (std::vector<std::string>{"finish", "full", "dlna", "next"}));
    EXPECT_FALSE(view_->isHidePlayerView());
}

TEST_F(MoviePlayerViewTest, PansStepBrightnessOnTheLeftAndVolumeOnTheRight) {
    playVideo();
    const double w = view_->bounds().width(), mid = view_->bounds().height() / 2;
    // Starts just below the top, so that a single step would pass 1.0 and has to be capped; 0.01
    // does the same for the lower end.
    platform::ui::Screen::main().setBrightness(0.99);
    view_->panAt(GestureState::Began, {40, mid});
    view_->panAt(GestureState::Changed, {40, mid - 30});   // up, however far: one step, capped
    EXPECT_DOUBLE_EQ(platform::ui::Screen::main().brightness(), 1.0);
    EXPECT_FALSE(view_->brightnessSliderView()->isHidden());
    EXPECT_TRUE(view_->soundSliderView()->isHidden());
    platform::ui::Screen::main().setBrightness(0.01);
    // Each change is compared with the last point held, not with the start: y grows downwards, so
    // going from mid - 30 to mid + 5 is a move down.
    view_->panAt(GestureState::Changed, {40, mid + 5});
    EXPECT_DOUBLE_EQ(platform::ui::Screen::main().brightness(), 0.0);
    view_->panAt(GestureState::Ended, {40, mid + 5});
    // The end of a pan clears the held point, so the next pan does not compare with an old
    // position.
    EXPECT_EQ(view_->lastPoint(), (Point{0, 0}));

    view_->panAt(GestureState::Began, {w - 40, mid});
    view_->panAt(GestureState::Changed, {w - 40, mid - 10});
    // Exactly one step up from the level SetUp left, though the finger moved 10 points. The
    // comparison allows for floating-point error.
    EXPECT_NEAR(platform::SystemVolume::value(), 0.52, 1e-9);
    EXPECT_FALSE(view_->soundSliderView()->isHidden());
    EXPECT_TRUE(view_->brightnessSliderView()->isHidden());
    view_->panAt(GestureState::Changed, {w / 2, mid - 40});   // on the middle line: no change
    EXPECT_NEAR(platform::SystemVolume::value(), 0.52, 1e-9);
    // On a bar every event is ignored, the end included: the next change compares with what is held.
    view_->panAt(GestureState::Ended, {w - 40, 5});
    // The point on the middle line changed no volume but was still held, and the end at y = 5, on
    // the top bar, did not clear it.
    EXPECT_EQ(view_->lastPoint(), (Point{w / 2, mid - 40}));
    ui_.advance(2.5);
    EXPECT_TRUE(view_->soundSliderView()->isHidden());   // the indicator hides by itself
    // A real pan through the driver moves the volume too.
    const double before = platform::SystemVolume::value();
    // Centred at three quarters of the width, which puts the drag in the volume half.
    auto probe = std::make_shared<platform::ui::View>(platform::Rect(w * 0.75 - 10, mid - 10, 20, 20));
    view_->addSubview(probe);   // where the finger goes down: the overlay's pan hears its touches
    ui_.drag(*probe, {0, -60});
    // Only the direction is checked, since the number of steps depends on how many moves the
    // driver makes of the 60 points.
    EXPECT_GT(platform::SystemVolume::value(), before);
}

TEST_F(MoviePlayerViewTest, TheHardwareVolumeShowsTheViewsOwnIndicator) {
    playVideo();
    // A change from outside must reach the overlay's slider and show its indicator;
    // changeSystemVolume below goes the other way, from the overlay to the system.
    platform::SystemVolume::setValue(0.8);
    EXPECT_DOUBLE_EQ(view_->volumeSlider->value(), 0.8);
    EXPECT_DOUBLE_EQ(view_->systemVolume(), 0.8);
    EXPECT_FALSE(view_->soundSliderView()->isHidden());
    view_->changeSystemVolume(0.3);
    EXPECT_DOUBLE_EQ(platform::SystemVolume::value(), 0.3);
}

TEST_F(MoviePlayerViewTest, AProgressDragOwnsTheTimesAndSendsThePositionOnce) {
    playVideo();
    view_->updateCurrentPLayTime(30, 600);
    // The slider's handlers are called directly, in the order of a real drag: touch down, move,
    // release. The first stops the hiding timer so that the bars stay under the finger.
    view_->progressSliderDragInside(view_->progressSlider.get());
    EXPECT_FALSE(view_->hasHideTimer());
    // The slider holds a fraction of the total: 0.5 of 600 seconds is 300, shown as 05:00 and sent
    // as 300 on release.
    view_->progressSlider->setValue(0.5);
    view_->progressSliderMoved(view_->progressSlider.get());
    EXPECT_EQ(view_->currentTimeLabel->text(), "05:00");
    view_->updateCurrentPLayTime(31, 600);   // the drag owns the texts
    EXPECT_EQ(view_->currentTimeLabel->text(), "05:00");
    view_->progressSliderTouchUpInside(view_->progressSlider.get());
    // One entry shows that the move itself sent nothing and that only the release reports a
    // position.
    EXPECT_EQ(screen_->seeks, (std::vector<double>{300}));
    EXPECT_TRUE(view_->timePointBtn->isHidden());
    EXPECT_TRUE(view_->hasHideTimer());
    // With a total of zero there is no fraction to work out, so the slider goes to 0 and stops
    // taking touches.
    view_->updateCurrentPLayTime(0, 0);
    EXPECT_EQ(view_->progressSlider->value(), 0);
    EXPECT_FALSE(view_->progressSlider->isUserInteractionEnabled());
    view_->setNeedsLayout();
    view_->layoutIfNeeded();   // a layout pass resets the times until the next update
    EXPECT_EQ(view_->currentTimeLabel->text(), "00:00");
}

TEST_F(MoviePlayerViewTest, DefinitionButtonsSelectOnAnAnswerAndGiveWayToTheTitle) {
    playVideo();
    // The screen answers this click with true, and that answer is what lets the button become
    // selected.
    ui_.tap(*view_->playOriginalButton);
    EXPECT_TRUE(view_->playOriginalButton->isSelected());
    EXPECT_FALSE(view_->playFluencyButton->isSelected());
    view_->updateCurrentPlayModeBtn();
    // The definition being played cannot be chosen again, while the other one stays open to taps.
    EXPECT_FALSE(view_->playOriginalButton->isUserInteractionEnabled());
    EXPECT_TRUE(view_->playFluencyButton->isUserInteractionEnabled());
    // Measured while the buttons still take their room, to compare with the title's width once
    // they are gone.
    const double before = view_->titleLabel->frame().width();
    screen_->canSwitch = false;
    // The data source's new answer takes effect in a layout pass, so one is forced here.
    view_->setNeedsLayout();
    view_->layoutIfNeeded();
    EXPECT_TRUE(view_->playOriginalButton->isHidden());
    EXPECT_EQ(view_->nameLabelRightConstraint, -2 * MoviePlayerView::kDefinitionWidth);
    EXPECT_GT(view_->titleLabel->frame().width(), before);
}

TEST_F(MoviePlayerViewTest, LoadingViewTextsTurningAndItsRender) {
    playVideo();
    auto loading = VideoLoadingView::create();
    EXPECT_TRUE(loading->isAnimating());
    loading->setCenter({root_->bounds().width() / 2, root_->bounds().height() / 2});
    root_->addSubview(loading);
    // Zero progress shows the plain loading text; a percentage appears only once something has
    // loaded.
    loading->setLoadingProgress(0);
    EXPECT_EQ(loading->tipsText(), "正在加载...");
    loading->setLoadingProgress(0.5);
    EXPECT_EQ(loading->tipsText(), "缓冲中 50%");
    // The percentage is cut off, not rounded, so 0.999 reads 99% and does not claim to be
    // complete.
    loading->setLoadingProgress(0.999);
    EXPECT_EQ(loading->tipsText(), "缓冲中 99%");
    EXPECT_TRUE(loading->loadingCycleView.lock()->layer()->animationForKey(VideoLoadingView::kAnimationKey));
    ui_.advance(0.3);
    render("loading");
    loading->showLoadingError("播放失败");
    EXPECT_FALSE(loading->isAnimating());
    EXPECT_TRUE(loading->loadingCycleView.lock()->isHidden());   // no ring beside a failure
    loading->showLoadingText("正在连接");
    EXPECT_TRUE(loading->isAnimating());
    EXPECT_FALSE(loading->loadingCycleView.lock()->isHidden());
    // Hiding stops the turning too. It is then started again explicitly, so that the removal below
    // has a running animation to stop.
    loading->setHidden(true);
    EXPECT_FALSE(loading->isAnimating());
    loading->setHidden(false);
    loading->startProgressAnimation();
    loading->removeFromSuperview();
    EXPECT_FALSE(loading->isAnimating());
}

TEST_F(MoviePlayerViewTest, LeavingRestoresTheBrightnessFound) {
    // Set before the overlay exists, and different from SetUp's 0.5, so the final check proves
    // that the level found is restored and not a fixed one.
    platform::ui::Screen::main().setBrightness(0.4);
    playVideo();
    view_->panAt(GestureState::Began, {40, 150});
    // A move up in the left half raises the brightness, so there is a change to undo.
    view_->panAt(GestureState::Changed, {40, 100});
    EXPECT_NE(platform::ui::Screen::main().brightness(), 0.4);
    view_->removeFromSuperview();
    // The view tree and the fixture both let go of the overlay, and the three seconds let its
    // pending timers run out before the brightness is read.
    screen_->overlay.reset();
    view_.reset();
    ui_.advance(3);
    EXPECT_DOUBLE_EQ(platform::ui::Screen::main().brightness(), 0.4);
}

}  // namespace movie_view_test
