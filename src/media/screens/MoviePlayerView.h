// The layer of controls over a playing video: a header bar (finish, title, full screen, the
// original and fluency definitions) and a footer bar (play or pause, previous, next, times,
// progress, volume, cast). It asks its data source what plays and tells its delegate what the user
// did. It toggles the bars with a tap, hides them 2 s after a time update while the video plays,
// and turns an upward or downward pan into brightness (left half) or volume (right half), shown on
// a level indicator. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/notification_center.h"
#include "platform/ui/gesture.h"
#include "platform/ui/view.h"

class GCDTimer;
class MoviePlayAdjustSliderView;
class MoviePlayerView;
namespace platform {
class VolumeView;
}
namespace platform::ui {
class Button;
class Control;
class ImageView;
class Label;
class Slider;
}  // namespace platform::ui

// Only the first is required; the optional ones answer nullopt when not implemented.
class MoviePlayerViewDataSource {
public:
    virtual ~MoviePlayerViewDataSource() = default;
    virtual bool playingMoviePlayerView(MoviePlayerView& view) = 0;
    virtual std::optional<double> currentTimeForMoviePlayerView(MoviePlayerView&) { return std::nullopt; }
    virtual std::optional<double> durationForMoviePlayerView(MoviePlayerView&) { return std::nullopt; }
    virtual std::optional<std::string> currentVideoNameForMoviePlayerView(MoviePlayerView&) { return std::nullopt; }
    virtual std::optional<double> volumeForMoviePlayerView(MoviePlayerView&) { return std::nullopt; }
    virtual std::optional<double> progressMoviePlayerView(MoviePlayerView&) { return std::nullopt; }
    virtual std::optional<double> topMarginForHeaderMoviePlayerView(MoviePlayerView&) { return std::nullopt; }
    virtual std::optional<double> bottomMarginFooterMoviePlayerView(MoviePlayerView&) { return std::nullopt; }
    virtual std::optional<bool> playLocalVideoForMoviePlayerView(MoviePlayerView&) { return std::nullopt; }
    virtual std::optional<bool> canSwitchPlayModeForMoviePlayerView(MoviePlayerView&) { return std::nullopt; }
};

// All optional. The clicks' results are not used by the view; the two definition clicks answer
// nullopt when not implemented (the buttons' selection then stays).
class MoviePlayerViewDelegate {
public:
    virtual ~MoviePlayerViewDelegate() = default;
    virtual void moviePlayerViewWillHiddenView(MoviePlayerView&, bool hidden) {}
    virtual void moviePlayerViewDidHiddenView(MoviePlayerView&, bool hidden) {}
    virtual void moviePlayerViewClickFinish(MoviePlayerView&, platform::ui::Control*) {}
    virtual void moviePlayerViewClickFullScreen(MoviePlayerView&, platform::ui::Control*) {}
    virtual void moviePlayerViewClickPushToDlna(MoviePlayerView&, platform::ui::Control*) {}
    virtual bool moviePlayerViewClickPlay(MoviePlayerView&, platform::ui::Control*) { return false; }
    virtual bool moviePlayerViewClickPause(MoviePlayerView&, platform::ui::Control*) { return false; }
    virtual bool moviePlayerViewClickPrevious(MoviePlayerView&, platform::ui::Control*) { return false; }
    virtual bool moviePlayerViewClickNext(MoviePlayerView&, platform::ui::Control*) { return false; }
    virtual void moviePlayerViewVolumeSliderMoved(MoviePlayerView&, double value) {}
    virtual void moviePlayerViewProgressSliderMoved(MoviePlayerView&, double seconds) {}
    virtual std::optional<bool> moviePlayerViewClickPlayOriginalVideo(MoviePlayerView&, platform::ui::Control*) { return std::nullopt; }
    virtual std::optional<bool> moviePlayerViewClickPlayFluencyVideo(MoviePlayerView&, platform::ui::Control*) { return std::nullopt; }
};

class MoviePlayerView : public platform::ui::View {
public:
    static constexpr double kHeaderHeight = 44, kFooterHeight = 50, kDefinitionWidth = 50;
    static constexpr double kHideAfter = 2.0, kAnimation = 0.25, kPanStep = 0.02;

    // From the layout "MoviePlayerView", set up for the frame.
    static std::shared_ptr<MoviePlayerView> create(const platform::Rect& frame);
    MoviePlayerView();
    explicit MoviePlayerView(const platform::Rect& frame);   // made in code: only the bars' flag
    ~MoviePlayerView() override;

