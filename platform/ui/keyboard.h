// The on-screen keyboard: it shows while a responder that takes text input is the first responder.
// Showing and hiding post the platform's notifications on the main thread: the will-change-frame
// and will-show (or will-hide) ones at once, the did-change-frame and did-show (or did-hide) ones
// when the slide ends on the clock (or at once, when another change starts first). Frames are
// screen rectangles in their "{{x, y}, {w, h}}" text.
#pragma once

#include "platform/graphics/geometry.h"
#include "platform/ui/text_input_traits.h"

namespace platform::ui {

inline constexpr const char* kKeyboardWillShowNotification = "UIKeyboardWillShowNotification";
inline constexpr const char* kKeyboardDidShowNotification = "UIKeyboardDidShowNotification";
inline constexpr const char* kKeyboardWillHideNotification = "UIKeyboardWillHideNotification";
inline constexpr const char* kKeyboardDidHideNotification = "UIKeyboardDidHideNotification";
inline constexpr const char* kKeyboardWillChangeFrameNotification = "UIKeyboardWillChangeFrameNotification";
inline constexpr const char* kKeyboardDidChangeFrameNotification = "UIKeyboardDidChangeFrameNotification";
inline constexpr const char* kKeyboardFrameBeginUserInfoKey = "UIKeyboardFrameBeginUserInfoKey";
inline constexpr const char* kKeyboardFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";
inline constexpr const char* kKeyboardAnimationDurationUserInfoKey = "UIKeyboardAnimationDurationUserInfoKey";
inline constexpr const char* kKeyboardAnimationCurveUserInfoKey = "UIKeyboardAnimationCurveUserInfoKey";

class Keyboard {
public:
    static constexpr double kAnimationDuration = 0.25;
    static constexpr int kAnimationCurve = 7;

    // Shown or showing.
    static bool isVisible();
    // Where the keyboard is: along the bottom of the screen when visible, just below it when not.
    static Rect frame();
    // The traits of the input the keyboard serves; the defaults while it is hidden.
    static TextInputTraits traits();
};

namespace detail {
// Shows or hides the keyboard (called when the first responder changes), serving an input of
// those traits while shown.
void setKeyboardWanted(bool wanted, const TextInputTraits& traits = {});
}

}  // namespace platform::ui
