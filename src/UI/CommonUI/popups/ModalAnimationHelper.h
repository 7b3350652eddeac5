// Running an animation and waiting for its end without a completion block: the caller's thread
// runs its run loop nested until the animation reports that it stopped (events, timers and other
// sources go on meanwhile). Main thread only.
#pragma once

#include <memory>

// Ends the wait of one view animation when it stops.
class UIViewDelegate {
public:
    UIViewDelegate() = default;
    void animationFinished() { finished = true; }
    bool finished = false;
};

namespace ModalAnimationHelper {
// Opens a transaction of that duration whose end the matching commit waits for. The caller then
// changes layer properties.
void beginModalAnimations(double duration);
// Commits the transaction opened last and returns once its animations have ended.
void commitModalAnimations();
// After View::beginAnimations() and the animated changes: commits them and returns once they
// stopped (also when they end early).
void commitModalViewAnimations();
}  // namespace ModalAnimationHelper