    void awakeFromNib();
    void initCodeView();
    void layoutSubviews() override;
    void updateCurrentVideoInfo();
    void updateCurrentPLayTime(double currentTime, double totalDuration);
    void updateCurrentPlayModeBtn();
    void hiddePlayerView(bool hidden);
    void showAnimated() { hiddePlayerView(false); }
    void hideAnimated() { hiddePlayerView(true); }
    void hideHeaderFooterViewAfter(double seconds);
    void stopHideTimer();

    // Control actions.
    void finish(platform::ui::Control* sender);
    void fullScreen(platform::ui::Control* sender);
    void pushToDlna(platform::ui::Control* sender);
    void play(platform::ui::Control* sender);
    void pause(platform::ui::Control* sender);
    void previous(platform::ui::Control* sender);
    void next(platform::ui::Control* sender);
    void volumeSliderMoved(platform::ui::Control* sender);
    void progressSliderDragInside(platform::ui::Control* sender);
    void progressSliderDragOutSide(platform::ui::Control* sender);
    void progressSliderTouchUpInside(platform::ui::Control* sender);
    void progressSliderMoved(platform::ui::Control* sender);
    void playOriginalVideo(platform::ui::Control* sender);
    void playFluencyVideo(platform::ui::Control* sender);

    // Gesture targets, and the same steps by location (the tap) or state and location (the pan).
    void movePlayerView(platform::ui::GestureRecognizer& recognizer);
    void panOnView(platform::ui::GestureRecognizer& recognizer);
    void tapAt(platform::Point location);
    void panAt(platform::ui::GestureState state, platform::Point location);

    static std::string converTime(double seconds);

    double getCurrentSystemVolume();
    void changeSystemVolume(double volume);
    std::shared_ptr<platform::ui::Slider> getMPVolumeSlider();
    void volumeChanged(const platform::Notification& notification);
    void changedSystemBrightness(double brightness);

    std::shared_ptr<MoviePlayerViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(const std::shared_ptr<MoviePlayerViewDataSource>& source) { dataSource_ = source; }
    std::shared_ptr<MoviePlayerViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<MoviePlayerViewDelegate>& delegate) { delegate_ = delegate; }
    bool isHidePlayerView() const { return hidePlayerView_; }
    bool isProgressSliderMoving() const { return progressSliderMoving_; }
    double totalTime() const { return totalTime_; }
    double originalBrightness() const { return originalBrightness_; }
    double systemVolume() const { return systemVolume_; }
    platform::Point lastPoint() const { return lastPoint_; }
    bool hasHideTimer() const { return hideTimer_ != nullptr; }
    const std::shared_ptr<MoviePlayAdjustSliderView>& soundSliderView() const { return soundSliderView_; }
    const std::shared_ptr<MoviePlayAdjustSliderView>& brightnessSliderView() const { return brightnessSliderView_; }

    // Outlets of the layout.
    std::shared_ptr<platform::ui::View> headerView, footerView;
    std::shared_ptr<platform::ui::Button> finishButton, fullButton, playOriginalButton, playFluencyButton;
    std::shared_ptr<platform::ui::Label> titleLabel, currentTimeLabel, durationLabel;
    std::shared_ptr<platform::ui::Button> playButton, pauseButton, previousButton, nextButton, pushToDlnaBtn, timePointBtn;
    std::shared_ptr<platform::ui::Slider> progressSlider, volumeSlider;
    std::shared_ptr<platform::ui::ImageView> headerMaskView, footerMaskView;
    // The two layout constraints: the fluency button's width and the title's right edge (a negative
    // value gives the title the definition buttons' room).
    double flencyBtnWidthConstraint = kDefinitionWidth;
    double nameLabelRightConstraint = 0;

    // The play or the pause button, by whether the video plays now.
    void showPlayingState();

private:
    void placeBars();
    bool inHeader(platform::Point p) const;
    bool inFooter(platform::Point p) const;

    std::weak_ptr<MoviePlayerViewDataSource> dataSource_;
    std::weak_ptr<MoviePlayerViewDelegate> delegate_;
    double totalTime_ = 0;
    bool hidePlayerView_ = false;
    bool progressSliderMoving_ = false;
    std::shared_ptr<MoviePlayAdjustSliderView> soundSliderView_, brightnessSliderView_;
    double originalBrightness_ = 0;
    double systemVolume_ = 0;
    std::shared_ptr<platform::VolumeView> mpv_;
    std::shared_ptr<platform::ui::Slider> slider_;
    std::shared_ptr<GCDTimer> hideTimer_;
    platform::Point lastPoint_{};
    std::shared_ptr<platform::NotificationCenter::Token> volumeObserver_;
};
