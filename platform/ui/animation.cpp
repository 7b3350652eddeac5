/*
 * Evaluates animations at a given time, runs them on layers, and turns property changes made
 * inside blocks into animations. Open blocks and transactions sit on one stack of scopes;
 * recordChange() reads the matching innermost scope and hands a new animation to
 * LayerAnimations::add(), which keeps it in the layer's list and sets timers on the main run loop.
 * Nothing is stepped frame by frame: presentationValue() computes a value from the clock when
 * asked. Animations of one scope share a CompletionGroup, which reports once the scope is closed
 * and the last animation has left. Lists and scopes carry no locks, so changes to them belong on
 * the main thread.
 */
#include "animation.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <type_traits>

#include "platform/foundation/clock.h"
#include "platform/foundation/interceptors.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/animation_engine.h"
#include "platform/ui/layer.h"
#include "platform/ui/main_thread.h"
#include "platform/ui/view.h"

namespace platform::ui {

CV_REGISTER_CLASS(Animation, "CAAnimation", "NSObject");
CV_REGISTER_CLASS(PropertyAnimation, "CAPropertyAnimation", "CAAnimation");
CV_REGISTER_CLASS(BasicAnimation, "CABasicAnimation", "CAPropertyAnimation");
CV_REGISTER_CLASS(KeyframeAnimation, "CAKeyframeAnimation", "CAPropertyAnimation");
CV_REGISTER_CLASS(AnimationGroup, "CAAnimationGroup", "CAAnimation");
CV_REGISTER_CLASS(Transition, "CATransition", "CAAnimation");

// Seconds on the monotonic clock, not the time of day. Begin times are compared with this value,
// so they must be built from it, such as currentMediaTime() + 0.5.
double currentMediaTime() { return static_cast<double>(Clock::current().monotonicNanos()) / 1e9; }

namespace {

// Running animations of a finite active time: counted from add() until they end or are stopped.
std::atomic<std::size_t> finiteAnimationsRunning{0};

}  // namespace

// An animation that repeats forever is never counted, so this can reach zero while such a one
// still runs.
std::size_t animationsInFlight() { return finiteAnimationsRunning.load(); }

// Evaluates a cubic curve from (0, 0) to (1, 1) with control points (x1, y1) and (x2, y2). Input
// is clamped to 0..1, but the result may leave that range when y1 or y2 does.
double TimingFunction::operator()(double t) const {
    t = std::clamp(t, 0.0, 1.0);
    // With both control points on the diagonal, x and y are equal at every parameter, so the
    // search would only find t again.
    if (x1 == y1 && x2 == y2) return t;
    // The Bézier's x grows with its parameter: bisect for the parameter whose x is t.
    const auto bezier = [](double a, double b, double s) {
        const double r = 1 - s;
        return 3 * r * r * s * a + 3 * r * s * s * b + s * s * s;
    };
    double lo = 0, hi = 1, s = t;
    // The interval halves on each turn, so 60 turns bound the loop; it normally stops sooner, once
    // x is within 1e-9 of t.
    for (int i = 0; i < 60; ++i) {
        const double x = bezier(x1, x2, s);
        if (std::abs(x - t) < 1e-9) break;
        (x < t ? lo : hi) = s;
        s = (lo + hi) / 2;
    }
    return bezier(y1, y2, s);
}

namespace {

// Not clamped: a curve that overshoots carries the value past its end, as lerp(10, 20, 1.2) gives
// 22.
double lerp(double a, double b, double p) { return a + (b - a) * p; }

AnimationValue interpolate(const AnimationValue& a, const AnimationValue& b, double p) {
    // std::get below throws on a different type, so mismatches are settled first: an empty side
    // yields to the other, and two unlike values switch at the end.
    if (a.index() != b.index()) {
        if (std::holds_alternative<std::monostate>(a)) return b;
        if (std::holds_alternative<std::monostate>(b)) return a;
        return p < 1 ? a : b;
    }
    return std::visit(
        [&b, p](const auto& x) -> AnimationValue {
            using T = std::decay_t<decltype(x)>;
            const T& y = std::get<T>(b);
            if constexpr (std::is_same_v<T, double>) {
                return lerp(x, y, p);
            } else if constexpr (std::is_same_v<T, Point>) {
                return Point{lerp(x.x, y.x, p), lerp(x.y, y.y, p)};
            } else if constexpr (std::is_same_v<T, Size>) {
                return Size{lerp(x.width, y.width, p), lerp(x.height, y.height, p)};
            } else if constexpr (std::is_same_v<T, Rect>) {
                return Rect(lerp(x.x(), y.x(), p), lerp(x.y(), y.y(), p), lerp(x.width(), y.width(), p),
                            lerp(x.height(), y.height(), p));
            } else if constexpr (std::is_same_v<T, Color>) {
                return Color{lerp(x.red, y.red, p), lerp(x.green, y.green, p), lerp(x.blue, y.blue, p),
                             lerp(x.alpha, y.alpha, p)};
            } else if constexpr (std::is_same_v<T, Transform3D>) {
                // Each matrix entry moves on its own, with no split into rotation and scale. An
                // entry going from 1 to -1 is 0 at p = 0.5.
                Transform3D t;
                for (int i = 0; i < 4; ++i)
                    for (int j = 0; j < 4; ++j) t.m[i][j] = lerp(x.m[i][j], y.m[i][j], p);
                return t;
            } else if constexpr (std::is_same_v<T, bool>) {
                return p < 1 ? x : y;   // switches at the end
            } else {
                return x;
            }
        },
        a);
}

// a + sign × b, for the value types that add; otherwise a.
AnimationValue combine(const AnimationValue& a, const AnimationValue& b, double sign) {
    // Also keeps std::get below from throwing when the two hold different types.
    if (a.index() != b.index()) return a;
    return std::visit(
        [&b, sign](const auto& x) -> AnimationValue {
            using T = std::decay_t<decltype(x)>;
            const T& y = std::get<T>(b);
            if constexpr (std::is_same_v<T, double>) {
                return x + sign * y;
            } else if constexpr (std::is_same_v<T, Point>) {
                return Point{x.x + sign * y.x, x.y + sign * y.y};
            } else if constexpr (std::is_same_v<T, Size>) {
                return Size{x.width + sign * y.width, x.height + sign * y.height};
            } else if constexpr (std::is_same_v<T, Rect>) {
                return Rect(x.x() + sign * y.x(), x.y() + sign * y.y(), x.width() + sign * y.width(),
                            x.height() + sign * y.height());
            } else {
                return x;
            }
        },
        a);
}

bool isEmpty(const AnimationValue& v) { return std::holds_alternative<std::monostate>(v); }

std::shared_ptr<Timer> mainTimer(double seconds, std::function<void()> fn) {
    // A due time already past gives a negative delay, which is raised to zero.
    return RunLoop::main().addTimer({.firstDelay = std::max(0.0, seconds), .mode = RunLoop::Mode::Common},
                                    [fn = std::move(fn)](Timer&) { fn(); });
}

}  // namespace

// --- Animations ---

void Animation::setDelegate(std::shared_ptr<AnimationDelegate> delegate) {
    // The assignment is handed to Interceptors as the body to run under this name; writing
    // delegate_ directly elsewhere would bypass that path.
    Interceptors::run<void(Animation&, std::shared_ptr<AnimationDelegate>)>(
        className(), "CAAnimation::setDelegate",
        [](Animation& self, std::shared_ptr<AnimationDelegate> d) { self.delegate_ = std::move(d); }, *this,
        std::move(delegate));
}

double Animation::activeDuration() const {
    if (repeatCount >= FLT_MAX) return kRepeatForever;
    const double passes = repeatCount > 0 ? repeatCount : 1;
    return effectiveDuration() * (autoreverses ? 2 : 1) * passes;
}

// Maps time since the start to a position within one forward pass, from 0 to the duration. An
// empty result means the animation has no effect at that time, before its start or after its end,
// unless fillMode covers that side.
std::optional<double> Animation::passTimeAt(double localTime) const {
    const double d = effectiveDuration();
    const double cycle = d * (autoreverses ? 2 : 1);
    const bool fillsBackwards = fillMode == FillMode::Backwards || fillMode == FillMode::Both;
    const bool fillsForwards = fillMode == FillMode::Forwards || fillMode == FillMode::Both;
    double t;
    if (localTime < 0) {
        if (!fillsBackwards) return std::nullopt;
        t = 0;
    } else if (localTime >= activeDuration()) {
        if (!fillsForwards) return std::nullopt;
        // A fractional count stops partway: 2.5 passes of 2 seconds leave part = 0.5 and t = 1. A
        // whole count must give the full cycle, since a remainder would be 0 and show the first
        // value instead of the last.
        const double passes = repeatCount > 0 ? repeatCount : 1;
        const double part = passes - std::floor(passes);
        t = part > 0 ? part * cycle : cycle;   // where the last pass stopped
    } else {
        t = std::fmod(localTime, cycle);
    }
    // The second half of an autoreversing cycle runs backwards: with d = 2, t = 3 gives 1. At the
    // end of a full cycle t = 4 gives 0, so a forward fill then holds the starting value.
    return t <= d ? t : 2 * d - t;
}

std::optional<double> Animation::progressAt(double localTime) const {
    const auto t = passTimeAt(localTime);
    if (!t) return std::nullopt;
    // The curve is applied to each pass, not to the whole run, so easing starts afresh on every
    // repeat and a reversed pass retraces the same curve.
    return timingFunction(*t / effectiveDuration());
}

std::optional<AnimationValue> Animation::valueAt(std::string_view, double, const AnimationValue&) const {
    // No value means no effect: presentationValue() then keeps what it has so far.
    return std::nullopt;
}

std::optional<AnimationValue> BasicAnimation::valueAt(std::string_view path, double localTime,
                                                      const AnimationValue& base) const {
    if (path != keyPath) return std::nullopt;
    const auto progress = progressAt(localTime);
    if (!progress) return std::nullopt;
    const bool hasFrom = !isEmpty(fromValue), hasTo = !isEmpty(toValue), hasBy = !isEmpty(byValue);
    // Any end not given falls back to base, the value beneath this animation. With base 10, only
    // byValue 5 runs 10 to 15, and only fromValue 3 runs 3 to 10. byValue 4 with toValue 10 runs 6
    // to 10. When all three are set, byValue is ignored.
    AnimationValue from = base, to = base;
    if (hasFrom && hasTo) {
        from = fromValue, to = toValue;
    } else if (hasFrom && hasBy) {
        from = fromValue, to = combine(fromValue, byValue, 1);
    } else if (hasBy && hasTo) {
        from = combine(toValue, byValue, -1), to = toValue;
    } else if (hasFrom) {
        from = fromValue;
    } else if (hasTo) {
        to = toValue;
    } else if (hasBy) {
        to = combine(base, byValue, 1);
    }
    return interpolate(from, to, *progress);
}

std::optional<AnimationValue> KeyframeAnimation::valueAt(std::string_view path, double localTime,
                                                         const AnimationValue&) const {
    if (path != keyPath || values.empty()) return std::nullopt;
    const auto progress = progressAt(localTime);
    if (!progress) return std::nullopt;
    const double p = *progress;
    const std::size_t n = values.size();
    const bool discrete = calculationMode == CalculationMode::Discrete;
    const auto keyTime = [&](std::size_t i) {
        // Given key times count only if there is one for each value; a shorter list is ignored as
        // a whole and even spacing is used.
        if (keyTimes.size() >= n) return keyTimes[i];
        // Discrete steps divide the pass into n equal shares so that the last value is shown for a
        // while too: four values start at 0, 0.25, 0.5 and 0.75. Interpolated ones spread over n -
        // 1 gaps, reaching the last value at 1.
        if (discrete) return static_cast<double>(i) / static_cast<double>(n);
        return n == 1 ? 0.0 : static_cast<double>(i) / static_cast<double>(n - 1);
    };
    if (discrete) {
        // Picks the last value whose time has come: with four even steps, p = 0.6 gives index 2.
        // The first value also serves any p before its own key time.
        std::size_t i = 0;
        while (i + 1 < n && keyTime(i + 1) <= p) ++i;
        return values[i];
    }
    // From here on there are at least two values and p is above the first key time.
    if (n == 1 || p <= keyTime(0)) return values.front();
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const double t0 = keyTime(i), t1 = keyTime(i + 1);
        // The first segment whose end is not behind p is the one to use, which requires key times
        // in rising order. Two equal key times make a jump, because a p above the first is above
        // the second too.
        if (p > t1) continue;
        double local = t1 > t0 ? (p - t0) / (t1 - t0) : 1;
        // A segment's own curve works on top of the curve progressAt() has applied to the whole
        // pass; segments without one are linear.
        if (i < timingFunctions.size()) local = timingFunctions[i](local);
        return interpolate(values[i], values[i + 1], local);
    }
    // Reached when the key times end before p; the last value is held.
    return values.back();
}

