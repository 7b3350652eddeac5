/*
 * Replaces each frame given to the label with one centred on the navigation bar, as long as
 * centring is on and the label has a superview.
 */
#include "shell/base/NavigationTitleLabel.h"

#include "platform/ui/navigation_bar.h"

CV_REGISTER_CLASS(NavigationTitleLabel, "NavigationTitleLabel", "UILabel");

using platform::Rect;

NavigationTitleLabel::NavigationTitleLabel() : NavigationTitleLabel(Rect()) {}

NavigationTitleLabel::NavigationTitleLabel(const Rect& frame) : Label(frame) {
    setBackgroundColor(platform::Color::clear());
}

void NavigationTitleLabel::setFrame(const Rect& frame) {
    const auto parent = superview();
    // A bar that is the direct superview replaces the stored one; inside another container the bar
    // set earlier stays in use.
    if (const auto bar = std::dynamic_pointer_cast<platform::ui::NavigationBar>(parent)) navBar_ = bar;
    if (!alignCenter_ || !parent) {
        Label::setFrame(frame);
        return;
    }
    if (const auto centred = platform::ui::NavigationBar::frameCenteredOnBar(frame, *parent, navBar_.lock().get()))
        Label::setFrame(*centred);
}
