// The windows of a screen test: a key main window whose root is a navigation controller over a plain
// first screen, and a mask window above it (the menus' overlay), both handed to the app's window hooks.
#pragma once

#include <memory>

#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"
#include "storage/Util.h"
#include "storage/UtilUI.h"

namespace testsupport {

// Makes window a white key window over the main screen; the plain first screen lets every screen a
// test pushes be popped again. Returns the window's navigation controller.
inline std::shared_ptr<platform::ui::NavigationController> showMainWindow(std::shared_ptr<platform::ui::Window>& window) {
    window = std::make_shared<platform::ui::Window>(platform::ui::Screen::main().bounds());
    window->setBackgroundColor(platform::Color::white());
    auto navigation =
        std::make_shared<platform::ui::NavigationController>(std::make_shared<platform::ui::ViewController>());
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    return navigation;
}

// A shown mask window at alert level that lets touches through; window and it become the app's main
// and mask windows (held weakly).
inline std::shared_ptr<platform::ui::Window> hookMaskWindow(const std::shared_ptr<platform::ui::Window>& window) {
    auto maskWindow = std::make_shared<platform::ui::Window>(platform::ui::Screen::main().bounds());
    maskWindow->setUserInteractionEnabled(false);
    maskWindow->setWindowLevel(platform::ui::Window::kLevelAlert);
    maskWindow->setHidden(false);
    UtilUIHooks hooks;
    hooks.mainWindow = [w = std::weak_ptr<platform::ui::Window>(window)] { return w.lock(); };
    hooks.mainMaskWindow = [w = std::weak_ptr<platform::ui::Window>(maskWindow)] { return w.lock(); };
    Util::setUIHooks(hooks);
    return maskWindow;
}

}  // namespace testsupport