std::shared_ptr<Animation> AnimationGroup::clone() const {
    // Copying the group copies only the pointers to its children, so each child is cloned in turn.
    // Otherwise a running group would change when the caller edits a child after adding it.
    auto copy = std::make_shared<AnimationGroup>(*this);
    for (auto& animation : copy->animations)
        if (animation) animation = animation->clone();
    return copy;
}

std::optional<AnimationValue> AnimationGroup::valueAt(std::string_view path, double localTime,
                                                      const AnimationValue& base) const {
    const auto t = passTimeAt(localTime);
    if (!t) return std::nullopt;
    const double d = effectiveDuration();
    // The group's curve bends time for all children together; the result is turned back into
    // seconds because children expect a local time.
    const double groupTime = timingFunction(*t / d) * d;
    std::optional<AnimationValue> value;
    for (const auto& animation : animations) {
        if (!animation) continue;
        // A child's beginTime is an offset within the group here: at group time 3, a child
        // beginning at 1 is asked for time 2. Each child gets the result of those before it as its
        // base, so later children win on the same key path.
        if (auto v = animation->valueAt(path, groupTime - animation->beginTime, value ? *value : base)) value = v;
    }
    return value;
}

// --- Running animations ---

namespace detail {

// Ties the animations of one block or transaction to a single completion. It runs once, when the
// group is closed and pending is zero; closed is needed because pending may fall to zero while the
// body is still adding animations.
struct CompletionGroup {
    int pending = 0;          // animations added and not yet ended or removed
    bool closed = false;      // the block or transaction has ended: nothing more joins
    bool finished = true;     // none was removed early
    bool done = false;
    double delayWhenEmpty = 0;   // after closing, when no animation joined
    std::function<void(bool finished)> completion;
};

namespace {

void complete(const std::shared_ptr<CompletionGroup>& group, bool deferred) {
    if (group->done) return;
    // Marked done and emptied before the call, so a completion that leads back here cannot run
    // twice.
    group->done = true;
    auto completion = std::exchange(group->completion, nullptr);
    if (!completion) return;
    const bool finished = group->finished;
    if (deferred)
        RunLoop::main().post([completion = std::move(completion), finished] { completion(finished); });
    else
        completion(finished);
}

// `deferred`: the completion runs on a later turn of the loop (for calls made by app code).
void leave(const std::shared_ptr<CompletionGroup>& group, bool finished, bool deferred) {
    if (!group) return;
    --group->pending;
    // One early stop settles the result for the whole group; later normal endings do not turn it
    // back to true.
    if (!finished) group->finished = false;
    if (group->closed && group->pending == 0) complete(group, deferred);
}

void close(const std::shared_ptr<CompletionGroup>& group) {
    group->closed = true;
    // With animations still pending, the last leave() completes the group instead.
    if (group->pending > 0) return;
    // A block of 0.3 seconds with a 0.1 second delay that animates nothing still completes after
    // 0.4 seconds. With no wait set, the completion is posted, so it never runs inside the call
    // that closed the group.
    if (group->delayWhenEmpty > 0)
        mainTimer(group->delayWhenEmpty, [group] { complete(group, false); });
    else
        complete(group, true);
}

RunningAnimation* findRunning(Layer& layer, const Animation* id);

}  // namespace

// Null until the first animation is added to the layer.
LayerAnimations* LayerAnimations::of(Layer& layer) { return layer.animations_.get(); }

LayerAnimations::~LayerAnimations() {
    auto gone = std::move(running);
    // Losing the list counts as an early stop, so delegates and groups are still told.
    for (auto& r : gone) stop(std::move(r));
}

// Expects an entry already taken out of the layer's list. Delegate and completion calls are
// posted, because this runs within calls made by app code that may be halfway through its own
// changes.
void LayerAnimations::stop(RunningAnimation&& r) {
    if (r.startTimer) r.startTimer->invalidate();
    if (r.endTimer) r.endTimer->invalidate();
    // An entry kept after its end has already told its delegate, left its group and been taken off
    // the counter; doing so again would upset both counts.
    if (r.ended) return;
    // Must use the same test as the increment in add(), or the count drifts.
    if (std::isfinite(r.end)) --finiteAnimationsRunning;
    if (auto delegate = r.animation->delegate()) {
        RunLoop::main().post([delegate = std::move(delegate), animation = r.animation] {
            delegate->animationDidStop(animation, false);
        });
    }
    leave(r.group, false, true);
}

namespace {

void started(const std::weak_ptr<Layer>& weak, const Animation* id) {
    const auto layer = weak.lock();
    // Looked up afresh by address, since entries move as the list grows or shrinks. The id is only
    // compared, never followed.
    RunningAnimation* r = layer ? findRunning(*layer, id) : nullptr;
    if (!r || r->started) return;
    r->started = true;
    r->startTimer.reset();
    // Holds the animation through the delegate call, which may remove it from the layer and leave
    // r dangling. For the same reason the entry is updated before the call.
    const auto animation = r->animation;
    if (const auto delegate = animation->delegate()) delegate->animationDidStart(animation);
}

void ended(const std::weak_ptr<Layer>& weak, const Animation* id);

}  // namespace

void LayerAnimations::add(Layer& layer, std::shared_ptr<Animation> animation, std::string key,
                          std::shared_ptr<CompletionGroup> group) {
    CV_ASSERT_MAIN_THREAD();
    if (!layer.animations_) layer.animations_ = std::make_unique<LayerAnimations>();
    auto& running = layer.animations_->running;
    if (!key.empty()) {
        // A key names at most one animation per layer. The old entry leaves the list before it is
        // stopped, and its group gets finished = false.
        const auto it = std::find_if(running.begin(), running.end(), [&key](const auto& r) { return r.key == key; });
        if (it != running.end()) {
            RunningAnimation old = std::move(*it);
            running.erase(it);
            stop(std::move(old));
        }
    }
    const double now = currentMediaTime();
    RunningAnimation r;
    r.key = std::move(key);
    // A begin time in the past is kept, so the animation joins partway through. At time 100, a
    // begin of 101 and an active time of 0.5 set timers for 1 and 1.5 seconds.
    r.start = animation->beginTime > 0 ? animation->beginTime : now;
    r.end = r.start + animation->activeDuration();
    r.group = std::move(group);
    if (r.group) ++r.group->pending;
    // Timers must not keep the layer alive. The layer has to be owned by a shared_ptr, or this
    // pointer is empty and the timers find nothing.
    const std::weak_ptr<Layer> weak = layer.weak_from_this();
    const Animation* id = animation.get();
    r.animation = std::move(animation);
    r.startTimer = mainTimer(r.start - now, [weak, id] { started(weak, id); });
    // An endless animation gets no end timer and stays until it is removed or replaced; a group it
    // has joined cannot complete before then.
    if (std::isfinite(r.end)) {
        r.endTimer = mainTimer(r.end - now, [weak, id] { ended(weak, id); });
        ++finiteAnimationsRunning;
    }
    // The list stays in order of adding, which presentationValue() relies on to let later
    // animations build on earlier ones.
    running.push_back(std::move(r));
}

namespace {

RunningAnimation* findRunning(Layer& layer, const Animation* id) {
    LayerAnimations* animations = LayerAnimations::of(layer);
    if (!animations) return nullptr;
    auto& running = animations->running;
    const auto it = std::find_if(running.begin(), running.end(), [id](const auto& r) { return r.animation.get() == id; });
    return it == running.end() ? nullptr : &*it;
}

void ended(const std::weak_ptr<Layer>& weak, const Animation* id) {
    const auto layer = weak.lock();
    RunningAnimation* r = layer ? findRunning(*layer, id) : nullptr;
    if (!r || r->ended) return;
    // Everything needed later is copied out now, because the erase and the delegate calls below
    // can make r invalid.
    const auto animation = r->animation;
    const auto group = std::exchange(r->group, nullptr);
    // The end timer may fire before the start timer for a very short animation; the delegate must
    // still hear of the start first.
    const bool tellStart = !r->started;
    r->started = r->ended = true;
    --finiteAnimationsRunning;   // only finite ones have an end timer
    r->endTimer.reset();
    if (r->startTimer) {
        // Keeps a start timer still waiting from firing after the end.
        r->startTimer->invalidate();
        r->startTimer.reset();
    }
    // If kept, the entry stays marked as ended and can go on supplying its value through a forward
    // fill.
    if (animation->removedOnCompletion) {
        auto& running = LayerAnimations::of(*layer)->running;
        // r still points into this vector, as nothing has changed it since the lookup, so the
        // pointer difference is its index.
        running.erase(running.begin() + (r - running.data()));
    }
    if (const auto delegate = animation->delegate()) {
        if (tellStart) delegate->animationDidStart(animation);
        delegate->animationDidStop(animation, true);
    }
    // Comes last so that the block's completion follows the delegate's stop call. It need not be
    // deferred, since a timer already brought us here from the loop.
    leave(group, true, false);
}

// --- Animation blocks and transactions ---

struct Scope {
    bool viewBlock = true;       // else a transaction
    double duration = 0;
    double delay = 0;
    TimingFunction timing = TimingFunction::easeInEaseOut();
    double repeatCount = 0;
    bool autoreverses = false;
    bool fromCurrentState = false;
    bool disabled = false;       // changes are not animated
    bool keyframes = false;      // addKeyframe() places changes in this block
    bool oldStyle = false;       // opened by beginAnimations
    std::string animationID;
    Value context;               // handed to the will-start and did-stop handlers
    std::function<void(const std::string&, const Value&)> willStart;
    std::function<void(const std::string&, bool, const Value&)> didStop;
    std::function<void()> transactionCompletion;
    std::shared_ptr<CompletionGroup> group;
};

std::vector<Scope>& scopes() {
    // Never freed, so the stack stays usable while other static objects are destroyed at exit.
    static auto* open = new std::vector<Scope>;
    return *open;
}

// Governs view animations only; recordChange() does not consult it for layers without a view.
bool animationsEnabled = true;
std::uint64_t keySuffix = 0;

// Finds the nearest open scope of one kind, skipping the other kind. The pointer is into a vector,
// so it must not be used after a scope is pushed or popped.
Scope* innermost(bool viewBlock) {
    auto& open = scopes();
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        if (it->viewBlock == viewBlock) return &*it;
    return nullptr;
}

// Only the top scope qualifies: inside a nested block or transaction, the old-style setters and
// commitAnimations() do nothing.
Scope* openOldStyle() {
    auto& open = scopes();
    return !open.empty() && open.back().oldStyle ? &open.back() : nullptr;
}

// Runs `body` with `scope` open.
void runNested(Scope scope, const std::function<void()>& body) {
    scopes().push_back(std::move(scope));
    // Pops even if the body throws. It removes whatever is on top, so the body must close every
    // scope it opens.
    struct Pop {
        ~Pop() { scopes().pop_back(); }
    } pop;
    if (body) body();
}

// Runs `body` with `scope` open, then closes the scope's group.
void runBlock(Scope scope, const std::function<void()>& body) {
    // Taken before the scope is moved away. The group is closed only after the body, when no more
    // animations can join.
    const auto group = scope.group;
    runNested(std::move(scope), body);
    close(group);
}

bool viewAnimates(std::string_view keyPath) {
    return keyPath == "bounds" || keyPath == "position" || keyPath == "transform" || keyPath == "opacity" ||
           keyPath == "backgroundColor";
}

}  // namespace

bool recordingAnimations() { return !scopes().empty(); }

void recordChange(Layer& layer, std::string_view keyPath, const AnimationValue& from, const AnimationValue& to) {
    // Layers with a view follow view blocks, and other layers follow transactions, whichever of
    // the two was opened last.
    const bool forView = layer.view() != nullptr;
    if (forView && (!animationsEnabled || !viewAnimates(keyPath))) return;
    const Scope* scope = innermost(forView);
    // Only the innermost scope of that kind decides, so a disabled one inside an animating block
    // suppresses the change. A scope without a group cannot animate either.
    if (!scope || scope->disabled || !scope->group || scope->duration <= 0) return;
    auto animation = std::make_shared<BasicAnimation>(std::string(keyPath));
    // Read before add(), which may replace the very animation that is producing the current value.
    animation->fromValue = scope->fromCurrentState ? layer.presentationValue(keyPath) : from;
    animation->toValue = to;
    animation->duration = scope->duration;
    animation->timingFunction = scope->timing;
    animation->repeatCount = scope->repeatCount;
    animation->autoreverses = scope->autoreverses;
    if (scope->delay > 0) {
        animation->beginTime = currentMediaTime() + scope->delay;
        animation->fillMode = FillMode::Backwards;   // the old value shows during the delay
    }
    std::string key(keyPath);
    // The keyframes of one block may change a key path more than once: each keeps its animation.
    if (const LayerAnimations* animations = LayerAnimations::of(layer)) {
        const auto& running = animations->running;
        const auto same = std::find_if(running.begin(), running.end(), [&](const auto& r) { return r.key == key; });
        // A second change to position in the same block gets a key such as "position#1" and runs
        // beside the first. A change from another block keeps the plain key, so add() stops the
        // older animation.
        if (same != running.end() && same->group == scope->group) {
            key += '#';
            key += std::to_string(++keySuffix);
        }
    }
    LayerAnimations::add(layer, std::move(animation), std::move(key), scope->group);
}

}  // namespace detail

