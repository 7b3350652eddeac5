// Gesture recognizers: attached to a view, they receive the touches of that view's subtree before
// the views do, move through their states and send their actions. Timings read the platform
// clock. By default no two recognizers of one gesture recognize together (a delegate may allow
// it), and a recognizing one takes its touches from the views (cancelsTouchesInView). Main thread
// only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/foundation/object.h"
#include "platform/graphics/geometry.h"
#include "platform/ui/responder.h"

namespace platform {
class Timer;
}

namespace platform::ui {

class Event;
class GestureRecognizer;
class Touch;
class View;
enum class TouchPhase;

// In the platform's numbering; discrete recognizers go from possible to recognized (= ended).
enum class GestureState { Possible = 0, Began = 1, Changed = 2, Ended = 3, Cancelled = 4, Failed = 5, Recognized = 3 };

// Operations a delegate leaves out answer as the platform does without a delegate.
class GestureRecognizerDelegate {
public:
    virtual ~GestureRecognizerDelegate() = default;
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) { return true; }
    virtual bool gestureRecognizerShouldRecognizeSimultaneously(GestureRecognizer& recognizer,
                                                                GestureRecognizer& other) {
        return false;
    }
    virtual bool gestureRecognizerShouldReceiveTouch(GestureRecognizer& recognizer, const Touch& touch) {
        return true;
    }
};

class GestureRecognizer : public Object, public std::enable_shared_from_this<GestureRecognizer> {
public:
    using Action = std::function<void(GestureRecognizer&)>;

    GestureRecognizer();
    ~GestureRecognizer() override;
    GestureRecognizer(const GestureRecognizer&) = delete;
    GestureRecognizer& operator=(const GestureRecognizer&) = delete;

    GestureState state() const { return state_; }
    // The view it is attached to, or null.
    View* view() const { return view_; }

    // Disabling one under way cancels it (or fails it while still possible).
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
    void setCancelsTouchesInView(bool cancels) { cancelsTouchesInView_ = cancels; }

    // Held weakly.
    std::shared_ptr<GestureRecognizerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<GestureRecognizerDelegate>& delegate) { delegate_ = delegate; }

    // Actions run, in the order added, on every change of state except to possible and failed.
    // The target is held weakly: its actions are skipped once it is gone.
    void addTarget(const std::shared_ptr<void>& target, Action action);
    void addAction(Action action);
    // Removes every action of the target.
    void removeTarget(const void* target);

    // The touches it follows that are down.
    std::size_t numberOfTouches() const;
    // The centroid of those touches (or of the last ones, once they are up) in `view`'s
    // coordinates; null: the window's.
    Point locationInView(const View* view) const;
    // Of one of the touches down; out of range: the zero point.
    Point locationOfTouch(std::size_t index, const View* view) const;

protected:
    // Subclasses follow their touches here and move the state with setState().
    virtual void touchesBegan(const Touches& touches, const Event& event) {}
    virtual void touchesMoved(const Touches& touches, const Event& event) {}
    virtual void touchesEnded(const Touches& touches, const Event& event) {}
    virtual void touchesCancelled(const Touches& touches, const Event& event);
    // Back to possible after a gesture: subclasses clear what they tracked.
    virtual void reset() {}
    // Whether it stays possible, waiting for more touches, once its touches are up (such as a
    // double tap between the taps); otherwise it fails then.
    virtual bool awaitsMoreTouches() const { return false; }
    // Leaving possible asks the delegate and the views, and may fail instead.
    void setState(GestureState state);
    // The touches followed since the gesture began (those up are kept until reset).
    const Touches& touches() const { return touches_; }
    // The centroid of the touches down, in screen points.
    Point centroidOnScreen() const;
    // A one-shot timer on the main loop's clock, in every mode.
    static std::shared_ptr<Timer> startTimer(double seconds, std::function<void()> fn);

private:
    friend class Application;
    friend class View;
    void receive(const Touches& touches, TouchPhase phase, const Event& event);
    void sendActions();
    void resetToPossible();
    void fail() { state_ = GestureState::Failed; }
    // Cancels it when under way, fails it while possible with touches (removal, disabling).
    void interrupt();

    struct Target {
        std::weak_ptr<void> target;
        bool hasTarget;
        Action action;
    };
    GestureState state_ = GestureState::Possible;
    View* view_ = nullptr;   // set and cleared by the view
    bool enabled_ = true;
    bool cancelsTouchesInView_ = true;
    std::weak_ptr<GestureRecognizerDelegate> delegate_;
    std::vector<Target> targets_;
    Touches touches_;
};

