/*
 * Lays title, transport, progress and volume controls over a video picture and turns touches into
 * delegate calls, volume changes and brightness changes. The title, the playing state and the
 * choice of quality buttons come from the data source, and each layout pass asks for them again
 * before placing the bars. create needs its order: the registered layout first, then the frame,
 * initCodeView and the first layout. updateCurrentPLayTime drives the progress display and starts
 * the countdown that slides the bars away. Layout, taps and the countdown share hidePlayerView_,
 * so they agree on where the bars belong.
 */
#include "media/screens/MoviePlayerView.h"

#include <algorithm>
#include <cstdio>

#include "CmnLib/GCDTimer.h"
#include "media/screens/MoviePlayAdjustSliderView.h"
#include "platform/device/device.h"
#include "platform/foundation/dispatch.h"
#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/media/volume.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/nib.h"
#include "platform/ui/screen.h"
#include "platform/ui/slider.h"

CV_REGISTER_CLASS(MoviePlayerView, "MoviePlayerView", "UIView");

namespace {

using platform::Point;
using platform::Rect;
using platform::ui::Button;
using platform::ui::Control;
using platform::ui::ControlEvents;
using platform::ui::Label;

std::shared_ptr<Button> imageButton(const char* image, const char* label) {
    auto button = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect(0, 0, 44, 44));
    button->setImage(platform::Image::named(image));
    button->setAccessibilityLabel(label);
    return button;
}

std::shared_ptr<Button> definitionButton(const char* title) {
    auto button = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect(0, 0, MoviePlayerView::kDefinitionWidth, 44));
    button->setTitle(title);
    button->setTitleColor(platform::Color::white());
    button->setTitleColor(platform::Color::rgb(59, 143, 229), platform::ui::ControlState::Selected);
    return button;
}

std::shared_ptr<Label> timeLabel() {
    auto label = std::make_shared<Label>(Rect(0, 0, 44, 20));
    label->setFont(platform::Font::system(11));
    label->setTextColor(platform::Color::white());
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setText("00:00");
    return label;
}

// Connects a control's events to an operation of the view, held weakly.
void bindAction(const std::shared_ptr<Control>& control, const std::weak_ptr<MoviePlayerView>& view, const char* action,
          ControlEvents events, void (MoviePlayerView::*operation)(Control*)) {
    control->addAction(action, events, [view, operation](Control& sender, const platform::ui::Event*) {
        if (auto self = view.lock()) ((*self).*operation)(&sender);
    });
}

