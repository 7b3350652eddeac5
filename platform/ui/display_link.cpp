/*
 * Turns repeating run loop timers into frame callbacks that carry the time since the last frame.
 * The link keeps one schedule for each pair of loop and mode, with a timer only while un-paused.
 * The timers lead to fire(), which measures from one start time shared by them. Pausing drops the
 * timers but keeps the schedules; invalidating drops both for good.
 */
#include "platform/ui/display_link.h"

#include <algorithm>

#include "platform/foundation/clock.h"

namespace platform::ui {

namespace {

double displayLinkNow() { return static_cast<double>(Clock::current().monotonicNanos()) / 1e9; }

}   // namespace

std::shared_ptr<DisplayLink> DisplayLink::create(std::function<void(DisplayLink&)> action) {
    // The constructor is private, so std::make_shared cannot reach it. Shared ownership is needed
    // for weak_from_this() in startTimer().
    return std::shared_ptr<DisplayLink>(new DisplayLink(std::move(action)));
}

DisplayLink::DisplayLink(std::function<void(DisplayLink&)> action) : action_(std::move(action)) {}

DisplayLink::~DisplayLink() {
    for (auto& schedule : schedules_)
        if (schedule.timer) schedule.timer->invalidate();
}

void DisplayLink::addToRunLoop(RunLoop& loop, RunLoop::Mode mode) {
    if (!valid_) return;
    const bool known = std::any_of(schedules_.begin(), schedules_.end(),
                                   [&](const Schedule& s) { return s.loop == &loop && s.mode == mode; });
    if (known) return;
    // Only the first running schedule sets the start time; a later one must not cut short the
    // duration of the frame in progress.
    if (!paused_ && std::none_of(schedules_.begin(), schedules_.end(), [](const Schedule& s) { return s.timer; }))
        since_ = displayLinkNow();
    schedules_.push_back({&loop, mode, nullptr});
    if (!paused_) startTimer(schedules_.back());
}

void DisplayLink::removeFromRunLoop(RunLoop& loop, RunLoop::Mode mode) {
    std::erase_if(schedules_, [&](Schedule& s) {
        if (s.loop != &loop || s.mode != mode) return false;
        if (s.timer) s.timer->invalidate();
        return true;
    });
}

void DisplayLink::setPaused(bool paused) {
    if (paused_ == paused || !valid_) {
        paused_ = paused;
        return;
    }
    paused_ = paused;
    if (!paused) since_ = displayLinkNow();
    for (auto& schedule : schedules_) {
        if (paused) {
            if (schedule.timer) schedule.timer->invalidate();
            schedule.timer.reset();
        } else {
            startTimer(schedule);
        }
    }
}

void DisplayLink::invalidate() {
    if (!valid_) return;
    valid_ = false;
    for (auto& schedule : schedules_)
        if (schedule.timer) schedule.timer->invalidate();
    schedules_.clear();
    // Released outside the member: the action may own what owns this link.
    auto action = std::move(action_);
    // A moved-from std::function has no specified value, so it is emptied explicitly for the test
    // in fire().
    action_ = nullptr;
}

void DisplayLink::startTimer(Schedule& schedule) {
    schedule.timer = schedule.loop->addTimer(
        {.firstDelay = kRefreshInterval, .interval = kRefreshInterval, .mode = schedule.mode},
        [weak = weak_from_this()](Timer&) {
            // The locked pointer keeps the link alive while its action runs, even when the action
            // drops the last outside reference.
            if (const auto self = weak.lock()) self->fire();
        });
}

void DisplayLink::fire() {
    if (!valid_ || paused_ || !action_) return;
    const double now = displayLinkNow();
    duration_ = now - since_;
    timestamp_ = now;
    since_ = now;
    // A copy: the action may invalidate the link.
    const auto action = action_;
    action(*this);
}

}   // namespace platform::ui
