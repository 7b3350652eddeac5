#include "shell/base/NavigationTitleLabel.h"

#include "platform/ui/navigation_bar.h"

CV_REGISTER_CLASS(NavigationTitleLabel, "NavigationTitleLabel", "UILabel");

using platform::Point;
using platform::Rect;

NavigationTitleLabel::NavigationTitleLabel() : NavigationTitleLabel(Rect()) {}

NavigationTitleLabel::NavigationTitleLabel(const Rect& frame) : Label(frame) {
    setBackgroundColor(platform::Color::clear());
}

void NavigationTitleLabel::setFrame(const Rect& frame) {
    const auto parent = superview();
    if (const auto bar = std::dynamic_pointer_cast<platform::ui::NavigationBar>(parent)) navBar_ = bar;
    if (!alignCenter_ || !parent) {
        Label::setFrame(frame);
        return;
    }
    const double width = parent->frame().size.width;
    Point barCenter;
    if (const auto bar = navBar_.lock())
        barCenter = bar.get() == parent.get() ? bar->center() : bar->convertPointToView(bar->center(), parent.get());
    const double c = barCenter.x;
    if (!(c > 0 && c < width)) return;
    const double x = c - frame.size.width / 2;
    Label::setFrame(Rect(x < c ? x : frame.origin.x, frame.origin.y, frame.size.width, frame.size.height));
}
