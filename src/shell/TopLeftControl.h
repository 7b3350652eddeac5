// The one top-left user control of the phone's main screens, moved into the top bar of whichever
// screen shows. Main thread only.
#pragma once

#include <memory>

namespace platform::ui {
class View;
}

class TopLeftControl {
public:
    TopLeftControl() = delete;

    // The shared control's view, made on first use and taken out of wherever it was.
    static std::shared_ptr<platform::ui::View> getTopLeftControl();
    // Takes the shared control's view off the screen and forgets the control; the next
    // getTopLeftControl() makes a new one.
    static void clearTopLeftControl();
};
