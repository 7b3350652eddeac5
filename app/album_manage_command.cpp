/*
 * Finds the screen on top, makes sure it is an album detail screen, toggles its menu and reports
 * the state it ends up in.
 */
#include "app/album_manage_command.h"

#include <iostream>
#include <memory>

#include "photos/albums/AlbumDetailViewController.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "storage/Util.h"

namespace host {

namespace {

// The screen on top: the last presented one, inside its navigation stack.
std::shared_ptr<platform::ui::ViewController> albumMenuTopScreen() {
    const auto window = Util::mainWindow();
    auto top = window ? std::dynamic_pointer_cast<platform::ui::ViewController>(window->rootViewController()) : nullptr;
    while (top && top->presentedViewController()) top = top->presentedViewController();
    // The presentation chain ends at a container when screens are stacked, so the stack's top
    // screen is the one wanted. With no window the result is null, which the caller's cast turns
    // into "no album screen".
    if (const auto stack = std::dynamic_pointer_cast<platform::ui::NavigationController>(top))
        return stack->topViewController();
    return top;
}

void toggleAlbumMenu(const std::string& argument) {
    if (!argument.empty()) {
        std::cout << "usage: albummenu\n";
        return;
    }
    const auto album = std::dynamic_pointer_cast<AlbumDetailViewController>(albumMenuTopScreen());
    if (!album) {
        std::cout << "no album screen is shown\n";
        return;
    }
    album->showRightMaskView();
    // The condition never holds, so the main loop runs for the full half second before the state
    // is read.
    platform::RunLoop::main().runUntil([] { return false; }, 0.5);
    // The menu may not have been created yet; it counts as open only while its view has a
    // superview.
    const bool shown = album->rightMaskView && album->rightMaskView->view()->superview();
    std::cout << "album menu " << (shown ? "open" : "closed") << "\n";
}

}  // namespace

Command albumMenuCommand() {
    return {"albummenu", toggleAlbumMenu};
}

}  // namespace host
