// Touches and the events that carry them. The application creates them from the touches injected
// on the screen (see application.h); views and recognizers read them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/foundation/object.h"
#include "platform/graphics/geometry.h"
#include "platform/ui/responder.h"

namespace platform::ui {

class GestureRecognizer;
class View;
class Window;

// In the platform's numbering.
enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Cancelled = 4 };

class Touch final : public Object {
public:
    TouchPhase phase() const { return phase_; }
    // Clock seconds (monotonic) of the last change.
    double timestamp() const { return timestamp_; }
    // 1 for a single tap; counts quick taps at about the same place.
    int tapCount() const { return tapCount_; }
    // The view hit where the touch began, kept for the whole touch (null when it hit none).
    const std::shared_ptr<View>& view() const { return view_; }
    const std::shared_ptr<Window>& window() const { return window_; }
    // Where the touch is in `view`'s coordinates; null: the touch's window (or the screen when it
    // began outside every window).
    Point locationInView(const View* view) const;
    Point previousLocationInView(const View* view) const;
    Point locationOnScreen() const { return screen_; }
    // The recognizers that receive this touch, fixed when it began.
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return recognizers_; }

private:
    friend class Application;
    Point convert(Point windowPoint, const View* view) const;

    TouchPhase phase_ = TouchPhase::Began;
    double timestamp_ = 0;
    int tapCount_ = 1;
    std::shared_ptr<View> view_;
    std::shared_ptr<Window> window_;
    Point location_, previous_;   // in the window's coordinates (screen when there is none)
    Point screen_;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
    std::uint64_t id_ = 0;
    bool viewBegan_ = false;      // the view has been told that the touch began
    bool viewCancelled_ = false;  // a recognizer took the touch from its view
};

class Event final : public Object {
public:
    Event(double timestamp, Touches touches) : timestamp_(timestamp), touches_(std::move(touches)) {}

    double timestamp() const { return timestamp_; }
    // Every touch down at the time of the event, the changed ones included.
    const Touches& allTouches() const { return touches_; }

private:
    double timestamp_;
    Touches touches_;
};

}  // namespace platform::ui
