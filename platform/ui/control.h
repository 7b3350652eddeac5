// Controls: views with states (enabled, selected, highlighted) that turn touches into control
// events and send each event's actions to their targets. A touch that begins on an enabled control
// is tracked: touch down, drags inside and outside (within kTrackingSlop points of the bounds counts
// as inside), then touch up inside or outside, or cancel. Every action goes through sendAction(),
// which hooks may wrap as "UIControl::sendAction". Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/observable.h"
#include "platform/graphics/color.h"
#include "platform/ui/text_provider.h"
#include "platform/ui/view.h"

namespace platform::ui {

class Touch;

// State bits in the platform's numbering; Normal is none of them.
enum class ControlState : unsigned { Normal = 0, Highlighted = 1u << 0, Disabled = 1u << 1, Selected = 1u << 2 };
constexpr ControlState operator|(ControlState a, ControlState b) {
    return static_cast<ControlState>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool hasState(ControlState states, ControlState bit) {
    return (static_cast<unsigned>(states) & static_cast<unsigned>(bit)) != 0;
}

// Control event bits in the platform's numbering.
enum class ControlEvents : std::uint32_t {
    None = 0,
    TouchDown = 1u << 0,
    TouchDownRepeat = 1u << 1,
    TouchDragInside = 1u << 2,
    TouchDragOutside = 1u << 3,
    TouchDragEnter = 1u << 4,
    TouchDragExit = 1u << 5,
    TouchUpInside = 1u << 6,
    TouchUpOutside = 1u << 7,
    TouchCancel = 1u << 8,
    ValueChanged = 1u << 12,
    EditingDidBegin = 1u << 16,
    EditingChanged = 1u << 17,
    EditingDidEnd = 1u << 18,
    EditingDidEndOnExit = 1u << 19,
    AllTouchEvents = 0x00000FFFu,
    AllEditingEvents = 0x000F0000u,
    AllEvents = 0xFFFFFFFFu,
};
constexpr ControlEvents operator|(ControlEvents a, ControlEvents b) {
    return static_cast<ControlEvents>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr bool intersects(ControlEvents a, ControlEvents b) {
    return (static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b)) != 0;
}

// In the platform's numbering.
enum class ContentHorizontalAlignment { Center = 0, Left = 1, Right = 2, Fill = 3 };
enum class ContentVerticalAlignment { Center = 0, Top = 1, Bottom = 2, Fill = 3 };

class Control : public View, public TextProvider {
public:
    // How far outside its bounds a tracked touch still counts as inside.
    static constexpr double kTrackingSlop = 70;

    // What an action does: called with the control that sends it and the event of the touch
    // (null when sent by sendActionsForControlEvents()).
    using Handler = std::function<void(Control& sender, const Event* event)>;

    Control();
    explicit Control(const Rect& frame);
    ~Control() override;

    // States. Each setter redraws and lays out the control when the state changes.
    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);
    // Observed by the app: every setHighlighted(), also one that changes nothing.
    Observable<bool>& highlightedProperty() { return highlightedObservable_; }
    // The state bits now (disabled, highlighted, selected).
    ControlState state() const;

    ContentHorizontalAlignment contentHorizontalAlignment() const { return horizontalAlignment_; }
    void setContentHorizontalAlignment(ContentHorizontalAlignment alignment);
    ContentVerticalAlignment contentVerticalAlignment() const { return verticalAlignment_; }
    void setContentVerticalAlignment(ContentVerticalAlignment alignment);

    // The colour of the control's accents; the platform's blue at first.
    static Color defaultTintColor() { return Color::rgb(0, 122, 255); }
    Color tintColor() const { return tintColor_; }
    void setTintColor(Color color);

    // Target-action. The target is held weakly: once it is gone its actions are no longer sent.
    // `action` names the operation ("buttonClicked:"), for hooks and for the queries below. Adding
    // the same target and action again adds the events to the existing entry and replaces its
    // handler.
    void addTarget(const std::shared_ptr<Object>& target, std::string action, ControlEvents events, Handler handler);
    // An action without a target, named `action`.
    void addAction(std::string action, ControlEvents events, Handler handler);
    // Removes the events from the entries of the target (null: every target, and the actions
    // without one) and action (empty: every action); entries left with no events go.
    void removeTarget(const Object* target, std::string_view action, ControlEvents events);
    // The living targets, each once.
    std::vector<std::shared_ptr<Object>> allTargets() const;
    // The events some action is registered for.
    ControlEvents allControlEvents() const;
    // The actions of a target (null: the actions without one) for any of the events.
    std::vector<std::string> actionsForTarget(const Object* target, ControlEvents events) const;

    // Sends the actions registered for any of the events, in the order they were added.
    void sendActionsForControlEvents(ControlEvents events);
    // Sends one action to its target, through the "UIControl::sendAction" hooks (signature
    // void(Control&, const std::string& action, Object* target, const Event*)).
    void sendAction(const std::string& action, Object* target, const Event* event, const Handler& handler);

    // Tracking, for subclasses: told of the touch being tracked, in order. Once beginTracking or
    // continueTracking returns false, continueTracking is not called again for the touch (the
    // drag and up events are still sent).
    virtual bool beginTracking(const Touch& touch, const Event& event) { return true; }
    virtual bool continueTracking(const Touch& touch, const Event& event) { return true; }
    virtual void endTracking(const Touch* touch, const Event* event) {}
    virtual void cancelTracking(const Event* event) {}
    bool isTracking() const { return tracking_; }
    bool isTouchInside() const { return touchInside_; }

    // Text for the outline and the UI driver: none here; the states as "disabled", "selected",
    // "highlighted".
    std::string displayedText() const override { return {}; }
    std::string displayedState() const override;

    void touchesBegan(const Touches& touches, const Event& event) override;
    void touchesMoved(const Touches& touches, const Event& event) override;
    void touchesEnded(const Touches& touches, const Event& event) override;
    void touchesCancelled(const Touches& touches, const Event& event) override;

protected:
    // Called after a state (enabled, selected, highlighted) or the tint colour changed.
    virtual void stateDidChange() {}

private:
    struct Entry {
        std::weak_ptr<Object> target;
        bool hasTarget = false;
        std::string action;
        ControlEvents events = ControlEvents::None;
        Handler handler;
    };
    void sendEvents(ControlEvents events, const Event* event);
    void setState(bool& field, bool value);
    bool insideForTracking(const Touch& touch) const;

    std::vector<Entry> entries_;
    Color tintColor_ = defaultTintColor();
    ContentHorizontalAlignment horizontalAlignment_ = ContentHorizontalAlignment::Center;
    ContentVerticalAlignment verticalAlignment_ = ContentVerticalAlignment::Center;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    Observable<bool> highlightedObservable_{false};
    bool tracking_ = false;
    bool continuing_ = false;
    bool touchInside_ = false;
};

}   // namespace platform::ui