using detail::Scope;

// --- Layer ---

void Layer::addAnimation(const std::shared_ptr<Animation>& animation, std::string key) {
    if (!animation) return;
    // Explicitly added animations join the nearest transaction, never a view block.
    const Scope* transaction = detail::innermost(false);
    // The layer runs a copy, so later edits by the caller have no effect. It also gives each run
    // its own address, by which the timers find it, even if one object is added twice.
    detail::LayerAnimations::add(*this, animation->clone(), std::move(key), transaction ? transaction->group : nullptr);
}

void Layer::removeAnimationForKey(std::string_view key) {
    CV_ASSERT_MAIN_THREAD();
    // An empty key means the animation has none; letting it through would remove the first unkeyed
    // one.
    if (!animations_ || key.empty()) return;
    auto& running = animations_->running;
    const auto it = std::find_if(running.begin(), running.end(), [key](const auto& r) { return r.key == key; });
    if (it == running.end()) return;
    detail::RunningAnimation removed = std::move(*it);
    running.erase(it);
    detail::LayerAnimations::stop(std::move(removed));
}

void Layer::removeAllAnimations() {
    CV_ASSERT_MAIN_THREAD();
    if (!animations_) return;
    auto removed = std::move(animations_->running);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly before the stops.
    animations_->running.clear();
    for (auto& r : removed) detail::LayerAnimations::stop(std::move(r));
}

