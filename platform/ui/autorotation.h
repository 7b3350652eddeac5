// The older per-orientation question a window's root hears before the device turns the interface.
// Main thread only.
#pragma once

#include "platform/ui/screen.h"

namespace platform::ui {

class ViewController;

// Implemented by a root controller that answers the question itself.
class AutorotationQuestion {
public:
    virtual ~AutorotationQuestion() = default;
    virtual bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) = 0;
};

// The answer of `controller`: its own when it implements AutorotationQuestion, else whether it
// turns at all (shouldAutorotate) and supports the orientation.
bool shouldAutorotateToInterfaceOrientation(ViewController& controller, InterfaceOrientation orientation);

// The device turned: the root controller of the lowest shown window that has one is asked, and the
// interface turns when it agrees, or when no window has a root. Whether the interface now has that
// orientation.
bool deviceDidTurn(InterfaceOrientation orientation);

}  // namespace platform::ui
