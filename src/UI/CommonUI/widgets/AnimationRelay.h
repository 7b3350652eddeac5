// An animation delegate that passes the events on to an object held weakly, so that a view can be
// the delegate of the animations on its own layers without keeping itself alive.
#pragma once

#include <memory>

#include "platform/ui/animation.h"

template <class Target>
class AnimationRelay final : public platform::ui::AnimationDelegate {
public:
    explicit AnimationRelay(std::weak_ptr<Target> target) : target_(std::move(target)) {}

    void animationDidStart(const std::shared_ptr<platform::ui::Animation>& animation) override {
        if (const auto target = target_.lock()) target->animationDidStart(animation);
    }
    void animationDidStop(const std::shared_ptr<platform::ui::Animation>& animation, bool finished) override {
        if (const auto target = target_.lock()) target->animationDidStop(animation, finished);
    }

private:
    std::weak_ptr<Target> target_;
};