CV_REGISTER_NIB("MoviePlayerView", [](const std::shared_ptr<platform::Object>&) {
    auto view = std::make_shared<MoviePlayerView>();
    view->setFrame(Rect(0, 0, 320, 240));
    std::weak_ptr<MoviePlayerView> weak = view;

    view->headerView = std::make_shared<platform::ui::View>(Rect(0, 0, 320, MoviePlayerView::kHeaderHeight));
    view->headerMaskView = std::make_shared<platform::ui::ImageView>(view->headerView->bounds());
    view->headerMaskView->setImage(platform::Image::named("moviePlayer_bar"));
    // The mask is the first subview of its bar, so that the buttons added later lie above it.
    view->headerView->addSubview(view->headerMaskView);
    view->finishButton = imageButton("moviePlayer_finish", "完成");
    view->titleLabel = std::make_shared<Label>(Rect(0, 0, 100, 44));
    view->titleLabel->setTextColor(platform::Color::white());
    view->titleLabel->setFont(platform::Font::system(15));
    view->titleLabel->setLineBreakMode(platform::LineBreakMode::TruncateMiddle);
    view->playOriginalButton = definitionButton("原画");
    view->playFluencyButton = definitionButton("流畅");
    view->playFluencyButton->setSelected(true);
    view->fullButton = imageButton("moviePlayer_fullScreen", "全屏");
    for (const auto& v : std::initializer_list<std::shared_ptr<platform::ui::View>>{
             view->finishButton, view->titleLabel, view->playOriginalButton, view->playFluencyButton, view->fullButton})
        view->headerView->addSubview(v);
    // Of the header's buttons, the two for quality are bound here. finishButton and fullButton,
    // like pushToDlnaBtn in the footer, get no action and are answered by tapAt from the tap
    // gesture.
    bindAction(view->playOriginalButton, weak, "playOriginalVideo:", ControlEvents::TouchUpInside, &MoviePlayerView::playOriginalVideo);
    bindAction(view->playFluencyButton, weak, "playFluencyVideo:", ControlEvents::TouchUpInside, &MoviePlayerView::playFluencyVideo);

    view->footerView = std::make_shared<platform::ui::View>(Rect(0, 190, 320, MoviePlayerView::kFooterHeight));
    view->footerMaskView = std::make_shared<platform::ui::ImageView>(view->footerView->bounds());
    view->footerMaskView->setImage(platform::Image::named("moviePlayer_bar"));
    view->footerView->addSubview(view->footerMaskView);
    view->previousButton = imageButton("moviePlayer_previous", "上一个");
    view->playButton = imageButton("moviePlayer_play", "播放");
    view->pauseButton = imageButton("moviePlayer_pause", "暂停");
    view->nextButton = imageButton("moviePlayer_next", "下一个");
    view->currentTimeLabel = timeLabel();
    view->durationLabel = timeLabel();
    view->progressSlider = std::make_shared<platform::ui::Slider>(Rect(0, 0, 100, platform::ui::Slider::kHeight));
    view->progressSlider->setAccessibilityLabel("播放进度");
    view->volumeSlider = std::make_shared<platform::ui::Slider>(Rect(0, 0, 70, platform::ui::Slider::kHeight));
    view->volumeSlider->setAccessibilityLabel("音量");
    view->pushToDlnaBtn = imageButton("moviePlayer_dlna", "投屏");
    for (const auto& v : std::initializer_list<std::shared_ptr<platform::ui::View>>{
             view->previousButton, view->playButton, view->pauseButton, view->nextButton, view->currentTimeLabel,
             view->progressSlider, view->durationLabel, view->volumeSlider, view->pushToDlnaBtn})
        view->footerView->addSubview(v);
    view->timePointBtn = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect(0, 150, 60, 24));
    view->timePointBtn->setHidden(true);
    bindAction(view->playButton, weak, "play:", ControlEvents::TouchUpInside, &MoviePlayerView::play);
    bindAction(view->pauseButton, weak, "pause:", ControlEvents::TouchUpInside, &MoviePlayerView::pause);
    bindAction(view->previousButton, weak, "previous:", ControlEvents::TouchUpInside, &MoviePlayerView::previous);
    bindAction(view->nextButton, weak, "next:", ControlEvents::TouchUpInside, &MoviePlayerView::next);
    bindAction(view->progressSlider, weak, "progressSliderMoved:", ControlEvents::ValueChanged, &MoviePlayerView::progressSliderMoved);
    bindAction(view->progressSlider, weak, "progressSliderDragInside:", ControlEvents::TouchDown, &MoviePlayerView::progressSliderDragInside);
    // A release inside the slider and one outside are bound apart but end in the same code, so a
    // drag that strays off the control still clears the drag state and reports its position.
    bindAction(view->progressSlider, weak, "progressSliderTouchUpInside:", ControlEvents::TouchUpInside,
         &MoviePlayerView::progressSliderTouchUpInside);
    bindAction(view->progressSlider, weak, "progressSliderDragOutSide:", ControlEvents::TouchUpOutside,
         &MoviePlayerView::progressSliderDragOutSide);
    bindAction(view->volumeSlider, weak, "volumeSliderMoved:", ControlEvents::ValueChanged, &MoviePlayerView::volumeSliderMoved);

    view->addSubview(view->headerView);
    view->addSubview(view->footerView);
    view->addSubview(view->timePointBtn);
    view->awakeFromNib();
    return platform::ui::Nib::Objects{view};
});

}  // namespace

MoviePlayerView::MoviePlayerView() = default;

