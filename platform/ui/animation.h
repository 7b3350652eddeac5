// Layer animations and transactions on the platform clock. An animation is a record set up before
// it is added to a layer (Layer::addAnimation adds a copy); it changes what the layer shows, never
// its model values. Starts and ends are timers on the main run loop (in every mode), so a manual
// clock finishes them as it passes their end. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/object.h"
#include "platform/foundation/value.h"
#include "platform/ui/animation_value.h"

namespace platform::ui {

class Animation;

// Seconds on the clock's monotonic time, the time base of begin times.
double currentMediaTime();

// Animations on layers that have not yet ended or been removed, those that repeat for ever left out
// (they are part of a screen as it stands, as a spinner is): what is still under way on the screen
// and off it. Any thread.
std::size_t animationsInFlight();

enum class FillMode { Removed, Forwards, Backwards, Both };

// Operations a delegate leaves out do nothing.
class AnimationDelegate {
public:
    virtual ~AnimationDelegate() = default;
    virtual void animationDidStart(const std::shared_ptr<Animation>& animation) {}
    virtual void animationDidStop(const std::shared_ptr<Animation>& animation, bool finished) {}
};

class Animation : public Object {
public:
    // Repeat counts from the largest single-precision value up repeat for ever.
    static constexpr double kRepeatForever = std::numeric_limits<double>::infinity();
    // The duration of an animation whose duration is 0.
    static constexpr double kDefaultDuration = 0.25;

    // Top level: the media time of the start, 0 for when added; in a group: the offset in it.
    double beginTime = 0;
    double duration = 0;
    double repeatCount = 0;   // 0 runs once
    bool autoreverses = false;
    FillMode fillMode = FillMode::Removed;
    // Otherwise the ended animation stays on the layer (shown per fill mode) until removed.
    bool removedOnCompletion = true;
    TimingFunction timingFunction = TimingFunction::linear();

    virtual std::shared_ptr<Animation> clone() const = 0;

    // Held strongly, as the platform holds it. Runs through the interceptors as
    // "CAAnimation::setDelegate".
    void setDelegate(std::shared_ptr<AnimationDelegate> delegate);
    const std::shared_ptr<AnimationDelegate>& delegate() const { return delegate_; }

    // Values the app keeps on the animation by key.
    void setValue(std::string key, Value value) { values_.set(std::move(key), std::move(value)); }
    const Value& value(std::string_view key) const { return values_.at(key); }

    double effectiveDuration() const { return duration > 0 ? duration : kDefaultDuration; }
    // The whole active time with repeats and reversals; infinity when it repeats for ever.
    double activeDuration() const;
    // The value this animation gives the key path `localTime` seconds after its start, over the
    // layer's `base` value; nullopt when it does not animate the path or is not in effect then.
    virtual std::optional<AnimationValue> valueAt(std::string_view keyPath, double localTime,
                                                  const AnimationValue& base) const;

protected:
    Animation() = default;
    Animation(const Animation&) = default;
    // The time within one pass (0..duration, running back while reversing) at `localTime` after
    // the start, the fill mode applied; nullopt when not in effect then.
    std::optional<double> passTimeAt(double localTime) const;
    // The same as eased progress, 0..1.
    std::optional<double> progressAt(double localTime) const;

private:
    std::shared_ptr<AnimationDelegate> delegate_;
    Dictionary values_;
};

class PropertyAnimation : public Animation {
public:
    std::string keyPath;

protected:
    PropertyAnimation() = default;
    explicit PropertyAnimation(std::string path) : keyPath(std::move(path)) {}
};

// From one value to another. With only some of from, to and by set, the rest come from the
// layer's value, as the platform reads them.
class BasicAnimation final : public PropertyAnimation {
public:
    BasicAnimation() = default;
    explicit BasicAnimation(std::string keyPath) : PropertyAnimation(std::move(keyPath)) {}

    AnimationValue fromValue, toValue, byValue;

    std::shared_ptr<Animation> clone() const override { return std::make_shared<BasicAnimation>(*this); }
    std::optional<AnimationValue> valueAt(std::string_view keyPath, double localTime,
                                          const AnimationValue& base) const override;
};

// Through values at key times (fractions of the duration; evenly spread when not given).
class KeyframeAnimation final : public PropertyAnimation {
public:
    enum class CalculationMode { Linear, Discrete };

    KeyframeAnimation() = default;
    explicit KeyframeAnimation(std::string keyPath) : PropertyAnimation(std::move(keyPath)) {}

    std::vector<AnimationValue> values;
    std::vector<double> keyTimes;
    // One per segment between values; missing ones are linear.
    std::vector<TimingFunction> timingFunctions;
    // Discrete: each value holds until the next key time.
    CalculationMode calculationMode = CalculationMode::Linear;

    std::shared_ptr<Animation> clone() const override { return std::make_shared<KeyframeAnimation>(*this); }
    std::optional<AnimationValue> valueAt(std::string_view keyPath, double localTime,
                                          const AnimationValue& base) const override;
};

// Animations run together within the group's time (their begin times are offsets in it). Their
// own delegates are not told.
class AnimationGroup final : public Animation {
public:
    std::vector<std::shared_ptr<Animation>> animations;

    std::shared_ptr<Animation> clone() const override;
    std::optional<AnimationValue> valueAt(std::string_view keyPath, double localTime,
                                          const AnimationValue& base) const override;
};

// A transition of the layer's whole content; the renderer may show it, the timing is real.
class Transition final : public Animation {
public:
    enum class Type { Fade, MoveIn, Push, Reveal, Flip, CurlUp, CurlDown };
    enum class Subtype { None, FromRight, FromLeft, FromTop, FromBottom };

    Type type = Type::Fade;
    Subtype subtype = Subtype::None;

    std::shared_ptr<Animation> clone() const override { return std::make_shared<Transition>(*this); }
};

// Options of the view animations, in the platform's bits.
enum class AnimationOptions : std::uint32_t {
    None = 0,
    BeginFromCurrentState = 1u << 2,
    Repeat = 1u << 3,
    Autoreverse = 1u << 4,
    CurveEaseInOut = 0u << 16,
    CurveEaseIn = 1u << 16,
    CurveEaseOut = 2u << 16,
    CurveLinear = 3u << 16,
    TransitionFlipFromLeft = 1u << 20,
    TransitionFlipFromRight = 2u << 20,
    TransitionCurlUp = 3u << 20,
    TransitionCurlDown = 4u << 20,
    TransitionCrossDissolve = 5u << 20,
    TransitionFlipFromTop = 6u << 20,
    TransitionFlipFromBottom = 7u << 20,
};
constexpr AnimationOptions operator|(AnimationOptions a, AnimationOptions b) {
    return static_cast<AnimationOptions>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}

// Explicit transactions: while one is open, changes of animatable properties of plain layers are
// animated with its duration and timing, and its completion runs once every animation added while
// it was the innermost open transaction has ended (on the next turn of the loop when there were
// none).
class Transaction {
public:
    static void begin();
    static void commit();
    static void setAnimationDuration(double duration);
    static double animationDuration();
    static void setAnimationTimingFunction(TimingFunction timing);
    // On: changes are not animated.
    static void setDisableActions(bool disable);
    static bool disableActions();
    static void setCompletionBlock(std::function<void()> completion);
};

}  // namespace platform::ui
