// The sliding side-menu container as the shared controllers see it: four observable flags that
// tell whether a side menu shows or is being dragged, and the pan handler that drags the content.
// The full container with its menus and animations builds on this. Interface thread only.
#pragma once

#include "platform/foundation/observable.h"
#include "platform/ui/gesture.h"
#include "platform/ui/view_controller.h"

class SlidingMenuViewController : public platform::ui::ViewController {
public:
    // Observers hear every set, under the names "isLeftShow", "isLeftDragging", "isRightShow" and
    // "isRightDragging".
    platform::Observable<bool> isLeftShow{false};
    platform::Observable<bool> isLeftDragging{false};
    platform::Observable<bool> isRightShow{false};
    platform::Observable<bool> isRightDragging{false};

    // A drag of the content: while it moves, a rightward translation drags the left menu and a
    // leftward one the right menu; its end (or cancellation) ends both drags.
    virtual void handlePan(platform::ui::PanGestureRecognizer& recognizer);
};
