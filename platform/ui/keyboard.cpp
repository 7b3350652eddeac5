/*
 * Models the on-screen keyboard as one shared state whose changes are announced by notifications,
 * and capitalizes typed text by the field's setting. A change of visibility takes effect at once
 * and posts the will-notifications; the did-notifications wait for a timer set to the slide's
 * duration. If the keyboard is reversed before then, the waiting ones are posted first, so the
 * earlier slide is completed before the next is announced. The frame is derived from the main
 * screen at each call, so it follows the current bounds and orientation.
 */
#include "keyboard.h"

#include <functional>
#include <memory>
#include <utility>

#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/screen.h"

namespace platform::ui {

namespace {

struct State {
    bool visible = false;
    TextInputTraits traits;
    // The did-notifications of the slide under way, and the timer that posts them at its end.
    std::function<void()> pendingDid;
    std::shared_ptr<Timer> pendingTimer;
};

State& state() {
    // Allocated once and never destroyed, so it stays usable while other static objects are torn
    // down at exit.
    static auto* s = new State;
    return *s;
}

// Heights of the platform's keyboards, by device and orientation.
double keyboardHeight(const Screen& screen) {
    const bool landscape = isLandscape(screen.orientation());
    if (screen.deviceClass() == "tablet") return landscape ? 352 : 264;
    if (landscape) return 162;
    return screen.deviceClass() == "phone-5.5" ? 226 : 216;
}

Rect frameWhen(bool shown) {
    const Screen& screen = Screen::main();
    const Rect bounds = screen.bounds();
    const double height = keyboardHeight(screen);
    // Hidden means just below the screen at full height, so only y differs: on a 320 by 568
    // portrait phone with a height of 216, y is 352 when shown and 568 when hidden.
    return {0, shown ? bounds.height() - height : bounds.height(), bounds.width(), height};
}

void postPendingDid() {
    auto& s = state();
    if (s.pendingTimer) {
        s.pendingTimer->invalidate();
        s.pendingTimer.reset();
    }
    // The callback is taken out of the state before it runs, so a nested call cannot post it
    // twice.
    if (auto did = std::exchange(s.pendingDid, nullptr)) did();
}

}  // namespace

bool Keyboard::isVisible() { return state().visible; }

Rect Keyboard::frame() { return frameWhen(state().visible); }

// The last traits stay stored after hiding, but callers then get the defaults.
TextInputTraits Keyboard::traits() { return state().visible ? state().traits : TextInputTraits{}; }

std::string applyAutocapitalization(std::string_view before, std::string_view typed, TextAutocapitalizationType type) {
    std::string out(typed);
    if (type == TextAutocapitalizationType::None) return out;
    // The two characters before the one looked at, across what was there and what is typed.
    char previous = before.empty() ? '\0' : before.back();
    // A zero character stands for a missing one and matches none of the tests below.
    char beforePrevious = before.size() < 2 ? '\0' : before[before.size() - 2];
    bool atStart = before.empty();
    for (char& c : out) {
        const bool space = previous == ' ' || previous == '\t' || previous == '\n';
        bool capital = false;
        switch (type) {
        case TextAutocapitalizationType::AllCharacters: capital = true; break;
        case TextAutocapitalizationType::Words: capital = atStart || space; break;
        case TextAutocapitalizationType::Sentences:
            // After "Hi. " the typed "you" becomes "You", as a space follows a full stop. A second
            // space breaks the pattern, since the character before the last is then a space too.
            capital = atStart || previous == '\n' ||
                      (previous == ' ' && (beforePrevious == '.' || beforePrevious == '!' || beforePrevious == '?'));
            break;
        case TextAutocapitalizationType::None: break;
        }
        // Only a to z are changed; other bytes, including those of multi-byte UTF-8 characters,
        // pass through unaltered.
        if (capital && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        beforePrevious = previous;
        previous = c;
        atStart = false;
    }
    return out;
}

void detail::setKeyboardWanted(bool wanted, const TextInputTraits& traits) {
    auto& s = state();
    // Traits are taken even when the keyboard is already up, so moving to another field updates
    // them without any notification.
    if (wanted) s.traits = traits;
    if (wanted == s.visible) return;
    postPendingDid();
    // Set before anything is posted below, so observers who ask for the frame in a
    // will-notification get the end position.
    s.visible = wanted;
    const Dictionary info{{kKeyboardFrameBeginUserInfoKey, toString(frameWhen(!wanted))},
                          {kKeyboardFrameEndUserInfoKey, toString(frameWhen(wanted))},
                          {kKeyboardAnimationDurationUserInfoKey, Keyboard::kAnimationDuration},
                          {kKeyboardAnimationCurveUserInfoKey, Keyboard::kAnimationCurve}};
    // Captures copies, because it runs after this function has returned.
    s.pendingDid = [info, wanted] {
        auto& center = NotificationCenter::defaultCenter();
        center.post(kKeyboardDidChangeFrameNotification, nullptr, info);
        center.post(wanted ? kKeyboardDidShowNotification : kKeyboardDidHideNotification, nullptr, info);
    };
    s.pendingTimer = RunLoop::main().addTimer({.firstDelay = Keyboard::kAnimationDuration, .mode = RunLoop::Mode::Common},
                                              [](Timer&) {
                                                  // Cleared before the callback runs: an observer may
                                                  // start a new slide from it, and clearing afterwards
                                                  // would drop that slide's timer.
                                                  state().pendingTimer.reset();
                                                  if (auto did = std::exchange(state().pendingDid, nullptr)) did();
                                              });
    auto& center = NotificationCenter::defaultCenter();
    center.post(kKeyboardWillChangeFrameNotification, nullptr, info);
    center.post(wanted ? kKeyboardWillShowNotification : kKeyboardWillHideNotification, nullptr, info);
}

}  // namespace platform::ui
