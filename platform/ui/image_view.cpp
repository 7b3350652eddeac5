/*
 * Chooses what the layer shows: a still image, its highlighted variant or the current animation
 * frame. Public operations mostly go through Interceptors::run with the built-in behaviour as the
 * body, while internal work calls startFrames, stopFrames, showFrame and refresh directly. A
 * non-null timer_ is the single sign that an animation runs, and refresh relies on it to choose
 * between frame and still image. The frame is computed from the elapsed clock time rather than
 * counted per tick, so late ticks skip frames instead of slowing the animation.
 */
#include "platform/ui/image_view.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/clock.h"
#include "platform/foundation/interceptors.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/main_thread.h"

namespace platform::ui {

CV_REGISTER_CLASS(ImageView, "UIImageView", "UIView");

namespace {

double clockSeconds() { return static_cast<double>(Clock::current().monotonicNanos()) / 1e9; }

// Timer deadlines are whole nanoseconds: a frame boundary reached by the clock may read a hair early.
constexpr double kTimeSlack = 1e-6;

}   // namespace

ImageView::ImageView() : ImageView(Rect{}) {}

ImageView::ImageView(const Rect& frame) : View(frame) { setUserInteractionEnabled(false); }

// The size is read from the image before the body moves it away.
ImageView::ImageView(Image image, Image highlightedImage) : ImageView(Rect({}, image.size())) {
    highlightedImage_ = std::move(highlightedImage);
    setImage(std::move(image));
}

ImageView::~ImageView() {
    Interceptors::run<void(ImageView&)>(
        className(), "UIImageView::dealloc",
        [](ImageView& self) {
            // The timer's callback holds a raw pointer to this view, so it must not fire after
            // destruction.
            if (self.timer_) self.timer_->invalidate();
        },
        *this);
}

Image ImageView::image() const {
    return Interceptors::run<Image(const ImageView&)>(
        className(), "UIImageView::image", [](const ImageView& self) { return self.image_; }, *this);
}

void ImageView::setImage(Image image) {
    CV_ASSERT_MAIN_THREAD();
    Interceptors::run<void(ImageView&, const Image&)>(
        className(), "UIImageView::setImage",
        [](ImageView& self, const Image& newImage) {
            self.image_ = newImage;
            self.refresh();
        },
        *this, image);
}

void ImageView::setHighlightedImage(Image image) {
    highlightedImage_ = std::move(image);
    refresh();
}

void ImageView::setHighlighted(bool highlighted) {
    CV_ASSERT_MAIN_THREAD();
    Interceptors::run<void(ImageView&, bool)>(
        className(), "UIImageView::setHighlighted",
        [](ImageView& self, bool on) {
            // Setting the same state again returns here, so a running animation is not restarted.
            if (self.highlighted_ == on) return;
            self.highlighted_ = on;
            if (self.timer_) self.startFrames();   // the other state's frames
            self.refresh();
        },
        *this, highlighted);
}

void ImageView::setAnimationImages(std::vector<Image> images) {
    // Replacing the images ends a running animation, even when the other state's images are the
    // ones being shown.
    stopFrames();
    animationImages_ = std::move(images);
}

void ImageView::setHighlightedAnimationImages(std::vector<Image> images) {
    stopFrames();
    highlightedAnimationImages_ = std::move(images);
}

void ImageView::setAnimationDuration(double seconds) {
    // NaN and infinities become 0, as do negative values, and so select the default frame rate.
    animationDuration_ = std::isfinite(seconds) ? std::max(0.0, seconds) : 0;
}

void ImageView::setAnimationRepeatCount(int count) { animationRepeatCount_ = std::max(0, count); }

// --- Frame animation ---

std::vector<Image> ImageView::frames(double& duration) const {
    // Highlighted frames are used only when there are some; otherwise the normal ones serve both
    // states. With no duration set, 15 images last 15 / 30 = 0.5 seconds.
    const auto& images =
        highlighted_ && !highlightedAnimationImages_.empty() ? highlightedAnimationImages_ : animationImages_;
    duration = animationDuration_ > 0 ? animationDuration_ : static_cast<double>(images.size()) / kDefaultFrameRate;
    return images;
}

void ImageView::startAnimating() {
    CV_ASSERT_MAIN_THREAD();
    Interceptors::run<void(ImageView&)>(
        className(), "UIImageView::startAnimating", [](ImageView& self) { self.startFrames(); }, *this);
}

void ImageView::startFrames() {
    if (timer_) timer_->invalidate();
    timer_.reset();
    // Frames and duration are copied for this run, so a later setAnimationDuration takes effect at
    // the next start. The repeat count is not copied: showFrame reads it at each call.
    running_ = frames(runningDuration_);
    // Leaves before the division by the frame count below. The timer is already gone, so refresh
    // shows the still image.
    if (running_.empty()) return refresh();
    startTime_ = clockSeconds();
    // The destructor invalidates the timer, which fires on this (the main) thread.
    timer_ = RunLoop::main().scheduleTimer(
        runningDuration_ / running_.size(), true, [this](Timer&) { showFrame(); }, RunLoop::Mode::Common);
    // Shows the first frame now instead of one interval later.
    showFrame();
}

void ImageView::stopAnimating() {
    CV_ASSERT_MAIN_THREAD();
    Interceptors::run<void(ImageView&)>(
        className(), "UIImageView::stopAnimating", [](ImageView& self) { self.stopFrames(); }, *this);
}

bool ImageView::isAnimating() const {
    return Interceptors::run<bool(const ImageView&)>(
        className(), "UIImageView::isAnimating", [](const ImageView& self) { return self.timer_ != nullptr; },
        *this);
}

void ImageView::stopFrames() {
    if (!timer_) return;
    timer_->invalidate();
    // Must come before refresh, which would otherwise see a timer and go back into showFrame.
    timer_.reset();
    running_.clear();
    refresh();
}

void ImageView::showFrame() {
    const double elapsed = clockSeconds() - startTime_ + kTimeSlack;
    // Ends the run after the last repeat: 2 repeats of 2 seconds stop at 4 seconds. It calls
    // stopFrames directly, so a natural end does not pass through the stopAnimating hook, and it
    // returns because running_ is now empty.
    if (animationRepeatCount_ > 0 && elapsed >= animationRepeatCount_ * runningDuration_) return stopFrames();
    const double within = std::fmod(elapsed, runningDuration_);
    // With 4 frames over 2 seconds, 2.6 seconds elapsed leaves 0.6 within the cycle, and 0.6 / 2 *
    // 4 = 1.2 picks frame 1. The min keeps a result rounded up to 4 inside the list.
    const auto index =
        std::min(running_.size() - 1, static_cast<std::size_t>(within / runningDuration_ * running_.size()));
    layer()->setContents(running_[index]);
}

void ImageView::refresh() {
    if (timer_) return showFrame();
    layer()->setContents(highlighted_ && highlightedImage_ ? highlightedImage_ : image_);
}

// Only the normal image counts, whatever the highlight or animation shows; without one the size is
// zero.
Size ImageView::sizeThatFits(Size) const { return image_ ? image_.size() : Size{}; }

void ImageView::didMoveToWindow() {
    // The qualified View:: call bypasses virtual dispatch, which would otherwise enter this
    // override again without end.
    Interceptors::run<void(ImageView&)>(
        className(), "UIImageView::didMoveToWindow", [](ImageView& self) { self.View::didMoveToWindow(); }, *this);
}

void ImageView::didMoveToSuperview() {
    Interceptors::run<void(ImageView&)>(
        className(), "UIImageView::didMoveToSuperview", [](ImageView& self) { self.View::didMoveToSuperview(); },
        *this);
}

}   // namespace platform::ui
