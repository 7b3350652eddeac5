/*
 * Runs a control's three state flags, its list of action entries and the tracking of a touch. The
 * flag setters go through setState(), so redraw, layout and stateDidChange() follow only a real
 * change. The touch handlers update the flags, call the tracking overrides and pass event bits to
 * sendEvents(), which picks the matching entries and hands them to sendAction(). tracking_ links
 * the handlers: touchesBegan() sets it, and without it the later ones fall back to View. A
 * shared_ptr must own the control before events are sent, because sendEvents() calls
 * shared_from_this().
 */
#include "platform/ui/control.h"

#include <algorithm>

#include "platform/foundation/interceptors.h"
#include "platform/ui/main_thread.h"
#include "platform/ui/touch.h"

namespace platform::ui {

CV_REGISTER_CLASS(Control, "UIControl", "UIView");

namespace {

// ControlEvents defines only operator|, so masking bits out needs the plain integer.
constexpr std::uint32_t bits(ControlEvents events) { return static_cast<std::uint32_t>(events); }

}   // namespace

Control::Control() : Control(Rect{}) {}

Control::Control(const Rect& frame) : View(frame) {}

Control::~Control() = default;

// --- States ---

void Control::setState(bool& field, bool value) {
    // The field is assigned before stateDidChange() runs, so an override reads the new state, and
    // setting the same value again from there ends here instead of recursing.
    if (field == value) return;
    field = value;
    setNeedsDisplay();
    setNeedsLayout();
    stateDidChange();
}

void Control::setEnabled(bool enabled) {
    CV_ASSERT_MAIN_THREAD();
    setState(enabled_, enabled);
}

void Control::setSelected(bool selected) {
    CV_ASSERT_MAIN_THREAD();
    setState(selected_, selected);
}

void Control::setHighlighted(bool highlighted) {
    CV_ASSERT_MAIN_THREAD();
    setState(highlighted_, highlighted);
    // Outside setState(), so it is reached for an unchanged value too; for a changed one,
    // stateDidChange() has already run.
    highlightedObservable_.set(highlighted);
}

ControlState Control::state() const {
    ControlState state = ControlState::Normal;
    if (highlighted_) state = state | ControlState::Highlighted;
    if (!enabled_) state = state | ControlState::Disabled;
    if (selected_) state = state | ControlState::Selected;
    return state;
}

void Control::setContentHorizontalAlignment(ContentHorizontalAlignment alignment) {
    horizontalAlignment_ = alignment;
    setNeedsLayout();
}

void Control::setContentVerticalAlignment(ContentVerticalAlignment alignment) {
    verticalAlignment_ = alignment;
    setNeedsLayout();
}

void Control::setTintColor(Color color) {
    tintColor_ = color;
    setNeedsDisplay();
    stateDidChange();
}

std::string Control::displayedState() const {
    std::string out;
    const auto add = [&out](bool on, const char* word) {
        if (!on) return;
        if (!out.empty()) out += ", ";
        out += word;
    };
    add(!enabled_, "disabled");
    add(selected_, "selected");
    add(highlighted_, "highlighted");
    return out;
}

// --- Target-action ---

void Control::addTarget(const std::shared_ptr<Object>& target, std::string action, ControlEvents events,
                        Handler handler) {
    CV_ASSERT_MAIN_THREAD();
    const bool hasTarget = target != nullptr;
    for (auto& entry : entries_) {
        // hasTarget is compared too because a target that is gone locks to null: without it, an
        // action added with no target could land in a dead target's entry of the same name, which
        // sendEvents() skips.
        if (entry.hasTarget == hasTarget && entry.target.lock() == target && entry.action == action) {
            entry.events = entry.events | events;
            entry.handler = std::move(handler);
            return;
        }
    }
    entries_.push_back({target, hasTarget, std::move(action), events, std::move(handler)});
}

void Control::addAction(std::string action, ControlEvents events, Handler handler) {
    addTarget(nullptr, std::move(action), events, std::move(handler));
}

void Control::removeTarget(const Object* target, std::string_view action, ControlEvents events) {
    CV_ASSERT_MAIN_THREAD();
    for (auto& entry : entries_) {
        if (target && entry.target.lock().get() != target) continue;
        if (!action.empty() && entry.action != action) continue;
        // Clears only the given bits: an entry for TouchDown and TouchUpInside (0x41) that loses
        // TouchUpInside (0x40) stays with 0x01. Erasing waits until after the loop, so the
        // iteration is not disturbed.
        entry.events = static_cast<ControlEvents>(bits(entry.events) & ~bits(events));
    }
    std::erase_if(entries_, [](const Entry& entry) { return entry.events == ControlEvents::None; });
}

std::vector<std::shared_ptr<Object>> Control::allTargets() const {
    std::vector<std::shared_ptr<Object>> targets;
    for (const auto& entry : entries_) {
        auto target = entry.target.lock();
        if (target && std::find(targets.begin(), targets.end(), target) == targets.end())
            targets.push_back(std::move(target));
    }
    return targets;
}

ControlEvents Control::allControlEvents() const {
    ControlEvents all = ControlEvents::None;
    for (const auto& entry : entries_) all = all | entry.events;
    return all;
}

std::vector<std::string> Control::actionsForTarget(const Object* target, ControlEvents events) const {
    std::vector<std::string> actions;
    for (const auto& entry : entries_) {
        // A null query tests hasTarget, not the locked pointer; otherwise entries whose target is
        // gone would be listed as actions without one.
        const bool same = target ? entry.target.lock().get() == target : !entry.hasTarget;
        if (same && intersects(entry.events, events)) actions.push_back(entry.action);
    }
    return actions;
}

void Control::sendActionsForControlEvents(ControlEvents events) { sendEvents(events, nullptr); }

void Control::sendEvents(ControlEvents events, const Event* event) {
    CV_ASSERT_MAIN_THREAD();
    const auto keep = shared_from_this();   // an action may drop the last other reference
    // A copy: actions may add or remove entries.
    const std::vector<Entry> entries = entries_;
    for (const auto& entry : entries) {
        if (!intersects(entry.events, events)) continue;
        // Locked at the entry's own turn: if an earlier action released this target, the entry is
        // skipped, and while the action runs the local pointer keeps the target alive. An entry
        // that an earlier action removed is still sent in this pass, from the copy.
        const auto target = entry.target.lock();
        if (entry.hasTarget && !target) continue;
        sendAction(entry.action, target.get(), event, entry.handler);
    }
}

void Control::sendAction(const std::string& action, Object* target, const Event* event, const Handler& handler) {
    Interceptors::run<void(Control&, const std::string&, Object*, const Event*)>(
        className(), "UIControl::sendAction",
        [&handler](Control& self, const std::string&, Object*, const Event* e) {
            // The check sits inside the wrapped call, so an entry with an empty handler still goes
            // through run().
            if (handler) handler(self, e);
        },
        *this, action, target, event);
}

// --- Tracking ---

bool Control::insideForTracking(const Touch& touch) const {
    // Negative insets grow the rectangle: bounds of 100 by 40 at the origin accept x from -70 to
    // 170 and y from -70 to 110.
    return bounds().insetBy(-kTrackingSlop, -kTrackingSlop).contains(touch.locationInView(this));
}

void Control::touchesBegan(const Touches& touches, const Event& event) {
    if (!enabled_ || touches.empty()) return View::touchesBegan(touches, event);
    const auto keep = shared_from_this();
    const Touch& touch = *touches.front();
    tracking_ = true;
    touchInside_ = true;
    setHighlighted(true);
    sendEvents(ControlEvents::TouchDown, &event);
    if (touch.tapCount() > 1) sendEvents(ControlEvents::TouchDownRepeat, &event);
    // A TouchDown action may end in touchesCancelled(), which clears tracking_; beginTracking() is
    // then not called.
    continuing_ = tracking_ && beginTracking(touch, event);
}

void Control::touchesMoved(const Touches& touches, const Event& event) {
    if (!tracking_ || touches.empty()) return View::touchesMoved(touches, event);
    const auto keep = shared_from_this();
    const Touch& touch = *touches.front();
    const bool inside = insideForTracking(touch);
    const bool crossed = inside != touchInside_;
    touchInside_ = inside;
    setHighlighted(inside);
    if (continuing_) continuing_ = continueTracking(touch, event);
    // A move that leaves the area sends TouchDragExit and then TouchDragOutside; further moves
    // outside send only the latter.
    if (crossed) sendEvents(inside ? ControlEvents::TouchDragEnter : ControlEvents::TouchDragExit, &event);
    sendEvents(inside ? ControlEvents::TouchDragInside : ControlEvents::TouchDragOutside, &event);
}

void Control::touchesEnded(const Touches& touches, const Event& event) {
    if (!tracking_ || touches.empty()) return View::touchesEnded(touches, event);
    const auto keep = shared_from_this();
    const Touch& touch = *touches.front();
    // Set before endTracking() and cleared only after the up event, so overrides and actions can
    // still ask isTouchInside(). tracking_ is already false by then.
    touchInside_ = insideForTracking(touch);
    tracking_ = false;
    setHighlighted(false);
    endTracking(&touch, &event);
    sendEvents(touchInside_ ? ControlEvents::TouchUpInside : ControlEvents::TouchUpOutside, &event);
    touchInside_ = false;
}

void Control::touchesCancelled(const Touches& touches, const Event& event) {
    if (!tracking_) return View::touchesCancelled(touches, event);
    const auto keep = shared_from_this();
    tracking_ = false;
    touchInside_ = false;
    setHighlighted(false);
    cancelTracking(&event);
    sendEvents(ControlEvents::TouchCancel, &event);
}

}   // namespace platform::ui
