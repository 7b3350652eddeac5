// A window over the status bar that can flip a one-line message in for a moment and flip it away
// again, turning about its top edge. It follows the status bar's frame through rotations. Callers
// set the label's colour and text before each flip: a flip clears them when it ends. Main thread
// only.
#pragma once

#include <memory>

#include "platform/foundation/notification_center.h"
#include "platform/ui/animation.h"
#include "platform/ui/window.h"

namespace platform::ui {
class Label;
}

class StatusBarOverlay : public platform::ui::Window {
public:
    static constexpr const char* kFlipAnimationKey = "sbo_flip_key";
    // Each half of the flip, in and out.
    static constexpr double kFlipDuration = 0.5;

    // Placed over the current status bar, hidden.
    StatusBarOverlay();
    ~StatusBarOverlay() override;

    void initializeToDefaultState();
    // The status bar's frame when the window's frame is still zero.
    void resetFrame();
    // Turns the window for the status bar's orientation, then takes the frame.
    void rotateStatusBarWithFrame(const platform::Rect& frame);
    // Fades out, turns and places the window, fades in.
    void rotateStatusBarAnimatedWithFrame(const platform::Rect& frame);
    void willRotateScreenEvent(const platform::Notification& notification);
    // Shows the banner for stay + 1 s (0.5 s in, `stay` shown, 0.5 s out); asked for while a flip
    // runs, it does nothing.
    void startFlipAnimationWithStay(double stay);

    std::shared_ptr<platform::ui::View> contentView;
    std::shared_ptr<platform::ui::Label> textLabel;
    bool bFliping = false;

private:
    // The flip's start and end. Held here, so that the flip ends also where animation delegates
    // are wrapped (and then held weakly) by the block extension of animations.
    class FlipDelegate : public platform::ui::AnimationDelegate {
    public:
        void animationDidStart(const std::shared_ptr<platform::ui::Animation>& animation) override;
        void animationDidStop(const std::shared_ptr<platform::ui::Animation>& animation, bool finished) override;
        std::weak_ptr<StatusBarOverlay> overlay;
    };

    std::shared_ptr<FlipDelegate> flipDelegate_ = std::make_shared<FlipDelegate>();
    std::shared_ptr<platform::NotificationCenter::Token> frameObserver_;
};