MoviePlayerView::MoviePlayerView(const Rect& frame) : platform::ui::View(frame) { hidePlayerView_ = false; }

MoviePlayerView::~MoviePlayerView() {
    // The brightness found at set-up is put back, since panning changes it for the whole screen. A
    // recorded 0 is not written back.
    if (originalBrightness_ != 0) platform::ui::Screen::main().setBrightness(originalBrightness_);
    if (hideTimer_) hideTimer_->invalidate();
    // The observer's callback holds a plain pointer to this view, so the observation has to end
    // with it.
    volumeObserver_.reset();
}

std::shared_ptr<MoviePlayerView> MoviePlayerView::create(const Rect& frame) {
    auto view = platform::ui::Nib::instantiate<MoviePlayerView>("MoviePlayerView");
    // The layout is built at 320 by 240, so the real frame is set before the first layout places
    // the bars and indicators.
    view->setFrame(frame);
    view->initCodeView();
    view->layoutIfNeeded();
    return view;
}

void MoviePlayerView::awakeFromNib() {
    originalBrightness_ = platform::ui::Screen::main().brightness();
    systemVolume_ = getCurrentSystemVolume();
    hidePlayerView_ = false;
    setBackgroundColor(platform::Color::clear());
    setAutoresizingMask(FlexibleWidth | FlexibleHeight | FlexibleTopMargin | FlexibleBottomMargin);
    updateCurrentVideoInfo();
    volumeObserver_ = platform::NotificationCenter::defaultCenter().observe(
        platform::kSystemVolumeDidChangeNotification, nullptr, [this](const platform::Notification& n) { volumeChanged(n); });
    if (platform::Device::profile().idiom != platform::DeviceIdiom::Pad)
        progressSlider->setThumbImage(platform::Image::named("timeLineDot"));
}

// The steps of the set-up that need the view shared: the volume view and the gestures.
void MoviePlayerView::initCodeView() {
    // The system's slider has to be found first: getCurrentSystemVolume reads it if present and
    // otherwise returns the last stored level.
    getMPVolumeSlider();
    systemVolume_ = getCurrentSystemVolume();
    volumeSlider->setValue(systemVolume_);
    std::weak_ptr<MoviePlayerView> weak = std::static_pointer_cast<MoviePlayerView>(shared_from_this());
    auto tap = std::make_shared<platform::ui::TapGestureRecognizer>();
    // Touches still reach the controls under the gesture. With cancelling on, a recognised tap
    // would cancel the touch and the buttons' own actions would be lost.
    tap->setCancelsTouchesInView(false);
    tap->addAction([weak](platform::ui::GestureRecognizer& r) {
        if (auto self = weak.lock()) self->movePlayerView(r);
    });
    addGestureRecognizer(tap);
    auto pan = std::make_shared<platform::ui::PanGestureRecognizer>();
    pan->setMaximumNumberOfTouches(1);
    pan->setCancelsTouchesInView(false);
    pan->addAction([weak](platform::ui::GestureRecognizer& r) {
        if (auto self = weak.lock()) self->panOnView(r);
    });
    addGestureRecognizer(pan);
}

// Makes the system volume view once and keeps the slider found inside it as the handle for reading
// and setting the device volume. If no subview has the expected class name, slider_ stays null:
// reading falls back to the stored level and changeSystemVolume does nothing.
std::shared_ptr<platform::ui::Slider> MoviePlayerView::getMPVolumeSlider() {
    if (!mpv_) {
        mpv_ = std::make_shared<platform::VolumeView>(Rect(-1000, -1000, 100, 100));
        addSubview(mpv_);
        for (const auto& sub : mpv_->subviews())
            if (sub->className() == "MPVolumeSlider") slider_ = std::dynamic_pointer_cast<platform::ui::Slider>(sub);
    }
    return slider_;
}

