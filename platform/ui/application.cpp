/*
 * Routes injected touches to gesture recognizers and views, and tracks the shown windows, the key
 * window and pending layout. A touch is hit-tested once when it begins, front window first, and
 * collects recognizers from the hit view up to its root; each later phase goes through `update` to
 * `dispatch`, which serves the recognizers before the views. Recognizers call back into
 * `recognizerMayBegin` to settle rivalry and to take touches from views, and `recognizerSettled`
 * clears the arena once no touch is down. All of this shares one `State`, whose window list must
 * stay sorted by level because both hit testing and insertion rely on that order.
 */
#include "application.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/animation.h"
#include "platform/ui/autorotation.h"
#include "platform/ui/gesture.h"
#include "platform/ui/main_thread.h"
#include "platform/ui/screen.h"
#include "platform/ui/touch.h"
#include "platform/ui/window.h"

namespace platform::ui {

CV_REGISTER_CLASS(Application, "UIApplication", "UIResponder");

struct Application::State {
    std::vector<Window*> windows;      // shown, back to front; a window takes itself out when it goes
    Window* key = nullptr;
    std::vector<Window*> keyHistory;   // earlier key windows, the latest last
    bool layoutScheduled = false;
    bool orientationAnnounced = false;

    Touches active;   // touches down, in the order they began
    std::uint64_t lastId = 0;
    // The recognizers of the gesture under way, and those waiting for more touches.
    std::vector<std::shared_ptr<GestureRecognizer>> arena;
    // Minus infinity makes the gap to the very first touch infinite, so that touch can't count as
    // a repeated tap.
    double lastTapTime = -std::numeric_limits<double>::infinity();
    Point lastTapPoint;
    int lastTapCount = 0;
    std::int64_t iconBadgeNumber = 0;
};

namespace {

// The window must already be owned by a shared_ptr, so this can't be used on one under
// construction or destruction.
std::shared_ptr<Window> shared(Window* window) {
    return std::static_pointer_cast<Window>(window->shared_from_this());
}

double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The states in which a recognizer still accepts touches; one in a final state gets none until it
// is reset.
bool tracking(GestureState state) {
    return state == GestureState::Possible || state == GestureState::Began || state == GestureState::Changed;
}

bool isFinal(GestureState state) {
    return state == GestureState::Ended || state == GestureState::Cancelled || state == GestureState::Failed;
}

template <class T>
bool contains(const std::vector<std::shared_ptr<T>>& items, const T* item) {
    return std::any_of(items.begin(), items.end(), [item](const auto& i) { return i.get() == item; });
}

// The front-most window that takes a touch at the screen point, and the view hit in it.
std::shared_ptr<View> hitTestWindows(const std::vector<Window*>& windows, Point screenPoint, Window** hitWindow) {
    // The test runs before the decrement, so the unsigned index is never used below 0: three
    // windows are tried as 2, 1, 0, and an empty list makes no pass.
    for (std::size_t i = windows.size(); i-- > 0;) {
        Window* window = windows[i];
        auto hit = window->hitTest(window->convertPointFromScreen(screenPoint), nullptr);
        if (hit) {
            if (hitWindow) *hitWindow = window;
            return hit;
        }
    }
    return nullptr;
}

// Tells the views of `touches` about a phase: one call per view, with its touches, in order.
void deliverToViews(const Touches& touches, TouchPhase phase, const Event& event) {
    // Marks touches already grouped. With touches on views A, B, A, the first pass sends touches 0
    // and 2 to A, the second sends touch 1 to B, and the third is skipped.
    std::vector<bool> done(touches.size(), false);
    for (std::size_t i = 0; i < touches.size(); ++i) {
        if (done[i]) continue;
        const auto view = touches[i]->view();
        Touches group;
        for (std::size_t j = i; j < touches.size(); ++j) {
            if (done[j] || touches[j]->view() != view) continue;
            done[j] = true;
            group.push_back(touches[j]);
        }
        // Touches that hit no view share a null view; they are grouped and marked like the others
        // but delivered to nobody.
        if (view) switch (phase) {
                case TouchPhase::Began: view->touchesBegan(group, event); break;
                case TouchPhase::Moved:
                case TouchPhase::Stationary: view->touchesMoved(group, event); break;
                case TouchPhase::Ended: view->touchesEnded(group, event); break;
                case TouchPhase::Cancelled: view->touchesCancelled(group, event); break;
            }
    }
}

}  // namespace

Application::Application() : state_(std::make_unique<State>()) {}

// The pointer is allocated and never deleted, so the application stays usable while other statics
// are destroyed at exit. The constructor is private, which rules out make_shared.
Application& Application::instance() {
    static auto* app = new std::shared_ptr<Application>(new Application());
    return **app;
}

// --- Windows ---

std::vector<std::shared_ptr<Window>> Application::windows() const {
    std::vector<std::shared_ptr<Window>> windows;
    for (Window* window : state_->windows) windows.push_back(shared(window));
    return windows;
}

std::shared_ptr<Window> Application::keyWindow() const { return state_->key ? shared(state_->key) : nullptr; }

void Application::windowShown(Window& window) {
    auto& windows = state_->windows;
    if (std::find(windows.begin(), windows.end(), &window) != windows.end()) return;
    // upper_bound places the window after those of equal level, in front of them on screen:
    // showing level 0 among levels 0, 0, 1 inserts it at index 2.
    const auto at = std::upper_bound(windows.begin(), windows.end(), window.windowLevel(),
                                     [](double level, const Window* w) { return level < w->windowLevel(); });
    windows.insert(at, &window);
    if (!state_->orientationAnnounced) {
        state_->orientationAnnounced = true;
        // The root hears the orientation question once the device reports how it is held.
        RunLoop::main().post([] {
            deviceDidTurn(Screen::main().orientation());
            NotificationCenter::defaultCenter().post(kDeviceOrientationDidChangeNotification);
        });
    }
}

void Application::windowHidden(Window& window) {
    auto& s = *state_;
    std::erase(s.windows, &window);
    if (s.key != &window) return;
    // The key status goes back to the latest earlier key window still shown.
    Window* next = nullptr;
    while (!next && !s.keyHistory.empty()) {
        Window* candidate = s.keyHistory.back();
        s.keyHistory.pop_back();
        // Hidden windows stay in the history until popped here; those not shown at this moment are
        // dropped from it and the search goes on to the next older one.
        if (std::find(s.windows.begin(), s.windows.end(), candidate) != s.windows.end()) next = candidate;
    }
    // The new key is stored before either window is told, so `isKey` already gives the new answer
    // inside both callbacks.
    s.key = next;
    window.resignKeyWindow();
    if (next) next->becomeKeyWindow();
}

void Application::windowLevelChanged(Window& window) {
    auto& windows = state_->windows;
    if (std::find(windows.begin(), windows.end(), &window) == windows.end()) return;
    // The window comes out first because its level has already changed: left in its old place it
    // could break the sorted order that upper_bound needs. It lands in front of windows at its new
    // level.
    std::erase(windows, &window);
    const auto at = std::upper_bound(windows.begin(), windows.end(), window.windowLevel(),
                                     [](double level, const Window* w) { return level < w->windowLevel(); });
    windows.insert(at, &window);
}

void Application::makeKey(Window& window) {
    auto& s = *state_;
    if (s.key == &window) return;
    Window* const old = s.key;
    // Keeps a window at most once in the history. With key A and history [B], making B key leaves
    // history [A].
    std::erase(s.keyHistory, &window);
    if (old) s.keyHistory.push_back(old);
    s.key = &window;
    if (old) old->resignKeyWindow();
    window.becomeKeyWindow();
}

bool Application::isKey(const Window& window) const { return state_->key == &window; }

// Unlike hiding, this also clears the window from the history, since the raw pointer would dangle
// there, and doesn't call `resignKeyWindow` on the window that is going.
void Application::windowDestroyed(Window& window) {
    auto& s = *state_;
    std::erase(s.windows, &window);
    std::erase(s.keyHistory, &window);
    if (s.key != &window) return;
    s.key = nullptr;
    while (!s.key && !s.keyHistory.empty()) {
        Window* candidate = s.keyHistory.back();
        s.keyHistory.pop_back();
        if (std::find(s.windows.begin(), s.windows.end(), candidate) != s.windows.end()) s.key = candidate;
    }
    if (s.key) s.key->becomeKeyWindow();
}

std::shared_ptr<View> Application::hitTest(Point screenPoint) const {
    return hitTestWindows(state_->windows, screenPoint, nullptr);
}

// --- Layout ---

void Application::scheduleLayout() {
    // Any number of requests before the pass runs share one posted call.
    if (state_->layoutScheduled) return;
    state_->layoutScheduled = true;
    RunLoop::main().post([] { Application::instance().layoutIfNeeded(); });
}

void Application::layoutIfNeeded() {
    CV_ASSERT_MAIN_THREAD();
    // Cleared before the pass, so a request made during layout posts another pass instead of being
    // lost.
    state_->layoutScheduled = false;
    // Goes by index and rereads the size because layout code may show or hide windows, which would
    // invalidate iterators; the shared_ptr keeps the window alive during its own layout.
    for (std::size_t i = 0; i < state_->windows.size(); ++i) shared(state_->windows[i])->layoutIfNeeded();
}

void Application::receiveMemoryWarning() {
    NotificationCenter::defaultCenter().postOnMain(kApplicationDidReceiveMemoryWarningNotification);
}

void Application::setApplicationIconBadgeNumber(std::int64_t number) {
    CV_ASSERT_MAIN_THREAD();
    state_->iconBadgeNumber = number;
}

std::int64_t Application::applicationIconBadgeNumber() const { return state_->iconBadgeNumber; }

// --- Touches ---

Application::TouchId Application::beginTouch(Point screenPoint, std::optional<double> at) {
    CV_ASSERT_MAIN_THREAD();
    auto& s = *state_;
    auto touch = std::make_shared<Touch>();
    // Incremented before use, so the first id is 1.
    touch->id_ = ++s.lastId;
    touch->timestamp_ = at.value_or(currentMediaTime());
    touch->screen_ = screenPoint;
    Window* window = nullptr;
    touch->view_ = hitTestWindows(s.windows, screenPoint, &window);
    if (touch->view_) {
        touch->window_ = shared(window);
        touch->location_ = window->convertPointFromScreen(screenPoint);
    } else {
        touch->location_ = screenPoint;
    }
    touch->previous_ = touch->location_;
    // Time and distance are measured from where and when the last ended touch was lifted, not
    // where it began. Within both limits a touch following one with count 1 gets 2; otherwise
    // counting restarts at 1.
    const bool again = touch->timestamp_ - s.lastTapTime <= TapGestureRecognizer::kMaximumTapInterval &&
                       distance(screenPoint, s.lastTapPoint) <= TapGestureRecognizer::kMaximumTapDistance;
    touch->tapCount_ = again ? s.lastTapCount + 1 : 1;

    for (auto view = touch->view_; view; view = view->superview()) {
        for (const auto& r : view->gestureRecognizers()) {
            // A recognizer that has finished but waits for other fingers to lift before its reset
            // is passed over here.
            if (!r->isEnabled() || !tracking(r->state())) continue;
            const auto delegate = r->delegate();
            if (delegate && !delegate->gestureRecognizerShouldReceiveTouch(*r, *touch)) continue;
            touch->recognizers_.push_back(r);
            // A second finger can reach a recognizer that the first one already entered, so it is
            // added just once.
            if (!contains(s.arena, r.get())) s.arena.push_back(r);
        }
    }
    // Must precede `dispatch`, which builds its event from the active touches.
    s.active.push_back(touch);
    dispatch(touch, TouchPhase::Began);
    return touch->id_;
}

void Application::moveTouch(TouchId id, Point screenPoint, std::optional<double> at) {
    update(id, TouchPhase::Moved, &screenPoint, at);
}

void Application::endTouch(TouchId id, std::optional<double> at) { update(id, TouchPhase::Ended, nullptr, at); }

void Application::cancelTouch(TouchId id) { update(id, TouchPhase::Cancelled, nullptr); }

void Application::update(TouchId id, TouchPhase phase, const Point* screenPoint, std::optional<double> at) {
    CV_ASSERT_MAIN_THREAD();
    auto& s = *state_;
    const auto it = std::find_if(s.active.begin(), s.active.end(), [id](const auto& t) { return t->id_ == id; });
    if (it == s.active.end()) return;
    // Holds its own reference, because `dispatch` erases the list entry when the touch ends.
    const auto touch = *it;
    // A move to the same screen point is dropped entirely; even the timestamp stays as it was.
    if (screenPoint && *screenPoint == touch->screen_) return;
    // Ending and cancelling pass no point, so the previous and current locations become equal.
    touch->previous_ = touch->location_;
    if (screenPoint) {
        touch->screen_ = *screenPoint;
        touch->location_ = touch->window_ ? touch->window_->convertPointFromScreen(*screenPoint) : *screenPoint;
    }
    touch->phase_ = phase;
    touch->timestamp_ = at.value_or(currentMediaTime());
    dispatch(touch, phase);
}

void Application::dispatch(const std::shared_ptr<Touch>& touch, TouchPhase phase) {
    auto& s = *state_;
    const Touches changed{touch};
    // Created while an ending touch is still in `active`; the removal comes after delivery.
    const Event event(touch->timestamp_, s.active);
    // First the recognizers that receive the touch (a copy: they may change it).
    const auto recognizers = touch->recognizers_;
    // The state is checked anew at each step, since a recognizer earlier in the loop may have
    // begun and failed this one.
    for (const auto& r : recognizers)
        if (r->isEnabled() && tracking(r->state())) r->receive(changed, phase, event);
    // A recognizer may have taken the touch in the loop above, in which case the views hear no
    // more of it. Later phases reach the views only if Began did.
    if (!touch->viewCancelled_ && (phase == TouchPhase::Began || touch->viewBegan_)) {
        touch->viewBegan_ = true;
        deliverToViews(changed, phase, event);
    }
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
        // The touch has to be gone before `recognizerSettled` runs, as that returns early while
        // any touch is active.
        std::erase(s.active, touch);
        if (phase == TouchPhase::Ended) {
            // Cancelled touches leave the tap record alone, so they neither extend nor restart a
            // tap sequence.
            s.lastTapTime = touch->timestamp_;
            s.lastTapPoint = touch->screen_;
            s.lastTapCount = touch->tapCount_;
        }
        recognizerSettled();
    }
}

