// The application object: the top of the responder chain, the shown windows by level, and the
// dispatch of touches injected on the screen (by the host and the UI driver) through hit testing
// to gesture recognizers and views. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/graphics/geometry.h"
#include "platform/ui/responder.h"

namespace platform::ui {

class GestureRecognizer;
class Touch;
class View;
class Window;
enum class TouchPhase;

// Posted on the main thread when the system runs short of memory.
inline constexpr const char* kApplicationDidReceiveMemoryWarningNotification =
    "UIApplicationDidReceiveMemoryWarningNotification";

class Application final : public Responder {
public:
    using TouchId = std::uint64_t;

    static Application& instance();

    // The shown windows, back to front: by level, and at one level in the order they were shown.
    std::vector<std::shared_ptr<Window>> windows() const;
    std::shared_ptr<Window> keyWindow() const;

    // The view a touch at this screen point would reach: hit testing of the shown windows from
    // the front, passing over windows with interaction off or (nearly) transparent ones.
    std::shared_ptr<View> hitTest(Point screenPoint) const;

    // Touches at screen points. A touch keeps the view it began on; it goes first to the gesture
    // recognizers of that view and its ancestors, then up the responder chain from the view,
    // unless a recognizer has taken it (cancelsTouchesInView). Calls with an unknown or finished
    // id do nothing.
    // `at` is when the finger did it (media time, as Event::timestamp), by default now: a stroke whose
    // events reach the app late still moves at the finger's speed.
    TouchId beginTouch(Point screenPoint, std::optional<double> at = std::nullopt);
    void moveTouch(TouchId id, Point screenPoint, std::optional<double> at = std::nullopt);
    void endTouch(TouchId id, std::optional<double> at = std::nullopt);
    void cancelTouch(TouchId id);
    // Cancels the touches down and fails recognizers that wait for more (a clean slate).
    void cancelAllTouches();

    // Lays out the shown windows where asked (the layout pass).
    void layoutIfNeeded();

    // Posts the memory-warning notification (the host and tests play the system's part).
    void receiveMemoryWarning();

    // The number on the application's icon (0: none).
    void setApplicationIconBadgeNumber(std::int64_t number);
    std::int64_t applicationIconBadgeNumber() const;

private:
    friend class GestureRecognizer;
    friend class View;
    friend class Window;
    struct State;
    Application();

    // For windows: shown, hidden, level changed, key, gone.
    void windowShown(Window& window);
    void windowHidden(Window& window);
    void windowLevelChanged(Window& window);
    void makeKey(Window& window);
    bool isKey(const Window& window) const;
    void windowDestroyed(Window& window);
    // For views: a layout pass on the next turn of the main loop.
    void scheduleLayout();
    // For recognizers: whether one may leave the possible state (asks delegates and views,
    // fails rivals, takes the touches from the views), and the end of one's gesture.
    bool recognizerMayBegin(GestureRecognizer& recognizer);
    void recognizerSettled();
    void update(TouchId id, TouchPhase phase, const Point* screenPoint, std::optional<double> at = std::nullopt);
    void dispatch(const std::shared_ptr<Touch>& touch, TouchPhase phase);

    std::unique_ptr<State> state_;
};

}  // namespace platform::ui
