#include "viewers/FullScreenViewController.h"

#include <vector>

#include "platform/ui/navigation_controller.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"
#include "storage/Util.h"

void FullScreenViewController::fullViewController(const std::shared_ptr<platform::ui::ViewController>& controller,
                                                  const std::string& title) {
    const auto from = controller ? controller->navigationController() : nullptr;
    const auto window = Util::mainWindow();
    const auto root = window ? std::dynamic_pointer_cast<platform::ui::ViewController>(window->rootViewController()) : nullptr;
    if (!from || !root || fullNav_) return;
    auto stack = from->viewControllers();
    std::erase(stack, controller);
    from->setViewControllers(std::move(stack));
    from_ = from;
    controller_ = controller;
    fullNav_ = std::make_shared<platform::ui::NavigationController>(controller);
    fullNav_->setTitle(title);
    root->presentViewController(fullNav_, true);
}

void FullScreenViewController::normalActionSelector() {
    if (!fullNav_) return;
    const auto full = std::move(fullNav_);
    const auto controller = std::move(controller_);
    full->dismissViewController(false);
    full->setViewControllers({});
    if (const auto from = from_.lock()) {
        auto stack = from->viewControllers();
        stack.push_back(controller);
        from->setViewControllers(std::move(stack));
    }
    from_.reset();
}
