// The kit's navigation bar items for a view controller: title, back arrow, text and image items.
// Colours, font and the back image come from the kit configuration at the time of each call.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kesto/KestoViewExtensions.h"

namespace platform::ui {
class ViewController;
}

class KestoNavigation {
public:
    KestoNavigation() = delete;

    using Block = KestoButton::Block;
    using Items = std::vector<std::shared_ptr<platform::ui::BarButtonItem>>;

    // Styles the title of the navigation bar (shared by the whole stack), then sets the title.
    static void setKestoTitle(platform::ui::ViewController& controller, const std::string& title);
    // The back arrow; a tap pops the controller's navigation stack.
    static void setKestoBackBarItem(platform::ui::ViewController& controller);
    static void setKestoBackBarItemWithBlock(platform::ui::ViewController& controller, Block block);
    // The back arrow titled "返回".
    static void setKestoBackBarUserDefaultImageAndDefaultTitle(platform::ui::ViewController& controller, Block block);
    static void setKestoBackBarWithDefaultImageAndTitle(platform::ui::ViewController& controller,
                                                        const std::string& title, Block block);
    // The back arrow, a 10-point space and a text item.
    static void setKestoBackBarItemAndOtherTextItem(platform::ui::ViewController& controller, const std::string& text,
                                                    Block block);
    static void setKestoLeftItemWithText(platform::ui::ViewController& controller, const std::string& text, Block block);
    static void setKestoLeftItemWithImage(platform::ui::ViewController& controller, platform::Image image, Block block);
    static void setKestoLeftItemWithImageName(platform::ui::ViewController& controller, const std::string& name,
                                              Block block);
    // The items with a 10-point space between each two neighbours.
    static void setKestoLeftItems(platform::ui::ViewController& controller, const Items& items);
    static void setKestoRightItemWithText(platform::ui::ViewController& controller, const std::string& text, Block block);
    static void setKestoRightItemWithImage(platform::ui::ViewController& controller, platform::Image image, Block block);
    static void setKestoRightItemWithImageName(platform::ui::ViewController& controller, const std::string& name,
                                               Block block);
    static void setKestoRightItems(platform::ui::ViewController& controller, const Items& items);
    // Pops the navigation stack by one screen, animated.
    static void onBack(platform::ui::ViewController& controller);
};
