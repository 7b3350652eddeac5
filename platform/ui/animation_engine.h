// Internal to the UI library: the animations running on a layer, and the recording of animatable
// changes made inside view animations and transactions.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/animation_value.h"

namespace platform {
class Timer;
}

namespace platform::ui {

class Animation;
class Layer;

namespace detail {

struct CompletionGroup;

// Whether a view animation block or a transaction is open: changes are recorded only then.
bool recordingAnimations();
// Animates a change of `layer`'s key path in the innermost open block that applies to the layer
// (a view animation for a view's layer, a transaction for a plain layer), if any.
void recordChange(Layer& layer, std::string_view keyPath, const AnimationValue& from, const AnimationValue& to);

struct RunningAnimation {
    std::string key;
    std::shared_ptr<Animation> animation;   // the layer's own copy
    double start = 0;                       // media time
    double end = 0;                         // media time; infinity for ever
    bool started = false;
    bool ended = false;                     // ran to its end (kept when not removed on completion)
    std::shared_ptr<Timer> startTimer, endTimer;
    std::shared_ptr<CompletionGroup> group;   // the view animation or transaction it belongs to
};

struct LayerAnimations {
    // In the order added.
    std::vector<RunningAnimation> running;

    LayerAnimations() = default;
    LayerAnimations(const LayerAnimations&) = delete;
    LayerAnimations& operator=(const LayerAnimations&) = delete;
    // The layer is going: what still runs stops with finished false.
    ~LayerAnimations();

    // The layer's animations; null before its first.
    static LayerAnimations* of(Layer& layer);
    // Runs `animation` (not copied) on the layer under `key`, replacing one under the same key.
    static void add(Layer& layer, std::shared_ptr<Animation> animation, std::string key,
                    std::shared_ptr<CompletionGroup> group);
    // Takes the animation out; a running one stops with finished false.
    static void stop(RunningAnimation&& running);
};

}  // namespace detail
}  // namespace platform::ui
