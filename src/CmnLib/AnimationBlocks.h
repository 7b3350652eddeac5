// Start and completion blocks on layer animations. CAAnimationBlocks::initBlocks(), run once at
// launch, routes every assignment of an animation delegate through a wrapper delegate that keeps
// the blocks and the caller's own delegate: a block, when set, answers its event in place of that
// delegate. Before initBlocks() the blocks are neither kept nor run. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/animation.h"

namespace platform::ui {
class Layer;
}

// The wrapper delegate of an animation.
class CAAnimationDelegate : public platform::ui::AnimationDelegate {
public:
    using Start = std::function<void()>;
    using Completion = std::function<void(bool finished)>;

    Start start;
    Completion completion;
    // The caller's own delegate, told of the events that have no block.
    std::shared_ptr<platform::ui::AnimationDelegate> oriDelegate;

    void animationDidStart(const std::shared_ptr<platform::ui::Animation>& animation) override;
    void animationDidStop(const std::shared_ptr<platform::ui::Animation>& animation, bool finished) override;
};

// CAAnimation(BlocksAddition).
class CAAnimationBlocks {
public:
    CAAnimationBlocks() = delete;

    // Once per process; later calls do nothing. Thread-safe.
    static void initBlocks();

    static void setStart(platform::ui::Animation& animation, CAAnimationDelegate::Start start);
    static void setCompletion(platform::ui::Animation& animation, CAAnimationDelegate::Completion completion);
    // The animation's blocks; empty when none was set.
    static CAAnimationDelegate::Start start(const platform::ui::Animation& animation);
    static CAAnimationDelegate::Completion completion(const platform::ui::Animation& animation);
};

// CALayer(Blocks): sets the blocks on the animation, then adds it to the layer under the key.
void addAnimation(platform::ui::Layer& layer, const std::shared_ptr<platform::ui::Animation>& animation,
                  std::string key, CAAnimationDelegate::Start start, CAAnimationDelegate::Completion completion);
