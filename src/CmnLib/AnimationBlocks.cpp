#include "CmnLib/AnimationBlocks.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <utility>

#include "CmnLib/Swizzle.h"
#include "platform/ui/layer.h"

using platform::ui::Animation;
using platform::ui::AnimationDelegate;

namespace {

constexpr const char* kSetDelegate = "CAAnimation::setDelegate";

// Set once by initBlocks(), under the lock of "BlockEnableKey".
std::atomic<bool> blocksEnabled{false};
std::optional<platform::Interceptors::Id> setDelegateHook;

std::mutex& blockEnableKey() {
    static auto* key = new std::mutex;
    return *key;
}

// The wrapper as the animation's delegate: instead of the given delegate, a wrapper holding it; a
// given wrapper, or another delegate for an animation that has one, is taken as it is.
void mySetDelegate(Animation& animation, std::shared_ptr<AnimationDelegate> delegate,
                   const platform::Interceptors::Next<void(Animation&, std::shared_ptr<AnimationDelegate>)>& next) {
    if (std::dynamic_pointer_cast<CAAnimationDelegate>(delegate)) return next(animation, std::move(delegate));
    if (const auto wrapper = std::dynamic_pointer_cast<CAAnimationDelegate>(animation.delegate())) {
        if (delegate) wrapper->oriDelegate = delegate;
        return;
    }
    auto wrapper = std::make_shared<CAAnimationDelegate>();
    wrapper->oriDelegate = delegate;
    next(animation, std::move(wrapper));
}

// The animation's wrapper, made and installed when it has none.
CAAnimationDelegate& wrapperOf(Animation& animation) {
    if (!std::dynamic_pointer_cast<CAAnimationDelegate>(animation.delegate()))
        animation.setDelegate(std::make_shared<CAAnimationDelegate>());
    return static_cast<CAAnimationDelegate&>(*animation.delegate());
}

const CAAnimationDelegate* existingWrapperOf(const Animation& animation) {
    return dynamic_cast<const CAAnimationDelegate*>(animation.delegate().get());
}

}  // namespace

void CAAnimationDelegate::animationDidStart(const std::shared_ptr<Animation>& animation) {
    if (start)
        start();
    else if (const auto delegate = oriDelegate)
        delegate->animationDidStart(animation);
}

void CAAnimationDelegate::animationDidStop(const std::shared_ptr<Animation>& animation, bool finished) {
    if (completion)
        completion(finished);
    else if (const auto delegate = oriDelegate)
        delegate->animationDidStop(animation, finished);
}

void CAAnimationBlocks::initBlocks() {
    std::lock_guard lock(blockEnableKey());
    if (blocksEnabled.load()) return;
    declareMethod(kSetDelegate);
    setDelegateHook =
        swizzleMethodId<void(Animation&, std::shared_ptr<AnimationDelegate>)>("CAAnimation", kSetDelegate, mySetDelegate);
    blocksEnabled = true;
}

void CAAnimationBlocks::setStart(Animation& animation, CAAnimationDelegate::Start start) {
    if (blocksEnabled) wrapperOf(animation).start = std::move(start);
}

void CAAnimationBlocks::setCompletion(Animation& animation, CAAnimationDelegate::Completion completion) {
    if (blocksEnabled) wrapperOf(animation).completion = std::move(completion);
}

CAAnimationDelegate::Start CAAnimationBlocks::start(const Animation& animation) {
    const auto* wrapper = existingWrapperOf(animation);
    return wrapper ? wrapper->start : nullptr;
}

CAAnimationDelegate::Completion CAAnimationBlocks::completion(const Animation& animation) {
    const auto* wrapper = existingWrapperOf(animation);
    return wrapper ? wrapper->completion : nullptr;
}

void addAnimation(platform::ui::Layer& layer, const std::shared_ptr<Animation>& animation, std::string key,
                  CAAnimationDelegate::Start start, CAAnimationDelegate::Completion completion) {
    CAAnimationBlocks::setStart(*animation, std::move(start));
    CAAnimationBlocks::setCompletion(*animation, std::move(completion));
    layer.addAnimation(animation, std::move(key));
}