void Application::cancelAllTouches() {
    CV_ASSERT_MAIN_THREAD();
    auto& s = *state_;
    while (!s.active.empty()) cancelTouch(s.active.front()->id_);
    // With the touches gone, recognizers still waiting for another touch would stay in the arena;
    // failing them lets `recognizerSettled` reset them. The copy allows the arena to shrink
    // meanwhile.
    const auto arena = s.arena;
    for (const auto& r : arena)
        if (r->state() == GestureState::Possible) r->fail();
    recognizerSettled();
}

// --- Recognizers ---

bool Application::recognizerMayBegin(GestureRecognizer& recognizer) {
    auto& s = *state_;
    // Every refusal, from here to the check for active rivals, returns before anything is changed,
    // so a refused recognizer fails no rival and takes no touch.
    if (const auto delegate = recognizer.delegate(); delegate && !delegate->gestureRecognizerShouldBegin(recognizer))
        return false;
    if (View* view = recognizer.view(); view && !view->gestureRecognizerShouldBegin(recognizer)) return false;
    for (const auto& touch : recognizer.touches_) {
        const auto& view = touch->view();
        // The recognizer's own view was asked above; here the views actually hit, such as a
        // descendant of it, may also refuse.
        if (view && view.get() != recognizer.view() && !view->gestureRecognizerShouldBegin(recognizer)) return false;
    }

    // Consent from either delegate is enough. Each is asked with its own recognizer as the first
    // argument.
    const auto simultaneous = [&recognizer](GestureRecognizer& other) {
        const auto mine = recognizer.delegate();
        const auto theirs = other.delegate();
        return (mine && mine->gestureRecognizerShouldRecognizeSimultaneously(recognizer, other)) ||
               (theirs && theirs->gestureRecognizerShouldRecognizeSimultaneously(other, recognizer));
    };
    const auto arena = s.arena;
    // A separate pass before the one that fails rivals: merged into one, it could fail some and
    // then meet an active recognizer that blocks this one.
    for (const auto& other : arena) {
        const bool active = other->state() == GestureState::Began || other->state() == GestureState::Changed;
        if (other.get() != &recognizer && active && !simultaneous(*other)) return false;
    }
    for (const auto& other : arena)
        if (other.get() != &recognizer && other->state() == GestureState::Possible && !simultaneous(*other))
            other->fail();

    if (recognizer.cancelsTouchesInView()) {
        Touches taken;
        for (const auto& touch : recognizer.touches_) {
            if (touch->viewCancelled_) continue;
            // Set even if the views haven't seen the touch yet, so `dispatch` withholds Began too.
            // Only touches whose Began went out need a cancel.
            touch->viewCancelled_ = true;
            if (touch->viewBegan_) taken.push_back(touch);
        }
        if (!taken.empty()) deliverToViews(taken, TouchPhase::Cancelled, Event(currentMediaTime(), s.active));
    }
    return true;
}

void Application::recognizerSettled() {
    auto& s = *state_;
    // Waits for the last finger: with two down, lifting one resets nothing.
    if (!s.active.empty()) return;
    const auto arena = s.arena;
    for (const auto& r : arena) {
        // A recognizer that expects a further touch keeps its place in the arena and its progress
        // until the next touch or `cancelAllTouches`.
        if (r->state() == GestureState::Possible && !r->awaitsMoreTouches()) r->fail();
        if (isFinal(r->state())) {
            // Erases from the live arena while the loop walks the copy, which also keeps the
            // recognizer alive for the reset.
            std::erase(s.arena, r);
            r->resetToPossible();
        }
    }
}

}  // namespace platform::ui
