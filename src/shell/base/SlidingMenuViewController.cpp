#include "SlidingMenuViewController.h"

using platform::ui::GestureState;

void SlidingMenuViewController::handlePan(platform::ui::PanGestureRecognizer& recognizer) {
    switch (recognizer.state()) {
    case GestureState::Began:
    case GestureState::Changed: {
        const double tx = recognizer.translationInView(recognizer.view()).x;
        if (tx > 0 && !isLeftDragging.value()) isLeftDragging.set(true);
        if (tx < 0 && !isRightDragging.value()) isRightDragging.set(true);
        break;
    }
    case GestureState::Ended:
    case GestureState::Cancelled:
        if (isLeftDragging.value()) isLeftDragging.set(false);
        if (isRightDragging.value()) isRightDragging.set(false);
        break;
    default:
        break;
    }
}