std::shared_ptr<Animation> Layer::animationForKey(std::string_view key) const {
    if (!animations_ || key.empty()) return nullptr;
    for (const auto& r : animations_->running)
        if (r.key == key) return r.animation;
    return nullptr;
}

std::vector<std::string> Layer::animationKeys() const {
    std::vector<std::string> keys;
    if (animations_)
        for (const auto& r : animations_->running)
            if (!r.key.empty()) keys.push_back(r.key);
    return keys;
}

AnimationValue Layer::presentationValue(std::string_view keyPath) const {
    AnimationValue value = modelValue(keyPath);
    if (!animations_) return value;
    const double now = currentMediaTime();
    // Starts from the model value and passes through the animations in order of adding, each
    // building on the result so far. Before the start the local time is negative, which is how a
    // backward fill takes effect during a delay.
    for (const auto& r : animations_->running)
        if (auto v = r.animation->valueAt(keyPath, now - r.start, value)) value = std::move(*v);
    return value;
}

// --- View animations ---

namespace {

TimingFunction curveOf(AnimationOptions options) {
    // The curve sits in bits 16 and 17 of the options: 1 shifted left by 16 selects ease-in, and
    // zero falls to the default.
    switch ((static_cast<std::uint32_t>(options) >> 16) & 3u) {
        case 1: return TimingFunction::easeIn();
        case 2: return TimingFunction::easeOut();
        case 3: return TimingFunction::linear();
        default: return TimingFunction::easeInEaseOut();
    }
}

bool has(AnimationOptions options, AnimationOptions flag) {
    return (static_cast<std::uint32_t>(options) & static_cast<std::uint32_t>(flag)) != 0;
}

Scope viewScope(double duration, double delay, AnimationOptions options, View::Completion completion) {
    Scope scope;
    scope.duration = duration;
    scope.delay = delay;
    scope.timing = curveOf(options);
    if (has(options, AnimationOptions::Repeat)) scope.repeatCount = Animation::kRepeatForever;
    scope.autoreverses = has(options, AnimationOptions::Autoreverse);
    scope.fromCurrentState = has(options, AnimationOptions::BeginFromCurrentState);
    // Decided when the block opens; enabling animations inside its body does not bring it back to
    // life.
    scope.disabled = !detail::animationsEnabled || duration <= 0;
    scope.group = std::make_shared<detail::CompletionGroup>();
    scope.group->completion = std::move(completion);
    // A disabled block has nothing to wait for, so its completion goes to a later turn of the loop
    // at once.
    scope.group->delayWhenEmpty = scope.disabled ? 0 : delay + duration;
    return scope;
}

}  // namespace

