// Leaves no styled alert, handler or dimming window behind a test.
#pragma once

#include <functional>

#include "UI/CommonUI/alerts/StyledAlertView.h"

namespace commonuitest {

// `advance` lets time pass on the test clock.
inline void clearStyledAlerts(const std::function<void(double)>& advance) {
    for (const auto& alert : StyledAlertView::sharedQueue())
        alert->willShowHandler = alert->didShowHandler = alert->willDismissHandler = alert->didDismissHandler = {};
    while (!StyledAlertView::sharedQueue().empty()) {
        StyledAlertView::sharedQueue().back()->dismissAnimated(false, true);
        advance(1);
    }
    StyledAlertView::setAnimating(false);
    StyledAlertView::hideBackgroundAnimated(false);
    advance(1);
}

}  // namespace commonuitest
