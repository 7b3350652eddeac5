#include "touch.h"

#include "platform/ui/window.h"

namespace platform::ui {

CV_REGISTER_CLASS(Touch, "UITouch", "NSObject");
CV_REGISTER_CLASS(Event, "UIEvent", "NSObject");

Point Touch::convert(Point windowPoint, const View* view) const {
    if (!view) return windowPoint;
    if (window_) return window_->convertPointToView(windowPoint, view);
    // A touch that began outside every window has screen points.
    const auto window = view->window();
    return view->convertPointFromView(window ? window->convertPointFromScreen(windowPoint) : windowPoint, nullptr);
}

Point Touch::locationInView(const View* view) const { return convert(location_, view); }

Point Touch::previousLocationInView(const View* view) const { return convert(previous_, view); }

}  // namespace platform::ui