void View::animate(double duration, double delay, AnimationOptions options, const Animations& animations,
                   Completion completion) {
    CV_ASSERT_MAIN_THREAD();
    detail::runBlock(viewScope(duration, delay, options, std::move(completion)), animations);
}

void View::animate(double duration, const Animations& animations, Completion completion) {
    animate(duration, 0, AnimationOptions::None, animations, std::move(completion));
}

void View::animateWithSpring(double duration, double delay, double, double, AnimationOptions options,
                             const Animations& animations, Completion completion) {
    CV_ASSERT_MAIN_THREAD();
    Scope scope = viewScope(duration, delay, options, std::move(completion));
    // Replaces the curve that viewScope() took from the options.
    scope.timing = TimingFunction::easeOut();
    detail::runBlock(std::move(scope), animations);
}

void View::animateKeyframes(double duration, double delay, AnimationOptions options, const Animations& animations,
                            Completion completion) {
    CV_ASSERT_MAIN_THREAD();
    Scope scope = viewScope(duration, delay, options, std::move(completion));
    // Lets addKeyframe() place changes inside this block; changes made directly in the body span
    // its whole duration.
    scope.keyframes = true;
    detail::runBlock(std::move(scope), animations);
}

void View::addKeyframe(double relativeStart, double relativeDuration, const Animations& animations) {
    const Scope* outer = detail::innermost(true);
    // Outside a keyframe block the changes simply run, under whatever scope is open.
    if (!outer || !outer->keyframes) {
        if (animations) animations();
        return;
    }
    // A copy, because pushing a scope can move the one outer points to. It shares the outer group,
    // so the block's completion waits for its keyframes.
    Scope scope = *outer;
    scope.keyframes = false;
    // Fractions of the block become seconds: with a delay of 1 and a duration of 2, a start of
    // 0.25 and a length of 0.5 give a delay of 1.5 and a duration of 1.
    scope.delay = outer->delay + relativeStart * outer->duration;
    scope.duration = relativeDuration * outer->duration;
    // The group belongs to the enclosing block, which closes it, so it must not be closed here.
    detail::runNested(std::move(scope), animations);
}

