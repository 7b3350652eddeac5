/*
 * Builds a window one level above the status bar and drives two animations: a fade that re-places
 * the window when the status bar's frame changes, and a flip of its content. The notification
 * handler parses the new frame and hands it to the fade, whose completion turns and places the
 * window. A flip sets bFliping; the nested delegate shows the window at the start, then hides it
 * and clears the flag at the end. Both animations call shared_from_this, so the window must
 * already be owned by a shared_ptr.
 */
#include "UI/CommonUI/popups/StatusBarOverlay.h"

#include <numbers>

#include "platform/ui/animation.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"

CV_REGISTER_CLASS(StatusBarOverlay, "StatusBarOverlay", "UIWindow");

using platform::Rect;
using platform::ui::InterfaceOrientation;
using platform::ui::Screen;

StatusBarOverlay::StatusBarOverlay() : Window(Rect::zero()) {
    setWindowLevel(kLevelStatusBar + 1);
    // Placed before the subviews are made, so that bounds() below already reflects the status
    // bar's frame instead of zero.
    initializeToDefaultState();

    contentView = std::make_shared<View>(bounds());
    contentView->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    contentView->setBackgroundColor(platform::Color::black());
    addSubview(contentView);
    // Nothing here sets this flag back to false: the flip's "hidden" animation overrides it while
    // it runs, and the content vanishes again once that animation is removed.
    contentView->setHidden(true);

    textLabel = std::make_shared<platform::ui::Label>(contentView->bounds());
    textLabel->setFont(platform::Font::system(12));
    textLabel->setTextAlignment(platform::TextAlignment::Center);
    textLabel->setTextColor(platform::Color::white());
    textLabel->setText("自定义的状态栏");
    textLabel->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    contentView->addSubview(textLabel);

    // The window outlives no observation: the token goes with it, and a delivery after the window
    // started going away finds nothing.
    frameObserver_ = platform::NotificationCenter::defaultCenter().observe(
        platform::ui::kStatusBarWillChangeFrameNotification, nullptr,
        [this](const platform::Notification& notification) { willRotateScreenEvent(notification); });
}

StatusBarOverlay::~StatusBarOverlay() { platform::NotificationCenter::defaultCenter().remove(frameObserver_); }

void StatusBarOverlay::initializeToDefaultState() { rotateStatusBarWithFrame(Screen::main().statusBarFrame()); }

void StatusBarOverlay::resetFrame() {
    // The frame can still be zero if the status bar had none when the window was built; each flip
    // tries again through here.
    if (frame() == Rect::zero()) initializeToDefaultState();
}

void StatusBarOverlay::rotateStatusBarWithFrame(const Rect& frame) {
    switch (Screen::main().orientation()) {
        case InterfaceOrientation::Portrait: setTransform(platform::AffineTransform::identity()); break;
        case InterfaceOrientation::PortraitUpsideDown:
            setTransform(platform::AffineTransform::rotation(std::numbers::pi));
            break;
        case InterfaceOrientation::LandscapeRight:
            setTransform(platform::AffineTransform::rotation(std::numbers::pi / 2));
            break;
        case InterfaceOrientation::LandscapeLeft:
            setTransform(platform::AffineTransform::rotation(-std::numbers::pi / 2));
            break;
        // Any other orientation keeps the previous transform, but the frame below is still taken.
        default: break;
    }
    setFrame(frame);
}

void StatusBarOverlay::rotateStatusBarAnimatedWithFrame(const Rect& frame) {
    const auto weak = std::weak_ptr(std::static_pointer_cast<StatusBarOverlay>(shared_from_this()));
    const double duration = Screen::kOrientationAnimationDuration;
    // The blocks hold the window weakly, so a pending fade does not keep it alive, and each does
    // nothing once it is gone. The orientation is read in the completion, after the fade-out, so
    // the turn itself is never seen.
    View::animate(duration, [weak] {
        if (const auto self = weak.lock()) self->setAlpha(0);
    }, [weak, frame, duration](bool) {
        const auto self = weak.lock();
        if (!self) return;
        self->rotateStatusBarWithFrame(frame);
        View::animate(duration, [weak] {
            if (const auto again = weak.lock()) again->setAlpha(1);
        });
    });
}

void StatusBarOverlay::willRotateScreenEvent(const platform::Notification& notification) {
    const auto& value = notification.userInfo.at(platform::ui::kStatusBarFrameUserInfoKey);
    // A value that is not text, or text that does not parse as a rectangle, leaves the window as
    // it was.
    const auto frame = value.isText() ? platform::rectFromString(value.text()) : std::nullopt;
    if (frame) rotateStatusBarAnimatedWithFrame(*frame);
}

void StatusBarOverlay::startFlipAnimationWithStay(double stay) {
    if (bFliping) return;
    resetFrame();
    bFliping = true;

    // With a stay of 2 s the total is 2 + 2 * 0.5 = 3 s: flip in from 0 to 0.5, flip out from 2.5
    // to 3. Between them no rotation is animated and the layer shows its own, unturned state.
    const double total = stay + 2 * kFlipDuration;
    auto visibility = std::make_shared<platform::ui::KeyframeAnimation>("hidden");
    visibility->values = {false, true};
    visibility->keyTimes = {0, 1};
    // Discrete steps without blending: hidden stays false from time 0 and becomes true only at the
    // end.
    visibility->calculationMode = platform::ui::KeyframeAnimation::CalculationMode::Discrete;
    visibility->duration = total;

    const auto flip = [](double from, double to, double begin) {
        auto animation = std::make_shared<platform::ui::BasicAnimation>("transform.rotation.x");
        animation->fromValue = from;
        animation->toValue = to;
        animation->duration = kFlipDuration;
        animation->timingFunction = platform::ui::TimingFunction::easeInEaseOut();
        animation->beginTime = begin;
        return animation;
    };
    auto group = std::make_shared<platform::ui::AnimationGroup>();
    group->animations = {visibility, flip(-std::numbers::pi, 0, 0), flip(0, -std::numbers::pi, stay + kFlipDuration)};
    group->duration = total;
    group->removedOnCompletion = true;

    flipDelegate_->overlay = std::static_pointer_cast<StatusBarOverlay>(shared_from_this());
    group->setDelegate(flipDelegate_);
    contentView->layer()->addAnimation(group, kFlipAnimationKey);
}

void StatusBarOverlay::FlipDelegate::animationDidStart(const std::shared_ptr<platform::ui::Animation>&) {
    const auto self = overlay.lock();
    if (!self) return;
    self->setHidden(false);
    // The top edge becomes the turning axis. Moving the anchor point shifts the layer, so the
    // frame is set again afterwards to put the content back over the window.
    self->contentView->layer()->setAnchorPoint({0.5, 0});
    self->contentView->setFrame(self->bounds());
}

void StatusBarOverlay::FlipDelegate::animationDidStop(const std::shared_ptr<platform::ui::Animation>&, bool) {
    const auto self = overlay.lock();
    if (!self) return;
    self->textLabel->setTextColor(platform::Color::clear());
    self->textLabel->setText("");
    self->contentView->layer()->setAnchorPoint({0.5, 0.5});
    self->setHidden(true);
    // Cleared last; until then startFlipAnimationWithStay returns at once.
    self->bFliping = false;
}
