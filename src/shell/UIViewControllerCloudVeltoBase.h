// The common behaviour of every screen controller, hooked into the platform's life cycle
// ("UIViewController::viewDidLoad", "::viewWillAppear", "::viewWillDisappear"): tablets lose the
// swipe back; on phones the transfer and album container screens show their navigation bar
// without its bottom hairline while they are visible. Main thread only.
#pragma once

#include <memory>

namespace platform::ui {
class NavigationController;
class ViewController;
}  // namespace platform::ui

class UIViewControllerCloudVeltoBase {
public:
    UIViewControllerCloudVeltoBase() = delete;

    // Installs the hooks, once; before the first screen loads.
    static void load();

    // The navigation controller whose bar the hooks changed (held weakly).
    static std::shared_ptr<platform::ui::NavigationController> orgNavigationController(
        const platform::ui::ViewController& controller);
    static void setOrgNavigationController(const platform::ui::ViewController& controller,
                                           const std::shared_ptr<platform::ui::NavigationController>& navigation);
};