class TapGestureRecognizer : public GestureRecognizer {
public:
    // Movement beyond which a touch is no tap; the longest wait between taps, and the distance
    // from the first tap a later one may land.
    static constexpr double kAllowableMovement = 10;
    static constexpr double kMaximumTapInterval = 0.35;
    static constexpr double kMaximumTapDistance = 45;

    int numberOfTapsRequired() const { return tapsRequired_; }
    void setNumberOfTapsRequired(int taps) { tapsRequired_ = taps < 1 ? 1 : taps; }
    int numberOfTouchesRequired() const { return touchesRequired_; }
    void setNumberOfTouchesRequired(int touches) { touchesRequired_ = touches < 1 ? 1 : touches; }

protected:
    void touchesBegan(const Touches& touches, const Event& event) override;
    void touchesMoved(const Touches& touches, const Event& event) override;
    void touchesEnded(const Touches& touches, const Event& event) override;
    void reset() override;
    bool awaitsMoreTouches() const override { return waiting_ != nullptr; }

private:
    int tapsRequired_ = 1;
    int touchesRequired_ = 1;
    int taps_ = 0;
    std::size_t maxTouches_ = 0;   // touches down at once during the current tap
    Point start_, firstTap_;       // screen points
    std::shared_ptr<Timer> waiting_;
};

class LongPressGestureRecognizer : public GestureRecognizer {
public:
    double minimumPressDuration() const { return minimumPressDuration_; }
    void setMinimumPressDuration(double seconds) { minimumPressDuration_ = seconds; }
    double allowableMovement() const { return allowableMovement_; }
    void setAllowableMovement(double points) { allowableMovement_ = points; }
    int numberOfTouchesRequired() const { return touchesRequired_; }
    void setNumberOfTouchesRequired(int touches) { touchesRequired_ = touches < 1 ? 1 : touches; }

protected:
    void touchesBegan(const Touches& touches, const Event& event) override;
    void touchesMoved(const Touches& touches, const Event& event) override;
    void touchesEnded(const Touches& touches, const Event& event) override;
    void reset() override;

private:
    double minimumPressDuration_ = 0.5;
    double allowableMovement_ = 10;
    int touchesRequired_ = 1;
    Point start_;   // screen point
    std::shared_ptr<Timer> timer_;
};

class SwipeGestureRecognizer : public GestureRecognizer {
public:
    // Direction bits, in the platform's numbering.
    enum Direction : unsigned { Right = 1, Left = 2, Up = 4, Down = 8 };
    // How far a touch must travel in the direction, staying within half that across it.
    static constexpr double kMinimumDistance = 50;

    unsigned direction() const { return direction_; }
    void setDirection(unsigned direction) { direction_ = direction; }
    int numberOfTouchesRequired() const { return touchesRequired_; }
    void setNumberOfTouchesRequired(int touches) { touchesRequired_ = touches < 1 ? 1 : touches; }

protected:
    void touchesBegan(const Touches& touches, const Event& event) override;
    void touchesMoved(const Touches& touches, const Event& event) override;
    void touchesEnded(const Touches& touches, const Event& event) override;

private:
    unsigned direction_ = Right;
    int touchesRequired_ = 1;
    Point start_;   // screen point
};

class PanGestureRecognizer : public GestureRecognizer {
public:
    // How far the touches must move before the pan begins.
    static constexpr double kHysteresis = 10;

    std::size_t minimumNumberOfTouches() const { return minTouches_; }
    void setMinimumNumberOfTouches(std::size_t touches) { minTouches_ = touches < 1 ? 1 : touches; }
    std::size_t maximumNumberOfTouches() const { return maxTouches_; }
    void setMaximumNumberOfTouches(std::size_t touches) { maxTouches_ = touches; }

    // The movement since the touches went down (or since the last setTranslation), in `view`'s
    // coordinates (null: the window's).
    Point translationInView(const View* view) const;
    // Makes the translation in `view`'s coordinates read `translation` from here on.
    void setTranslation(Point translation, const View* view);
    // Points per second over the last move, in `view`'s coordinates.
    Point velocityInView(const View* view) const;

protected:
    void touchesBegan(const Touches& touches, const Event& event) override;
    void touchesMoved(const Touches& touches, const Event& event) override;
    void touchesEnded(const Touches& touches, const Event& event) override;
    void reset() override;

private:
    Point centroid() const;   // of the touches down, in window coordinates
    void touchCountChanged(Point oldCentroid);

    std::size_t minTouches_ = 1;
    std::size_t maxTouches_ = static_cast<std::size_t>(-1);
    Point origin_;        // window coordinates: where translation is zero
    Point last_;          // the centroid at the last move
    double lastTime_ = 0;
    Point velocity_;      // window points per second
};

}  // namespace platform::ui
