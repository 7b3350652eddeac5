/*
 * Turns the touches handed to a recognizer into state changes and runs its actions on them.
 * receive() records new touches and calls the handler for their phase; the handlers weigh finger
 * count, distance and time, and end in setState(), which asks the Application before a gesture
 * starts, runs the actions and reports when it is over. Timers make the decisions that no touch
 * triggers: a long press coming due, or the wait for another tap running out. Lifted touches stay
 * listed until resetToPossible(), so fingers are counted by phase, not by list size.
 */
#include "gesture.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/interceptors.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/application.h"
#include "platform/ui/main_thread.h"
#include "platform/ui/touch.h"
#include "platform/ui/view.h"

namespace platform::ui {

CV_REGISTER_CLASS(GestureRecognizer, "UIGestureRecognizer", "NSObject");
CV_REGISTER_CLASS(TapGestureRecognizer, "UITapGestureRecognizer", "UIGestureRecognizer");
CV_REGISTER_CLASS(LongPressGestureRecognizer, "UILongPressGestureRecognizer", "UIGestureRecognizer");
CV_REGISTER_CLASS(SwipeGestureRecognizer, "UISwipeGestureRecognizer", "UIGestureRecognizer");
CV_REGISTER_CLASS(PanGestureRecognizer, "UIPanGestureRecognizer", "UIGestureRecognizer");

namespace {

bool isDown(const Touch& touch) { return touch.phase() != TouchPhase::Ended && touch.phase() != TouchPhase::Cancelled; }

double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The recognizer behind a weak reference, as its subclass, while it still lives.
template <class T>
std::shared_ptr<T> lockAs(const std::weak_ptr<GestureRecognizer>& weak) {
    // The cast is unchecked: T must be the real type of the recognizer, as it is where a subclass
    // passes its own weak_from_this().
    return std::static_pointer_cast<T>(weak.lock());
}

}  // namespace

GestureRecognizer::GestureRecognizer() { CV_ASSERT_MAIN_THREAD(); }

GestureRecognizer::~GestureRecognizer() = default;

void GestureRecognizer::setEnabled(bool enabled) {
    CV_ASSERT_MAIN_THREAD();
    enabled_ = enabled;
    if (!enabled) interrupt();
}

void GestureRecognizer::interrupt() {
    // A gesture under way is cancelled through setState(), so its actions hear of it. One still
    // possible fails without actions, and an idle one with no touches is left alone.
    if (state_ == GestureState::Began || state_ == GestureState::Changed) {
        setState(GestureState::Cancelled);
    } else if (state_ == GestureState::Possible && !touches_.empty()) {
        fail();
        Application::instance().recognizerSettled();
    }
}

void GestureRecognizer::addTarget(const std::shared_ptr<void>& target, Action action) {
    targets_.push_back({target, true, std::move(action)});
}

void GestureRecognizer::addAction(Action action) { targets_.push_back({{}, false, std::move(action)}); }

void GestureRecognizer::removeTarget(const void* target) {
    // hasTarget keeps plain actions out of the comparison: their empty pointer locks to null and
    // would otherwise match a null argument.
    std::erase_if(targets_, [target](const Target& t) { return t.hasTarget && t.target.lock().get() == target; });
}

std::size_t GestureRecognizer::numberOfTouches() const {
    return static_cast<std::size_t>(
        std::count_if(touches_.begin(), touches_.end(), [](const auto& t) { return isDown(*t); }));
}

Point GestureRecognizer::locationInView(const View* view) const {
    // While any finger is down only those count; once all are up, the lifted ones are averaged
    // instead, so an action run at the end of a gesture still gets a place. With no touches at all
    // the result is the zero point.
    const bool anyDown = numberOfTouches() > 0;
    Point sum;
    int count = 0;
    for (const auto& touch : touches_) {
        if (anyDown && !isDown(*touch)) continue;
        const Point p = touch->locationInView(view);
        sum.x += p.x, sum.y += p.y, ++count;
    }
    return count ? Point{sum.x / count, sum.y / count} : Point{};
}

Point GestureRecognizer::locationOfTouch(std::size_t index, const View* view) const {
    for (const auto& touch : touches_)
        if (isDown(*touch) && index-- == 0) return touch->locationInView(view);
    return {};
}

Point GestureRecognizer::centroidOnScreen() const {
    Point sum;
    int count = 0;
    for (const auto& touch : touches_) {
        if (!isDown(*touch)) continue;
        sum.x += touch->locationOnScreen().x, sum.y += touch->locationOnScreen().y, ++count;
    }
    return count ? Point{sum.x / count, sum.y / count} : Point{};
}

std::shared_ptr<Timer> GestureRecognizer::startTimer(double seconds, std::function<void()> fn) {
    return RunLoop::main().addTimer({.firstDelay = seconds, .mode = RunLoop::Mode::Common},
                                    [fn = std::move(fn)](Timer&) { fn(); });
}

// Default for subclasses: a gesture that had begun is cancelled and its actions run, one still
// possible fails silently, and a finished one keeps its state.
void GestureRecognizer::touchesCancelled(const Touches&, const Event&) {
    if (state_ == GestureState::Began || state_ == GestureState::Changed)
        setState(GestureState::Cancelled);
    else if (state_ == GestureState::Possible)
        setState(GestureState::Failed);
}

void GestureRecognizer::receive(const Touches& touches, TouchPhase phase, const Event& event) {
    switch (phase) {
        case TouchPhase::Began:
            // New touches are listed before the handler runs, so numberOfTouches() already
            // includes them there. One listed before is not added twice.
            for (const auto& touch : touches)
                if (std::find(touches_.begin(), touches_.end(), touch) == touches_.end()) touches_.push_back(touch);
            touchesBegan(touches, event);
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary: touchesMoved(touches, event); break;
        case TouchPhase::Ended: touchesEnded(touches, event); break;
        case TouchPhase::Cancelled: touchesCancelled(touches, event); break;
    }
}

void GestureRecognizer::setState(GestureState state) {
    CV_ASSERT_MAIN_THREAD();
    const GestureState old = state_;
    // Changed is the one state that may repeat, since each move of a continuous gesture must run
    // the actions again.
    if (state == old && state != GestureState::Changed) return;
    const auto keep = weak_from_this().lock();   // an action may drop the last reference
    // Only the step out of possible can be refused. A refusal becomes Failed, so no action runs
    // but the Application still hears that the recognizer has settled.
    if (old == GestureState::Possible && (state == GestureState::Began || state == GestureState::Recognized) &&
        !Application::instance().recognizerMayBegin(*this)) {
        state = GestureState::Failed;
    }
    state_ = state;
    if (state != GestureState::Possible && state != GestureState::Failed) sendActions();
    // Recognized has the same value as Ended, so discrete gestures report here too. The test uses
    // the local state because an action may have changed state_ meanwhile.
    if (state == GestureState::Ended || state == GestureState::Cancelled || state == GestureState::Failed)
        Application::instance().recognizerSettled();
}

void GestureRecognizer::sendActions() {
    // Works on a copy, since an action may add or remove targets and so upset the loop. Such
    // changes take effect from the next round.
    const auto targets = targets_;
    for (const auto& t : targets) {
        if (t.hasTarget && t.target.expired()) continue;
        t.action(*this);
    }
}

void GestureRecognizer::resetToPossible() {
    // Set directly rather than through setState(), so neither the actions nor the Application are
    // told. The touches are dropped before the subclass clears its own tracking.
    state_ = GestureState::Possible;
    touches_.clear();
    reset();
}

// --- Tap ---

void TapGestureRecognizer::touchesBegan(const Touches& touches, const Event&) {
    // The next tap has come in time, so the timer that would fail the gesture is stopped.
    if (waiting_) {
        waiting_->invalidate();
        waiting_.reset();
    }
    const Point at = touches.front()->locationOnScreen();
    if (taps_ > 0 && distance(at, firstTap_) > kMaximumTapDistance) {
        setState(GestureState::Failed);
        return;
    }
    // When the fingers down are exactly those just delivered, none was down before, so a new tap
    // starts here. Fingers that join later leave start_ alone, and firstTap_ is set by the first
    // tap only.
    if (numberOfTouches() == touches.size()) {   // the first touches of a tap
        start_ = at;
        if (taps_ == 0) firstTap_ = at;
    }
    maxTouches_ = std::max(maxTouches_, numberOfTouches());
    if (maxTouches_ > static_cast<std::size_t>(touchesRequired_)) setState(GestureState::Failed);
}

void TapGestureRecognizer::touchesMoved(const Touches& touches, const Event&) {
    for (const auto& touch : touches)
        if (distance(touch->locationOnScreen(), start_) > kAllowableMovement) {
            setState(GestureState::Failed);
            return;
        }
}

void TapGestureRecognizer::touchesEnded(const Touches&, const Event&) {
    if (numberOfTouches() > 0) return;   // the tap ends when all its touches are up
    // Too many fingers already failed on the way down; this catches too few. With two required, a
    // finger that comes and goes alone leaves maxTouches_ at 1 and fails.
    if (maxTouches_ != static_cast<std::size_t>(touchesRequired_)) {
        setState(GestureState::Failed);
        return;
    }
    maxTouches_ = 0;
    // For a double tap the first lift makes taps_ 1 and starts the wait; the second makes it 2 and
    // recognizes.
    if (++taps_ >= tapsRequired_) {
        setState(GestureState::Recognized);
        return;
    }
    const std::weak_ptr<GestureRecognizer> weak = weak_from_this();
    waiting_ = startTimer(kMaximumTapInterval, [weak] {
        if (const auto self = lockAs<TapGestureRecognizer>(weak)) {
            // Cleared before the failure is reported, so awaitsMoreTouches() is already false when
            // the Application is told.
            self->waiting_.reset();
            if (self->state() == GestureState::Possible) self->setState(GestureState::Failed);
        }
    });
}

void TapGestureRecognizer::reset() {
    taps_ = 0;
    maxTouches_ = 0;
    if (waiting_) {
        waiting_->invalidate();
        waiting_.reset();
    }
}

// --- Long press ---

void LongPressGestureRecognizer::touchesBegan(const Touches&, const Event&) {
    if (state() != GestureState::Possible) return;
    const std::size_t required = static_cast<std::size_t>(touchesRequired_);
    if (numberOfTouches() > required) {
        setState(GestureState::Failed);
        return;
    }
    // Waits for the remaining fingers. Once the timer runs, later calls must not move start_ or
    // put off the deadline.
    if (numberOfTouches() < required || timer_) return;
    start_ = centroidOnScreen();
    const std::weak_ptr<GestureRecognizer> weak = weak_from_this();
    timer_ = startTimer(minimumPressDuration_, [weak] {
        const auto self = lockAs<LongPressGestureRecognizer>(weak);
        if (!self) return;
        self->timer_.reset();
        // The press begins from the timer, with no touch event needed; if it has failed by then,
        // nothing happens.
        if (self->state() == GestureState::Possible) self->setState(GestureState::Began);
    });
}

void LongPressGestureRecognizer::touchesMoved(const Touches&, const Event&) {
    if (state() == GestureState::Possible) {
        if (distance(centroidOnScreen(), start_) > allowableMovement_) setState(GestureState::Failed);
    } else if (state() == GestureState::Began || state() == GestureState::Changed) {
        setState(GestureState::Changed);
    }
}

void LongPressGestureRecognizer::touchesEnded(const Touches&, const Event&) {
    if (state() == GestureState::Began || state() == GestureState::Changed) {
        // With several fingers the press lasts until the last one is up.
        if (numberOfTouches() == 0) setState(GestureState::Ended);
    } else if (state() == GestureState::Possible) {
        setState(GestureState::Failed);   // lifted before the press was long enough
    }
}

void LongPressGestureRecognizer::reset() {
    // A timer left running could begin a press in the next gesture before its own time was up.
    if (timer_) {
        timer_->invalidate();
        timer_.reset();
    }
}

// --- Swipe ---

namespace {

// The direction bit of a movement long enough and straight enough to be a swipe, or 0.
unsigned swipeDirection(Point d, double minimum) {
    // Movement across the axis may be at most half of that along it: (60, 30) is a swipe to the
    // right, (60, 31) is none. Screen y grows downwards, so up is a negative y.
    if (d.x >= minimum && std::abs(d.y) <= d.x / 2) return SwipeGestureRecognizer::Right;
    if (-d.x >= minimum && std::abs(d.y) <= -d.x / 2) return SwipeGestureRecognizer::Left;
    if (-d.y >= minimum && std::abs(d.x) <= -d.y / 2) return SwipeGestureRecognizer::Up;
    if (d.y >= minimum && std::abs(d.x) <= d.y / 2) return SwipeGestureRecognizer::Down;
    return 0;
}

}  // namespace

void SwipeGestureRecognizer::touchesBegan(const Touches& touches, const Event&) {
    if (numberOfTouches() == touches.size()) start_ = centroidOnScreen();
    if (numberOfTouches() > static_cast<std::size_t>(touchesRequired_)) setState(GestureState::Failed);
}

void SwipeGestureRecognizer::touchesMoved(const Touches&, const Event&) {
    if (numberOfTouches() != static_cast<std::size_t>(touchesRequired_)) return;
    const Point c = centroidOnScreen();
    const Point d{c.x - start_.x, c.y - start_.y};
    if (const unsigned found = swipeDirection(d, kMinimumDistance)) {
        // direction_ is a mask, so Right | Left accepts either one. A clear swipe in a direction
        // outside the mask fails at once instead of waiting for the lift.
        setState(found & direction_ ? GestureState::Recognized : GestureState::Failed);
    } else if (std::hypot(d.x, d.y) >= kMinimumDistance) {
        setState(GestureState::Failed);   // far, but not straight along an axis
    }
}

void SwipeGestureRecognizer::touchesEnded(const Touches& touches, const Event& event) {
    if (state() != GestureState::Possible) return;
    // A last look at where the touches were lifted, then it failed.
    Point sum;
    for (const auto& touch : touches) sum.x += touch->locationOnScreen().x, sum.y += touch->locationOnScreen().y;
    const double n = static_cast<double>(touches.size());
    const Point d{sum.x / n - start_.x, sum.y / n - start_.y};
    const unsigned found = swipeDirection(d, kMinimumDistance);
    // The touches just lifted no longer count as down, so both numbers are added: with two
    // required, one lifted and one still down make two.
    const bool allTouches = touches.size() + numberOfTouches() == static_cast<std::size_t>(touchesRequired_);
    setState(allTouches && (found & direction_) ? GestureState::Recognized : GestureState::Failed);
}

// --- Pan ---

Point PanGestureRecognizer::centroid() const {
    Point sum;
    int count = 0;
    for (const auto& touch : touches()) {
        if (!isDown(*touch)) continue;
        const Point p = touch->locationInView(nullptr);
        sum.x += p.x, sum.y += p.y, ++count;
    }
    // With no finger down the last centroid stands in, so the translation does not jump to zero.
    return count ? Point{sum.x / count, sum.y / count} : last_;
}

void PanGestureRecognizer::touchCountChanged(Point oldCentroid) {
    // The centroid jumps when a finger comes or goes; the translation does not.
    const Point c = centroid();
    // Moves the origin as far as the centroid jumped. With origin x 80 and last x 100, a second
    // finger at 140 puts the centroid at 120; the origin becomes 100 and the translation stays 20.
    origin_.x += c.x - oldCentroid.x, origin_.y += c.y - oldCentroid.y;
    last_ = c;
}

void PanGestureRecognizer::touchesBegan(const Touches& touches, const Event& event) {
    // Only the first fingers set the origin and restart the velocity. Later ones go through
    // touchCountChanged(), which keeps the translation gathered so far.
    if (numberOfTouches() == touches.size()) {   // the first touches
        origin_ = last_ = centroid();
        lastTime_ = event.timestamp();
        velocity_ = {};
    } else {
        touchCountChanged(last_);
    }
    // The upper limit holds only while the pan is still possible; extra fingers do not stop one
    // that has begun.
    if (numberOfTouches() > maxTouches_ && state() == GestureState::Possible) setState(GestureState::Failed);
}

void PanGestureRecognizer::touchesMoved(const Touches&, const Event& event) {
    const Point c = centroid();
    const double elapsed = event.timestamp() - lastTime_;
    // Two events with the same timestamp would divide by zero, so the earlier velocity is kept. A
    // move of 8 points in 0.016 s gives 500 points per second.
    if (elapsed > 0) velocity_ = {(c.x - last_.x) / elapsed, (c.y - last_.y) / elapsed};
    last_ = c;
    lastTime_ = event.timestamp();
    if (state() == GestureState::Possible) {
        // The origin stays where the fingers went down, so the first translation reported already
        // includes the distance that started the pan.
        if (numberOfTouches() >= minTouches_ && std::hypot(c.x - origin_.x, c.y - origin_.y) >= kHysteresis)
            setState(GestureState::Began);
    } else if (state() == GestureState::Began || state() == GestureState::Changed) {
        setState(GestureState::Changed);
    }
}

void PanGestureRecognizer::touchesEnded(const Touches&, const Event&) {
    // While fingers remain the pan goes on; only the jump of the centroid is taken out.
    if (numberOfTouches() > 0) {
        touchCountChanged(last_);
        return;
    }
    if (state() == GestureState::Began || state() == GestureState::Changed)
        setState(GestureState::Ended);
    else if (state() == GestureState::Possible)
        setState(GestureState::Failed);
}

void PanGestureRecognizer::reset() { velocity_ = {}; }

// Both ends are converted and then subtracted, which cancels the view's offset in the window and
// leaves the movement in the view's own units.
Point PanGestureRecognizer::translationInView(const View* view) const {
    if (!view) return {last_.x - origin_.x, last_.y - origin_.y};
    const Point now = view->convertPointFromView(last_, nullptr);
    const Point origin = view->convertPointFromView(origin_, nullptr);
    return {now.x - origin.x, now.y - origin.y};
}

// Shifts the origin and leaves last_ alone, so later moves add to the given value. With last x at
// 130, a translation of 0 puts the origin at 130, and a move to 135 then reads 5.
void PanGestureRecognizer::setTranslation(Point translation, const View* view) {
    Interceptors::run<void(PanGestureRecognizer&, Point, const View*)>(
        className(), "UIPanGestureRecognizer::setTranslation",
        [](PanGestureRecognizer& self, Point t, const View* v) {
            if (!v) {
                self.origin_ = {self.last_.x - t.x, self.last_.y - t.y};
                return;
            }
            const Point now = v->convertPointFromView(self.last_, nullptr);
            // The origin is worked out in the view's coordinates, where the translation is given,
            // then stored back in the window's.
            self.origin_ = v->convertPointToView({now.x - t.x, now.y - t.y}, nullptr);
        },
        *this, translation, view);
}

Point PanGestureRecognizer::velocityInView(const View* view) const {
    if (!view) return velocity_;
    // A velocity has no position, so the converted zero point is subtracted to remove the offset
    // that converting it as a point adds.
    const Point tip = view->convertPointFromView(velocity_, nullptr);
    const Point base = view->convertPointFromView({0, 0}, nullptr);
    return {tip.x - base.x, tip.y - base.y};
}

}  // namespace platform::ui
