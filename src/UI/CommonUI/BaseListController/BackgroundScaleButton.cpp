/*
 * Shows a picture behind the button while it is touched, by animating the opacity and scale of an
 * image view that sits beside it in the superview. The picture is placed once both an image and a
 * superview exist, in whichever order they arrive. A touch only adds the animation; the view is
 * unhidden when the animation reports its start, and hidden again by the cancel action. The
 * animation key links these steps, as the callbacks act only on the animation currently stored
 * under it.
 */
#include "UI/CommonUI/BaseListController/BackgroundScaleButton.h"

#include <cstdio>

#include "UI/CommonUI/widgets/AnimationRelay.h"
#include "platform/ui/image_view.h"

using namespace platform::ui;

std::shared_ptr<BackgroundScaleButton> BackgroundScaleButton::make(const platform::Rect& frame) {
    auto button = std::make_shared<BackgroundScaleButton>(ButtonType::Custom, frame);
    // Done after construction because shared_from_this needs an owning shared pointer. A button
    // constructed directly has no touch actions until this runs.
    button->registerActions();
    return button;
}

void BackgroundScaleButton::registerActions() {
    // The button holds its actions, so a strong pointer captured in them would keep it alive
    // forever.
    const std::weak_ptr<BackgroundScaleButton> weak = std::static_pointer_cast<BackgroundScaleButton>(shared_from_this());
    addAction("touch_down", ControlEvents::TouchDown, [weak](Control&, const Event*) {
        if (const auto self = weak.lock()) self->touch_down();
    });
    // Dragging back in also counts as an end, so the feedback does not return until the next
    // touch-down.
    addAction("touch_cancel",
              ControlEvents::TouchUpInside | ControlEvents::TouchUpOutside | ControlEvents::TouchCancel |
                  ControlEvents::TouchDragEnter | ControlEvents::TouchDragOutside | ControlEvents::TouchDragExit,
              [weak](Control&, const Event*) {
                  if (const auto self = weak.lock()) self->touch_cancel();
              });
}

void BackgroundScaleButton::setScaleBackgroundImage(const platform::Image& image) {
    // A later image only replaces the picture; the view keeps its place, frame and hidden state.
    if (scaleBgImgView_) {
        scaleBgImgView_->setImage(image);
        return;
    }
    scaleBgImgView_ = std::make_shared<ImageView>(image);
    scaleBgImgView_->setBackgroundColor(platform::Color::clear());
    // Matches the final opacity of the animation, so nothing jumps when the animation is removed.
    scaleBgImgView_->layer()->setOpacity(0.5);
    initScaleBackground();
}

void BackgroundScaleButton::initScaleBackground() {
    const auto holder = superview();
    // May be called at any time: it does nothing until image and superview are both there, or when
    // the picture is already placed.
    if (!scaleBgImgView_ || scaleBgImgView_->superview() || !holder) return;
    scaleBgImgView_->setFrame(frame());
    holder->insertSubviewBelowSubview(scaleBgImgView_, this);
    scaleBgImgView_->setHidden(true);
}

void BackgroundScaleButton::didMoveToSuperview() {
    Button::didMoveToSuperview();
    if (superview())
        initScaleBackground();
    else if (scaleBgImgView_)
        scaleBgImgView_->removeFromSuperview();
}

void BackgroundScaleButton::touch_down() {
    std::fprintf(stderr, "BackgroundScaleButton touch_down\n");
    if (!scaleBgImgView_) return;
    auto opacity = std::make_shared<BasicAnimation>("opacity");
    opacity->fromValue = 0.1;
    opacity->toValue = 0.5;
    opacity->duration = kDuration;
    auto scale = std::make_shared<BasicAnimation>("transform.scale");
    scale->fromValue = 0.25;
    scale->toValue = 1.0;
    scale->duration = kDuration;
    scale->timingFunction = TimingFunction::linear();
    auto group = std::make_shared<AnimationGroup>();
    group->animations = {opacity, scale};
    group->duration = kDuration;
    group->beginTime = currentMediaTime();
    // Keeps the finished animation on the layer, so that the stop callback can still find it by
    // its key and remove it there.
    group->removedOnCompletion = false;
    group->autoreverses = false;
    group->setDelegate(std::make_shared<AnimationRelay<BackgroundScaleButton>>(
        std::static_pointer_cast<BackgroundScaleButton>(shared_from_this())));
    scaleBgImgView_->layer()->addAnimation(group, kAnimationKey);
}

void BackgroundScaleButton::touch_cancel() {
    std::fprintf(stderr, "BackgroundScaleButton touch_cancel\n");
    if (!scaleBgImgView_) return;
    // With the key gone, a start callback arriving late no longer matches and cannot show the
    // picture again.
    scaleBgImgView_->layer()->removeAnimationForKey(kAnimationKey);
    scaleBgImgView_->setHidden(true);
}

void BackgroundScaleButton::animationDidStart(const std::shared_ptr<Animation>& animation) {
    // Showing the view only now avoids a flash at full size before the first frame of the
    // animation.
    if (scaleBgImgView_ && animation == scaleBgImgView_->layer()->animationForKey(kAnimationKey))
        scaleBgImgView_->setHidden(false);
}

void BackgroundScaleButton::animationDidStop(const std::shared_ptr<Animation>& animation, bool) {
    // The view is not hidden here: under a held finger the picture stays at full size until the
    // touch ends or moves out.
    if (scaleBgImgView_ && animation == scaleBgImgView_->layer()->animationForKey(kAnimationKey))
        scaleBgImgView_->layer()->removeAnimationForKey(kAnimationKey);
}