void View::transition(const std::shared_ptr<View>& view, double duration, AnimationOptions options,
                      const Animations& animations, Completion completion) {
    CV_ASSERT_MAIN_THREAD();
    Scope quiet;
    quiet.disabled = true;   // the changes show through the transition, not animated one by one
    detail::runNested(std::move(quiet), animations);

    auto group = std::make_shared<detail::CompletionGroup>();
    group->completion = std::move(completion);
    // Bits 20 to 22 choose the transition, and zero means none. The value indexes the table below,
    // whose first entry only keeps the numbering aligned.
    const std::uint32_t kind = (static_cast<std::uint32_t>(options) >> 20) & 7u;
    if (view && kind != 0 && detail::animationsEnabled && duration > 0) {
        auto transition = std::make_shared<Transition>();
        using T = Transition::Type;
        using S = Transition::Subtype;
        static constexpr std::pair<T, S> kinds[] = {{T::Fade, S::None},  {T::Flip, S::FromLeft},   {T::Flip, S::FromRight},
                                                    {T::CurlUp, S::None}, {T::CurlDown, S::None},  {T::Fade, S::None},
                                                    {T::Flip, S::FromTop}, {T::Flip, S::FromBottom}};
        transition->type = kinds[kind].first;
        transition->subtype = kinds[kind].second;
        transition->duration = duration;
        transition->timingFunction = curveOf(options);
        // The fixed key allows one transition per view: a new one stops the old, whose completion
        // then gets false.
        detail::LayerAnimations::add(*view->layer(), std::move(transition), "transition", group);
    }
    // If nothing was added, the group is empty with no wait, and the completion is posted for a
    // later turn.
    detail::close(group);
}

