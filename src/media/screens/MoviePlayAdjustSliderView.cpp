/*
 * Builds a narrow upright slider with an icon from code registered under a layout name, and runs a
 * single countdown that fades the view out. Setting a value shows the view and restarts the
 * countdown; touching the slider stops it, and letting go starts it again. A drag goes through
 * sliderValueChanged to the owner's block, while setValue moves the slider without calling that
 * block itself.
 */
#include "media/screens/MoviePlayAdjustSliderView.h"

#include "CmnLib/GCDTimer.h"
#include "platform/foundation/dispatch.h"
#include "platform/graphics/color.h"
#include "platform/graphics/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/nib.h"
#include "platform/ui/slider.h"

CV_REGISTER_CLASS(MoviePlayAdjustSliderView, "MoviePlayAdjustSliderView", "UIView");

namespace {

using platform::Rect;
using platform::ui::ControlEvents;

CV_REGISTER_NIB("MoviePlayAdjustSliderView", [](const std::shared_ptr<platform::Object>&) {
    auto view = std::make_shared<MoviePlayAdjustSliderView>();
    view->setFrame(Rect(0, 0, MoviePlayAdjustSliderView::kWidth, MoviePlayAdjustSliderView::kHeight));
    view->setBackgroundColor(platform::Color::black().withAlpha(0.45));
    auto icon = std::make_shared<platform::ui::ImageView>(Rect(6, MoviePlayAdjustSliderView::kHeight - 30, 24, 24));
    view->addSubview(icon);
    // The slider lies across and is turned upright by the set-up.
    const double length = MoviePlayAdjustSliderView::kHeight - 44;
    // In numbers, length is 150 - 44 = 106 and x is (36 - 106) / 2 = -35, so the slider sticks out
    // on both sides until it is turned about its centre at (18, 59). Upright it spans y 6 to 112,
    // clear of the icon that starts at 120.
    auto slider = std::make_shared<platform::ui::Slider>(
        Rect((MoviePlayAdjustSliderView::kWidth - length) / 2, 6 + length / 2 - platform::ui::Slider::kHeight / 2, length,
             platform::ui::Slider::kHeight));
    view->addSubview(slider);
    std::weak_ptr<MoviePlayAdjustSliderView> weak = view;
    slider->addAction("sliderValueChanged:", ControlEvents::ValueChanged, [weak](platform::ui::Control&, const platform::ui::Event*) {
        if (auto self = weak.lock()) self->sliderValueChanged();
    });
    slider->addAction("progressSliderDragInside:", ControlEvents::TouchDown, [weak](platform::ui::Control&, const platform::ui::Event*) {
        if (auto self = weak.lock()) self->progressSliderDragInside();
    });
    slider->addAction("progressSliderTouchUpInside:", ControlEvents::TouchUpInside | ControlEvents::TouchUpOutside,
                      [weak](platform::ui::Control&, const platform::ui::Event*) {
                          if (auto self = weak.lock()) self->progressSliderTouchUpInside();
                      });
    view->iconView = icon;
    view->slider = slider;
    // awakeFromNib styles the slider through the weak member, so it has to follow the assignment
    // above.
    view->awakeFromNib();
    return platform::ui::Nib::Objects{view};
});

}  // namespace

MoviePlayAdjustSliderView::MoviePlayAdjustSliderView() = default;

MoviePlayAdjustSliderView::~MoviePlayAdjustSliderView() { stopTimer(); }

std::shared_ptr<MoviePlayAdjustSliderView> MoviePlayAdjustSliderView::initWithAdjustType(std::int64_t adjustType,
                                                                                         platform::Point positionCenter,
                                                                                         std::function<void(float)> block) {
    auto view = platform::ui::Nib::instantiate<MoviePlayAdjustSliderView>("MoviePlayAdjustSliderView");
    view->adjustType_ = adjustType;
    // Any type other than Brightness gets the sound icon.
    if (auto icon = view->iconView.lock()) icon->setImage(platform::Image::named(adjustType == Brightness ? "brightness" : "sound"));
    view->setCenter(positionCenter);
    view->valueChangedBlock_ = std::move(block);
    return view;
}

void MoviePlayAdjustSliderView::awakeFromNib() {
    auto s = slider.lock();
    if (!s) return;
    // The angle is 3π/2, which turns the slider's right end, its maximum, to the top.
    s->setTransform(platform::AffineTransform::rotation(4.71238898038469));
    s->setThumbImage(platform::Image::named("timeLineDot"));
    s->setMinimumTrackTintColor(platform::Color::rgb(59, 143, 229, 1));
    s->setMaximumTrackTintColor(platform::Color{0.8, 0.8, 0.8, 1});
}

void MoviePlayAdjustSliderView::setValue(float value) {
    if (isHidden()) setHidden(false);
    setAlpha(1);
    value_ = value;
    if (auto s = slider.lock()) s->setValue(value);
    hideAfterInterVal(2.0);
}

void MoviePlayAdjustSliderView::hideAfterInterVal(double seconds) {
    // An earlier countdown is dropped first, or it would hide the view too soon.
    stopTimer();
    timer_ = GCDTimer::timerOnQueue(platform::DispatchQueue::main());
    std::weak_ptr<MoviePlayAdjustSliderView> weak = std::static_pointer_cast<MoviePlayAdjustSliderView>(shared_from_this());
    timer_->scheduleBlockAfterInterval(
        [weak] {
            auto self = weak.lock();
            if (!self) return;
            // Cleared before the fade, so hasPendingHide is already false while the view fades.
            self->timer_.reset();
            platform::ui::View::animate(
                0.25, [weak] { if (auto v = weak.lock()) v->setAlpha(0); },
                [weak](bool) {
                    if (auto v = weak.lock()) {
                        v->setHidden(true);
                        // Opacity returns once the view is hidden, so that a plain
                        // setHidden(false) later shows it fully.
                        v->setAlpha(1);
                    }
                });
        },
        seconds);
}

void MoviePlayAdjustSliderView::stopTimer() {
    if (timer_) timer_->invalidate();
    timer_.reset();
}

void MoviePlayAdjustSliderView::sliderValueChanged() {
    if (auto s = slider.lock()) {
        value_ = static_cast<float>(s->value());
        if (valueChangedBlock_) valueChangedBlock_(value_);
    }
    // Stopping comes after the block, because the block may lead back to setValue, which would
    // start a countdown in the middle of the drag. The release of the slider starts the next one.
    stopTimer();
}
