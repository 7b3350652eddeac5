// The least form of the tablet full-screen host, until the main frames land: it moves a controller
// out of its navigation into a full-screen navigation presented over the main window, titled, and
// brings it back. Main thread only.
#pragma once

#include <memory>
#include <string>

namespace platform::ui {
class NavigationController;
class ViewController;
}  // namespace platform::ui

class FullScreenViewController {
public:
    // Moves `controller` (the top of its navigation) into the full-screen navigation titled `title`.
    void fullViewController(const std::shared_ptr<platform::ui::ViewController>& controller, const std::string& title);
    // Returns the controller to the navigation it came from.
    void normalActionSelector();

    const std::shared_ptr<platform::ui::NavigationController>& fullNavigation() const { return fullNav_; }

private:
    std::weak_ptr<platform::ui::NavigationController> from_;
    std::shared_ptr<platform::ui::NavigationController> fullNav_;
    std::shared_ptr<platform::ui::ViewController> controller_;
};
