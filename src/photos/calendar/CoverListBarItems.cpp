/*
 * Builds a bar item in two steps: one function makes an image button that runs a callback, the
 * other lays out a finished button inside a new container view and wraps that container as the
 * item.
 */
#include "photos/calendar/CoverListBarItems.h"

#include <utility>

#include "platform/graphics/image.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"

std::shared_ptr<platform::ui::Button> coverListTopToolButton(const std::string& imageName,
                                                            const std::string& clickBgImageName,
                                                            std::function<void()> action) {
    auto button = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom);
    button->setImage(platform::Image::named(imageName));
    button->setImage(platform::Image::named(clickBgImageName), platform::ui::ControlState::Highlighted);
    button->setAdjustsImageWhenHighlighted(false);
    button->setAdjustsImageWhenDisabled(false);
    button->sizeToFit();
    button->setAutoresizingMask(platform::ui::View::FlexibleWidth | platform::ui::View::FlexibleHeight);
    button->setAccessibilityLabel(imageName);
    button->addAction(imageName, platform::ui::ControlEvents::TouchUpInside,
                      [action = std::move(action)](platform::ui::Control&, const platform::ui::Event*) {
                          // An empty callback is allowed; the tap then does nothing, where calling
                          // an empty std::function would throw.
                          if (action) action();
                      });
    return button;
}

std::shared_ptr<platform::ui::BarButtonItem> coverListBarItem(const std::shared_ptr<platform::ui::Button>& button) {
    auto container = std::make_shared<platform::ui::View>(platform::Rect(0, 0, 40, 40));
    // Replaces the size that sizeToFit gave the button. Centring a height of 15 on y = 20 puts its
    // top edge at 12.5, so the frame's origin here does not last.
    button->setFrame(platform::Rect(0, 0, 40, 15));
    button->setCenter({20, 20});
    container->addSubview(button);
    return std::make_shared<platform::ui::BarButtonItem>(container);
}
