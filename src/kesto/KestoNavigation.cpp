/*
 * Builds bar button items from the kit configuration and puts them on a controller's navigation
 * item, replacing what that side held. The left and right setters share the same small helpers:
 * one makes the back arrow, one guards a callback that may be empty, and one puts gaps between
 * items. Going back runs through onBack(), which the plain arrow calls by itself; where the caller
 * passes a block for the arrow, that block is the action, and the screen stays unless it pops.
 */
#include "kesto/KestoNavigation.h"

#include "kesto/KestoUEDConfig.h"
#include "platform/graphics/font.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/view_controller.h"

using platform::Image;
using platform::ui::BarButtonItem;
using platform::ui::ViewController;

namespace {

// A tap calls the caller's callback when there is one.
KestoButton::Block wrapped(KestoButton::Block block) {
    return [block = std::move(block)](platform::ui::Button& button) {
        if (block) block(button);
    };
}

// The controller holds the navigation item and so this callback; a strong pointer here would make
// the controller keep itself alive. The weak one is locked at the tap, which holds the controller
// through the pop and does nothing once it is gone.
KestoButton::Block backTo(ViewController& controller) {
    return [weak = std::weak_ptr<platform::ui::Responder>(controller.weak_from_this())](platform::ui::Button&) {
        if (auto strong = std::static_pointer_cast<ViewController>(weak.lock())) KestoNavigation::onBack(*strong);
    };
}

std::shared_ptr<BarButtonItem> backImageItem(KestoButton::Block block) {
    return KestoBarItem::barItemWithImage(Image::named(KestoUEDConfig::instanceConfig().KestoNavigationBarBackImageName()),
                                          {}, std::move(block));
}

// A gap goes in before each item except the first: three items become five entries, one item stays
// alone, and an empty list stays empty.
KestoNavigation::Items spaced(const KestoNavigation::Items& items) {
    KestoNavigation::Items result;
    for (const auto& item : items) {
        if (!result.empty()) result.push_back(BarButtonItem::fixedSpace(10));
        result.push_back(item);
    }
    return result;
}

}  // namespace

void KestoNavigation::setKestoTitle(ViewController& controller, const std::string& title) {
    // Styling needs the bar, so a controller not yet in a navigation stack gets its title only;
    // call this again once it is in one to apply the font and colour.
    if (auto navigation = controller.navigationController()) {
        auto& config = KestoUEDConfig::instanceConfig();
        navigation->navigationBar()->setTitleTextAttributes(
            {platform::Font::named(config.KestofontName(), 20), config.KestoNavigationBarTitleColor()});
    }
    controller.navigationItem()->setTitle(title);
}

void KestoNavigation::setKestoBackBarItem(ViewController& controller) {
    controller.navigationItem()->setLeftBarButtonItem(backImageItem(backTo(controller)));
}

// The block takes the place of the pop; to go back as well, it can call onBack() with the
// controller.
void KestoNavigation::setKestoBackBarItemWithBlock(ViewController& controller, Block block) {
    controller.navigationItem()->setLeftBarButtonItem(backImageItem(wrapped(std::move(block))));
}

void KestoNavigation::setKestoBackBarUserDefaultImageAndDefaultTitle(ViewController& controller, Block block) {
    setKestoBackBarWithDefaultImageAndTitle(controller, "返回", std::move(block));
}

// Takes the back image by name and shows it with the title in one item, so a tap on either runs
// the same block.
void KestoNavigation::setKestoBackBarWithDefaultImageAndTitle(ViewController& controller, const std::string& title,
                                                              Block block) {
    auto& config = KestoUEDConfig::instanceConfig();
    controller.navigationItem()->setLeftBarButtonItem(
        KestoBarItem::barItemWithImageName(config.KestoNavigationBarBackImageName(), {}, title,
                                           config.KestoNavigationBarBackTextNormalColor(), std::nullopt,
                                           std::move(block)));
}

// Two separate actions: the arrow pops the stack, while the text runs the block and leaves the
// stack alone.
void KestoNavigation::setKestoBackBarItemAndOtherTextItem(ViewController& controller, const std::string& text,
                                                          Block block) {
    auto& config = KestoUEDConfig::instanceConfig();
    controller.navigationItem()->setLeftBarButtonItems(
        {backImageItem(backTo(controller)), BarButtonItem::fixedSpace(10),
         KestoBarItem::barItemWithTitle(text, config.KestoNavigationBarLeftTextNormalColor(),
                                        config.KestoNavigationBarLeftTextHighlightColor(), wrapped(std::move(block)))});
}

// Sets a single item, so calling this after a back arrow setter removes the arrow; use the
// combined setter above to have both.
void KestoNavigation::setKestoLeftItemWithText(ViewController& controller, const std::string& text, Block block) {
    auto& config = KestoUEDConfig::instanceConfig();
    controller.navigationItem()->setLeftBarButtonItem(
        KestoBarItem::barItemWithTitle(text, config.KestoNavigationBarLeftTextNormalColor(),
                                       config.KestoNavigationBarLeftTextHighlightColor(), wrapped(std::move(block))));
}

void KestoNavigation::setKestoLeftItemWithImage(ViewController& controller, Image image, Block block) {
    controller.navigationItem()->setLeftBarButtonItem(
        KestoBarItem::barItemWithImage(std::move(image), {}, wrapped(std::move(block))));
}

void KestoNavigation::setKestoLeftItemWithImageName(ViewController& controller, const std::string& name, Block block) {
    setKestoLeftItemWithImage(controller, Image::named(name), std::move(block));
}

// The list replaces the whole left side, back arrow included; add an arrow to the items if the
// screen still needs one.
void KestoNavigation::setKestoLeftItems(ViewController& controller, const Items& items) {
    controller.navigationItem()->setLeftBarButtonItems(spaced(items));
}

// Same steps as the left text item, but with the right side's own pair of colours, which the
// configuration keeps apart.
void KestoNavigation::setKestoRightItemWithText(ViewController& controller, const std::string& text, Block block) {
    auto& config = KestoUEDConfig::instanceConfig();
    controller.navigationItem()->setRightBarButtonItem(
        KestoBarItem::barItemWithTitle(text, config.KestoNavigationBarRightTextNormalColor(),
                                       config.KestoNavigationBarRightTextHighlightColor(), wrapped(std::move(block))));
}

void KestoNavigation::setKestoRightItemWithImage(ViewController& controller, Image image, Block block) {
    controller.navigationItem()->setRightBarButtonItem(
        KestoBarItem::barItemWithImage(std::move(image), {}, wrapped(std::move(block))));
}

void KestoNavigation::setKestoRightItemWithImageName(ViewController& controller, const std::string& name, Block block) {
    setKestoRightItemWithImage(controller, Image::named(name), std::move(block));
}

// Gaps are added here, so callers should pass the bare items; a space of their own would get a gap
// on both sides.
void KestoNavigation::setKestoRightItems(ViewController& controller, const Items& items) {
    controller.navigationItem()->setRightBarButtonItems(spaced(items));
}

// The pop names no screen: it takes the top one off the stack, even when `controller` lies further
// down. Without a navigation controller nothing happens.
void KestoNavigation::onBack(ViewController& controller) {
    if (auto navigation = controller.navigationController()) navigation->popViewController(true);
}