void View::transition(const std::shared_ptr<View>& from, const std::shared_ptr<View>& to, double duration,
                      AnimationOptions options, Completion completion) {
    // Without a superview there is nothing to swap or animate, yet the completion still runs.
    const auto container = from ? from->superview() : nullptr;
    transition(
        container, duration, options,
        [&] {
            if (!container || !to) return;
            // The old view marks the place for the new one, so it is removed only after the
            // insertion.
            container->insertSubviewAboveSubview(to, from.get());
            from->removeFromSuperview();
        },
        std::move(completion));
}

void View::beginAnimations(std::string animationID) { beginAnimations(std::move(animationID), Value()); }

void View::beginAnimations(std::string animationID, Value context) {
    CV_ASSERT_MAIN_THREAD();
    Scope scope;
    scope.oldStyle = true;
    // The value until setAnimationDuration() is called. Each change uses the settings in force
    // when it is made, so setters must come before the changes they should affect.
    scope.duration = 0.2;
    scope.animationID = std::move(animationID);
    scope.context = std::move(context);
    scope.disabled = !detail::animationsEnabled;
    scope.group = std::make_shared<detail::CompletionGroup>();
    detail::scopes().push_back(std::move(scope));
}

void View::commitAnimations() {
    CV_ASSERT_MAIN_THREAD();
    if (!detail::openOldStyle()) return;
    // Taken off the stack before its group is closed, so no further change can join it.
    Scope scope = std::move(detail::scopes().back());
    detail::scopes().pop_back();
    const auto group = scope.group;
    // The handler can be attached this late because a group never completes before it is closed.
    if (scope.didStop)
        group->completion = [didStop = std::move(scope.didStop), id = scope.animationID,
                             context = scope.context](bool finished) { didStop(id, finished, context); };
    // Worked out at commit, since the setters may have changed the duration and delay since the
    // block began.
    group->delayWhenEmpty = scope.disabled || scope.duration <= 0 ? 0 : scope.delay + scope.duration;
    // Runs after the delay whether or not any change was animated.
    if (scope.willStart)
        mainTimer(scope.delay, [willStart = std::move(scope.willStart), id = scope.animationID,
                                context = scope.context] { willStart(id, context); });
    detail::close(group);
}