// Places the controls by hand from the current bounds. It follows hidePlayerView_, so a layout
// pass while the bars are hidden leaves them outside the view rather than bringing them back.
void MoviePlayerView::placeBars() {
    const Rect b = bounds();
    const double w = b.width();
    headerView->setFrame(Rect(headerView->frame().x(), hidePlayerView_ ? -kHeaderHeight : 0, w, kHeaderHeight));
    footerView->setFrame(Rect(footerView->frame().x(), hidePlayerView_ ? b.height() : b.height() - kFooterHeight, w, kFooterHeight));
    headerMaskView->setFrame(headerView->bounds());
    footerMaskView->setFrame(footerView->bounds());
    // Header: finish | title | original | fluency | full screen.
    finishButton->setFrame(Rect(0, 0, 44, 44));
    fullButton->setFrame(Rect(w - 44, 0, 44, 44));
    const double fluency = flencyBtnWidthConstraint;
    playFluencyButton->setFrame(Rect(w - 44 - fluency, 0, fluency, 44));
    playOriginalButton->setFrame(Rect(w - 44 - fluency - kDefinitionWidth, 0, kDefinitionWidth, 44));
    // The title takes what the buttons on the right leave. nameLabelRightConstraint is subtracted,
    // so a negative value moves the title's right edge outward, into the space of the hidden
    // quality buttons.
    const double titleRight = w - 44 - fluency - kDefinitionWidth - 4 - nameLabelRightConstraint;
    titleLabel->setFrame(Rect(50, 0, std::max(0.0, titleRight - 50), 44));
    // Footer: previous, play/pause, next | time | progress | duration | volume | cast.
    const double y = (kFooterHeight - 36) / 2;
    previousButton->setFrame(Rect(4, y, 36, 36));
    playButton->setFrame(Rect(40, y, 36, 36));
    pauseButton->setFrame(Rect(40, y, 36, 36));
    nextButton->setFrame(Rect(76, y, 36, 36));
    // Below a width of 480 the volume slider is dropped and its room goes to the progress slider.
    // At 480, right is 480 - 44 - 90 = 346 and the progress slider is 346 - 48 - 164 = 134 wide;
    // at 320, right is 276 and the width is 64.
    const bool roomy = w >= 480;
    const double volumeWidth = roomy ? 90 : 0;
    volumeSlider->setHidden(!roomy);
    pushToDlnaBtn->setFrame(Rect(w - 40, y, 36, 36));
    volumeSlider->setFrame(Rect(w - 44 - volumeWidth, (kFooterHeight - platform::ui::Slider::kHeight) / 2, volumeWidth,
                                platform::ui::Slider::kHeight));
    const double right = w - 44 - volumeWidth;
    currentTimeLabel->setFrame(Rect(114, (kFooterHeight - 20) / 2, 44, 20));
    durationLabel->setFrame(Rect(right - 48, (kFooterHeight - 20) / 2, 44, 20));
    progressSlider->setFrame(Rect(160, (kFooterHeight - platform::ui::Slider::kHeight) / 2, std::max(0.0, right - 48 - 164),
                                  platform::ui::Slider::kHeight));
    timePointBtn->setFrame(Rect(160, b.height() - kFooterHeight - 28, 60, 24));
}

void MoviePlayerView::layoutSubviews() {
    // Comes before placeBars, which reads the button width and the title margin that this call may
    // change.
    updateCurrentVideoInfo();
    placeBars();
    const Rect b = bounds();
    std::weak_ptr<MoviePlayerView> weak = std::static_pointer_cast<MoviePlayerView>(shared_from_this());
    // The indicators are made on the first layout pass, when the view's size is known. Volume sits
    // near the left edge and brightness near the right, each away from the half where its pan is
    // made, so the finger does not cover it.
    if (!soundSliderView_) {
        soundSliderView_ = MoviePlayAdjustSliderView::initWithAdjustType(
            MoviePlayAdjustSliderView::Volume, Point{40, b.height() / 2}, [weak](float v) {
                if (auto self = weak.lock()) self->changeSystemVolume(v);
            });
        // The value goes straight to the inner slider, because the indicator's own setValue would
        // show it and start its countdown.
        soundSliderView_->slider.lock()->setValue(getCurrentSystemVolume());
        addSubview(soundSliderView_);
        soundSliderView_->setHidden(true);
    }
    if (!brightnessSliderView_) {
        brightnessSliderView_ = MoviePlayAdjustSliderView::initWithAdjustType(
            MoviePlayAdjustSliderView::Brightness, Point{b.width() - 40, b.height() / 2}, [weak](float v) {
                if (auto self = weak.lock()) self->changedSystemBrightness(v);
            });
        brightnessSliderView_->slider.lock()->setValue(originalBrightness_);
        addSubview(brightnessSliderView_);
        brightnessSliderView_->setHidden(true);
    }
}

