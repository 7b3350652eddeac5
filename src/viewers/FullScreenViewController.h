// Lets a viewer of the tablet detail column go full screen and come back. Going full screen swaps
// the viewer with this controller: the viewer tops a new navigation presented over the root
// screen, this controller takes its place in the navigation it came from. Coming back swaps them
// again and ends the presentation. The viewer keeps its view throughout. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/autorotation.h"
#include "platform/ui/view_controller.h"

namespace platform::ui {
class BarButtonItem;
class NavigationController;
}  // namespace platform::ui

class FullScreenViewController : public platform::ui::ViewController, public platform::ui::AutorotationQuestion {
public:
    static constexpr const char* kExitTitle = "还原";
    // The pause before coming back after a tap on the exit item.
    static constexpr double kNormalActionDelay = 0.01;

    FullScreenViewController();

    // Moves `controller` (the top of its navigation) full screen; the title is not used. Ignored
    // for a controller outside a navigation, or while one is full screen.
    void fullViewController(const std::shared_ptr<platform::ui::ViewController>& controller, const std::string& title);
    // Swaps the top controllers of the two navigations; the views stay with their controllers.
    static void exchangeLastObjectFromNavigationController(platform::ui::NavigationController& first,
                                                           platform::ui::NavigationController& second);
    // Takes the view of `from` (off its superview) and gives it to `to`.
    static void moveViewFromController(platform::ui::ViewController& from, platform::ui::ViewController& to);
    // The plain item "还原" whose action is normalAction(true) of this controller.
    std::shared_ptr<platform::ui::BarButtonItem> createExitFullScreenRightItem();
    // From the exit item: comes back after kNormalActionDelay.
    void normalAction(bool fromSender);
    // Comes back: the viewer returns to the navigation it came from, the presentation ends and the
    // viewer hears viewWillAppear(false). Nothing while nothing is full screen.
    void normalAction();
    void normalActionSelector() { normalAction(); }
    void animationViewControllerOrgSuperViewWithOriginalFrame() {}
    // The app's rule for every screen.
    bool shouldAutorotateToInterfaceOrientation(platform::ui::InterfaceOrientation orientation) override;

    bool isFullScreen() const { return viewControllerToFull != nullptr; }
    // The presented navigation the viewer tops while full screen.
    std::shared_ptr<platform::ui::NavigationController> fullNavigation() const;

    std::shared_ptr<platform::ui::ViewController> viewControllerToFull;
    std::shared_ptr<platform::ui::NavigationController> orgNavigationController;

private:
    std::shared_ptr<FullScreenViewController> self() {
        return std::static_pointer_cast<FullScreenViewController>(shared_from_this());
    }
};
