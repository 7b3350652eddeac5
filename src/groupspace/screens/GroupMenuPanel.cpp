/*
 * Builds the views of a right-hand menu and its entry buttons at fixed start sizes, leaving later
 * resizing to the autoresizing masks.
 */
#include "groupspace/screens/GroupMenuPanel.h"

#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/view.h"

using platform::Color;
using platform::Rect;
using platform::ui::View;

GroupMenuPanel GroupMenuPanel::make() {
    GroupMenuPanel made;
    made.root = std::make_shared<View>(Rect(0, 0, 320, 568));
    made.mask = std::make_shared<View>(made.root->bounds());
    made.mask->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    made.mask->setBackgroundColor(Color::black());
    made.mask->setAlpha(0.3);
    // Starts at x = 320 - 160 = 160. The flexible left margin takes up any change in the root's
    // width, so the panel keeps its 160 points and stays at the right edge.
    made.panel = std::make_shared<View>(Rect(320 - kWidth, 0, kWidth, 568));
    made.panel->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleHeight);
    made.panel->setBackgroundColor(Color::rgb(40, 44, 52));
    return made;
}

std::shared_ptr<platform::ui::Button> GroupMenuPanel::entry(double y, const char* title, const char* image,
                                                            const std::shared_ptr<platform::Object>& target,
                                                            std::function<void()> action) {
    // The caller stacks entries by stepping y by kEntryHeight: 0, 50, 100.
    auto button = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom, Rect(0, y, kWidth, kEntryHeight));
    button->setTitle(title);
    if (image) button->setImage(platform::Image::named(image));
    button->setTitleColor(Color::white());
    // The action is called unchecked on a tap, so it must not be an empty function.
    button->addTarget(target, "click:", platform::ui::ControlEvents::TouchUpInside,
                      [action = std::move(action)](auto&, auto*) { action(); });
    return button;
}