void MoviePlayerView::updateCurrentVideoInfo() {
    progressSliderMoving_ = false;
    if (currentTimeLabel) currentTimeLabel->setText("00:00");
    if (durationLabel) durationLabel->setText("00:00");
    if (playButton && pauseButton) showPlayingState();
    auto source = dataSource();
    if (!source || !titleLabel) return;
    // The picture, whose tap shows or hides the bars, is named by the video's title as its header is.
    if (auto name = source->currentVideoNameForMoviePlayerView(*this)) {
        titleLabel->setText(*name);
        setAccessibilityLabel(*name);
    }
    // No answer counts as not local. For a local video the fluency button's width goes down to 1,
    // which lets placeBars move the title's right edge outward.
    if (source->playLocalVideoForMoviePlayerView(*this).value_or(false)) {
        playOriginalButton->setHidden(true);
        playFluencyButton->setHidden(true);
        flencyBtnWidthConstraint = 1.0;
    }
    if (const auto canSwitch = source->canSwitchPlayModeForMoviePlayerView(*this); canSwitch && !*canSwitch) {
        playOriginalButton->setHidden(true);
        playFluencyButton->setHidden(true);
        // Negative by the widths of both buttons as last placed, to make up for what placeBars
        // takes off for them.
        nameLabelRightConstraint = -(playOriginalButton->frame().width() + playFluencyButton->frame().width());
    }
}

void MoviePlayerView::updateCurrentPLayTime(double currentTime, double totalDuration) {
    // During a drag the thumb belongs to the finger; a playback update would pull it back.
    if (progressSliderMoving_) return;
    totalTime_ = totalDuration;
    currentTimeLabel->setText(converTime(currentTime));
    durationLabel->setText(converTime(totalDuration));
    // Progress is a fraction: 90 of 360 seconds gives 0.25, with the labels 01:30 and 06:00. A
    // total of 0 cannot be divided by, so the slider then shows 0 and takes no touches.
    progressSlider->setValue(totalDuration == 0 ? 0 : currentTime / totalDuration);
    progressSlider->setUserInteractionEnabled(totalDuration != 0);
    showPlayingState();
    // Started just when none is pending. If each update restarted it, the steady updates of
    // playback would keep putting the hiding off.
    if (!hideTimer_) hideHeaderFooterViewAfter(kHideAfter);
}

void MoviePlayerView::showPlayingState() {
    auto source = dataSource();
    const bool playing = source && source->playingMoviePlayerView(*this);
    playButton->setHidden(playing);
    pauseButton->setHidden(!playing);
}

void MoviePlayerView::updateCurrentPlayModeBtn() {
    if (playOriginalButton->isSelected()) {
        playOriginalButton->setUserInteractionEnabled(false);
        playFluencyButton->setUserInteractionEnabled(true);
    } else if (playFluencyButton->isSelected()) {
        playFluencyButton->setUserInteractionEnabled(false);
        playOriginalButton->setUserInteractionEnabled(true);
    }
}

// Cuts off fractions and adds hours from 3600 seconds on: 75.9 gives 01:15, 3599 gives 59:59 and
// 3600 gives 01:00:00.
std::string MoviePlayerView::converTime(double seconds) {
    const auto whole = static_cast<long long>(seconds);
    char text[32];
    if (whole < 3600)
        std::snprintf(text, sizeof text, "%02lld:%02lld", whole / 60, whole % 60);
    else
        std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", whole / 3600, (whole % 3600) / 60, whole % 60);
    return text;
}