void View::setAnimationDuration(double duration) {
    if (auto* scope = detail::openOldStyle()) scope->duration = duration;
}

void View::setAnimationDelay(double delay) {
    if (auto* scope = detail::openOldStyle()) scope->delay = delay;
}

void View::setAnimationCurve(AnimationCurve curve) {
    // Moves the curve to the bits where curveOf() looks for it.
    if (auto* scope = detail::openOldStyle())
        scope->timing = curveOf(static_cast<AnimationOptions>(static_cast<std::uint32_t>(curve) << 16));
}

void View::setAnimationRepeatCount(double count) {
    if (auto* scope = detail::openOldStyle()) scope->repeatCount = count;
}

void View::setAnimationRepeatAutoreverses(bool autoreverses) {
    if (auto* scope = detail::openOldStyle()) scope->autoreverses = autoreverses;
}

void View::setAnimationBeginsFromCurrentState(bool fromCurrentState) {
    if (auto* scope = detail::openOldStyle()) scope->fromCurrentState = fromCurrentState;
}

void View::setAnimationWillStart(std::function<void(const std::string&)> willStart) {
    // An empty function must stay empty: wrapped in a lambda it would look set, and calling it
    // would throw.
    if (!willStart) return setAnimationWillStart(std::function<void(const std::string&, const Value&)>());
    setAnimationWillStart([willStart = std::move(willStart)](const std::string& id, const Value&) { willStart(id); });
}

void View::setAnimationWillStart(std::function<void(const std::string& animationID, const Value& context)> willStart) {
    if (auto* scope = detail::openOldStyle()) scope->willStart = std::move(willStart);
}

void View::setAnimationDidStop(std::function<void(const std::string&, bool)> didStop) {
    // Empty is passed on as empty here too, so that commitAnimations() sees no handler.
    if (!didStop) return setAnimationDidStop(std::function<void(const std::string&, bool, const Value&)>());
    setAnimationDidStop(
        [didStop = std::move(didStop)](const std::string& id, bool finished, const Value&) { didStop(id, finished); });
}

void View::setAnimationDidStop(
    std::function<void(const std::string& animationID, bool finished, const Value& context)> didStop) {
    if (auto* scope = detail::openOldStyle()) scope->didStop = std::move(didStop);
}

// Does not touch animations already running.
void View::setAnimationsEnabled(bool enabled) { detail::animationsEnabled = enabled; }

bool View::areAnimationsEnabled() { return detail::animationsEnabled; }

void View::performWithoutAnimation(const Animations& changes) {
    Scope scope;
    // A view scope without a group: it silences changes to views, while layers without a view
    // still follow their transaction.
    scope.disabled = true;
    detail::runNested(std::move(scope), changes);
}

// --- Transactions ---

void Transaction::begin() {
    CV_ASSERT_MAIN_THREAD();
    Scope scope;
    scope.viewBlock = false;
    scope.duration = Animation::kDefaultDuration;
    scope.timing = TimingFunction::defaultCurve();
    scope.group = std::make_shared<detail::CompletionGroup>();
    detail::scopes().push_back(std::move(scope));
}

void Transaction::commit() {
    CV_ASSERT_MAIN_THREAD();
    auto& open = detail::scopes();
    // The transaction need not be on top of the stack; a view block opened after it stays open.
    const auto it = std::find_if(open.rbegin(), open.rend(), [](const Scope& s) { return !s.viewBlock; });
    if (it == open.rend()) return;
    Scope scope = std::move(*it);
    // erase() needs a forward iterator, and the base of a reverse iterator points one element
    // further on, hence the step with next.
    open.erase(std::next(it).base());
    // The block takes no finished flag, so it runs the same way when animations were stopped
    // early. An empty transaction completes on a later turn of the loop.
    if (scope.transactionCompletion)
        scope.group->completion = [completion = std::move(scope.transactionCompletion)](bool) { completion(); };
    detail::close(scope.group);
}

void Transaction::setAnimationDuration(double duration) {
    // Has no effect when no transaction is open, as with the other setters here.
    if (auto* scope = detail::innermost(false)) scope->duration = duration;
}

double Transaction::animationDuration() {
    const auto* scope = detail::innermost(false);
    // Outside a transaction this reports the same default that begin() would set.
    return scope ? scope->duration : Animation::kDefaultDuration;
}

void Transaction::setAnimationTimingFunction(TimingFunction timing) {
    if (auto* scope = detail::innermost(false)) scope->timing = timing;
}

void Transaction::setDisableActions(bool disable) {
    if (auto* scope = detail::innermost(false)) scope->disabled = disable;
}

bool Transaction::disableActions() {
    const auto* scope = detail::innermost(false);
    return scope && scope->disabled;
}

void Transaction::setCompletionBlock(std::function<void()> completion) {
    // Only stored here; commit() attaches it, so the last block set before then is the one that
    // runs.
    if (auto* scope = detail::innermost(false)) scope->transactionCompletion = std::move(completion);
}

}  // namespace platform::ui