// Slides the bars in or out. The flag is set first, so a layout pass during the animation places
// the bars at the same ends as the targets worked out here.
void MoviePlayerView::hiddePlayerView(bool hidden) {
    hidePlayerView_ = hidden;
    if (auto source = dataSource()) {
        source->bottomMarginFooterMoviePlayerView(*this);
        source->topMarginForHeaderMoviePlayerView(*this);
    }
    const Rect header = headerView->frame(), footer = footerView->frame();
    const double parentY = 0, parentHeight = bounds().height();
    // When hidden, the header rests just above the top edge and the footer just below the bottom
    // one; in a view 240 high the footer's y becomes 240. Sizes and x stay, so showing the bars
    // again is the same move in reverse.
    const Rect headerTarget(header.x(), hidden ? parentY - header.height() : parentY, header.width(), header.height());
    const Rect footerTarget(footer.x(), hidden ? parentY + parentHeight : parentY + parentHeight - footer.height(), footer.width(),
                            footer.height());
    const double alpha = hidden ? 0 : 1;
    std::weak_ptr<MoviePlayerView> weak = std::static_pointer_cast<MoviePlayerView>(shared_from_this());
    platform::ui::View::animate(
        kAnimation,
        [weak, headerTarget, footerTarget, alpha, hidden] {
            auto self = weak.lock();
            if (!self) return;
            // Touches are off while the bars move, so a second tap cannot start an opposite slide
            // halfway. The completion has to turn them on again, whether the bars were shown or
            // hidden.
            self->setUserInteractionEnabled(false);
            self->headerView->setAlpha(alpha);
            self->footerView->setAlpha(alpha);
            self->headerView->setFrame(headerTarget);
            self->footerView->setFrame(footerTarget);
            if (auto d = self->delegate()) d->moviePlayerViewWillHiddenView(*self, hidden);
        },
        [weak, hidden](bool) {
            auto self = weak.lock();
            if (!self) return;
            self->setUserInteractionEnabled(true);
            if (auto d = self->delegate()) d->moviePlayerViewDidHiddenView(*self, hidden);
            // Clears the countdown in both directions. After showing, the empty timer is what lets
            // the next updateCurrentPLayTime start a new one.
            self->stopHideTimer();
        });
}

void MoviePlayerView::hideHeaderFooterViewAfter(double seconds) {
    auto source = dataSource();
    // A countdown starts only with the bars showing and a video playing, so a paused video keeps
    // its controls.
    if (hidePlayerView_ || !source || !source->playingMoviePlayerView(*this)) return;
    if (hideTimer_) hideTimer_->invalidate();
    hideTimer_ = GCDTimer::timerOnQueue(platform::DispatchQueue::main());
    std::weak_ptr<MoviePlayerView> weak = std::static_pointer_cast<MoviePlayerView>(shared_from_this());
    hideTimer_->scheduleBlockAfterInterval(
        [weak] {
            auto self = weak.lock();
            if (!self) return;
            auto source = self->dataSource();
            // Asked again at the end of the wait, because playback may have stopped in the
            // meantime without the timer being stopped.
            if (source && source->playingMoviePlayerView(*self)) self->hiddePlayerView(true);
            self->hideTimer_.reset();
        },
        seconds);
}

void MoviePlayerView::stopHideTimer() {
    if (hideTimer_) hideTimer_->invalidate();
    hideTimer_.reset();
}

// Once slid out, a bar's frame lies outside the bounds, so touches within the view no longer count
// as on it, although the slide does not set isHidden.
bool MoviePlayerView::inHeader(Point p) const { return !headerView->isHidden() && headerView->frame().contains(p); }
bool MoviePlayerView::inFooter(Point p) const { return !footerView->isHidden() && footerView->frame().contains(p); }

void MoviePlayerView::movePlayerView(platform::ui::GestureRecognizer& recognizer) {
    if (recognizer.state() == platform::ui::GestureState::Recognized) tapAt(recognizer.locationInView(this));
}

// Sorts a tap by place. On the header it serves finish and full screen and otherwise does nothing;
// on the footer it serves pushToDlna; anywhere else it shows or hides the bars.
void MoviePlayerView::tapAt(Point location) {
    const auto within = [&](const std::shared_ptr<Button>& button, const std::shared_ptr<platform::ui::View>& bar) {
        return !button->isHidden() && button->frame().contains(bar->convertPointFromView(location, this));
    };
    if (inHeader(location)) {
        if (within(finishButton, headerView)) finish(finishButton.get());
        else if (within(fullButton, headerView)) fullScreen(fullButton.get());
        return;
    }
    if (!inFooter(location)) {
        hidePlayerView_ = !hidePlayerView_;
        hiddePlayerView(hidePlayerView_);
        return;
    }
    // These two have touch actions of their own, so acting here as well would move two videos for
    // one tap.
    if (within(previousButton, footerView) || within(nextButton, footerView)) return;
    if (within(pushToDlnaBtn, footerView)) pushToDlna(pushToDlnaBtn.get());
}

void MoviePlayerView::panOnView(platform::ui::GestureRecognizer& recognizer) {
    panAt(recognizer.state(), recognizer.locationInView(this));
}

// Turns vertical movement into level changes: brightness in the left half, volume in the right.
// Points over a bar are dropped in every state, so a finger moving along the progress slider
// leaves both levels alone.
void MoviePlayerView::panAt(platform::ui::GestureState state, Point location) {
    using platform::ui::GestureState;
    if (inHeader(location) || inFooter(location)) return;
    if (state == GestureState::Began) {
        lastPoint_ = location;
        return;
    }
    if (state == GestureState::Ended || state == GestureState::Cancelled || state == GestureState::Failed) {
        lastPoint_ = Point{};
        return;
    }
    if (state != GestureState::Changed) return;
    // Only the direction counts, not the distance. y grows downwards, so a move from 120 to 118
    // raises the level by one kPanStep, just as a move from 120 to 60 does, and the result is kept
    // within 0 to 1. A purely sideways move changes nothing.
    const auto step = [&](double level) {
        if (location.y < lastPoint_.y) return std::min(1.0, level + kPanStep);
        if (location.y > lastPoint_.y) return std::max(0.0, level - kPanStep);
        return level;
    };
    const double half = bounds().width() / 2;
    if (location.x < half) {
        const double b = step(platform::ui::Screen::main().brightness());
        platform::ui::Screen::main().setBrightness(b);
        if (brightnessSliderView_) brightnessSliderView_->setValue(static_cast<float>(b));
        if (soundSliderView_) soundSliderView_->setHidden(true);
    } else if (location.x > half) {
        const double v = step(getCurrentSystemVolume());
        if (soundSliderView_) soundSliderView_->setValue(static_cast<float>(v));
        changeSystemVolume(v);
        if (brightnessSliderView_) brightnessSliderView_->setHidden(true);
    }
    // Kept after each step, so that the next event is compared with this one rather than with the
    // start of the pan, and a change of direction takes effect at once.
    lastPoint_ = location;
}

// --- Actions

void MoviePlayerView::finish(Control* sender) {
    if (auto d = delegate()) d->moviePlayerViewClickFinish(*this, sender);
}
void MoviePlayerView::fullScreen(Control* sender) {
    if (auto d = delegate()) d->moviePlayerViewClickFullScreen(*this, sender);
}
void MoviePlayerView::pushToDlna(Control* sender) {
    if (auto d = delegate()) d->moviePlayerViewClickPushToDlna(*this, sender);
}
void MoviePlayerView::play(Control* sender) {
    progressSliderMoving_ = false;
    // The delegate hears the click before showPlayingState asks the data source again, so a state
    // changed within this call is already seen.
    if (auto d = delegate()) d->moviePlayerViewClickPlay(*this, sender);
    stopHideTimer();
    // A paused video gets no time updates: the buttons follow the click at once, so that the
    // one showing is always the one that acts.
    showPlayingState();
}
void MoviePlayerView::pause(Control* sender) {
    progressSliderMoving_ = false;
    if (auto d = delegate()) d->moviePlayerViewClickPause(*this, sender);
    stopHideTimer();
    showPlayingState();
}
void MoviePlayerView::previous(Control* sender) {
    if (auto d = delegate()) d->moviePlayerViewClickPrevious(*this, sender);
}
void MoviePlayerView::next(Control* sender) {
    if (auto d = delegate()) d->moviePlayerViewClickNext(*this, sender);
}

void MoviePlayerView::volumeSliderMoved(Control*) {
    const double value = volumeSlider->value();
    if (auto d = delegate()) d->moviePlayerViewVolumeSliderMoved(*this, value);
    changeSystemVolume(value);
}

void MoviePlayerView::progressSliderDragInside(Control*) {
    // From here until the release updateCurrentPLayTime returns early, which leaves the thumb and
    // the time label to the finger.
    progressSliderMoving_ = true;
    stopHideTimer();
}

void MoviePlayerView::progressSliderMoved(Control*) {
    // A preview only: the label follows the thumb, and the delegate is told on release. With a
    // total of 360 seconds, 0.25 shows 01:30.
    currentTimeLabel->setText(converTime(progressSlider->value() * totalTime_));
}

void MoviePlayerView::progressSliderTouchUpInside(Control*) {
    progressSliderMoving_ = false;
    timePointBtn->setHidden(true);
    // The slider's fraction is turned back into seconds with the total stored by the last update:
    // 0.5 of 360 passes 180.
    if (auto d = delegate()) d->moviePlayerViewProgressSliderMoved(*this, progressSlider->value() * totalTime_);
    // The touch that began the drag stopped the countdown, so it is started anew.
    hideHeaderFooterViewAfter(kHideAfter);
}

void MoviePlayerView::progressSliderDragOutSide(Control* sender) { progressSliderTouchUpInside(sender); }

void MoviePlayerView::playOriginalVideo(Control* sender) {
    auto d = delegate();
    // The delegate decides: the selection moves only when it returns true, so a refused switch or
    // a missing delegate leaves both buttons as they were.
    if (!d || !d->moviePlayerViewClickPlayOriginalVideo(*this, sender)) return;
    playOriginalButton->setSelected(true);
    playFluencyButton->setSelected(false);
}

void MoviePlayerView::playFluencyVideo(Control* sender) {
    auto d = delegate();
    if (!d || !d->moviePlayerViewClickPlayFluencyVideo(*this, sender)) return;
    playFluencyButton->setSelected(true);
    playOriginalButton->setSelected(false);
}

// --- Volume and brightness

double MoviePlayerView::getCurrentSystemVolume() {
    // The system slider is the source when present; the stored level is refreshed on each read and
    // serves as the answer without it.
    if (slider_) systemVolume_ = slider_->value();
    return systemVolume_;
}

void MoviePlayerView::changeSystemVolume(double volume) {
    if (!slider_) return;
    slider_->setValue(volume, false);
    // Setting a slider's value in code sends no control event by itself, so a finger's release is
    // imitated to make the system slider apply the new level.
    slider_->sendActionsForControlEvents(ControlEvents::TouchUpInside);
}

// Runs when the system reports a new volume, including one set outside this view. It brings the
// footer slider and the stored level into line, and through setValue also shows the sound
// indicator for two seconds.
void MoviePlayerView::volumeChanged(const platform::Notification& notification) {
    const double volume = notification.userInfo.at(platform::kSystemVolumeParameterKey).toDouble();
    volumeSlider->setValue(volume);
    systemVolume_ = volume;
    if (soundSliderView_) soundSliderView_->setValue(static_cast<float>(volume));
}

void MoviePlayerView::changedSystemBrightness(double brightness) { platform::ui::Screen::main().setBrightness(brightness); }
