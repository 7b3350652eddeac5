#include "app/set_date_command.h"

#include <charconv>
#include <cstdint>
#include <iostream>
#include <memory>
#include <string>

#include "CloudAPI/Classes/APIUtil.h"
#include "photos/timeline/PhotoSetDateListWorkerViewController.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/navigation_controller.h"
#include "storage/Util.h"

namespace host {

namespace {

constexpr double kSetDateGridSeconds = 15;

void openSetDateGrid(const std::string& argument) {
    if (!APIUtil::getUserInfo()) {
        std::cout << "nobody is signed in: log in first\n";
        return;
    }
    std::int64_t folder = PhotoSetDateListWorkerViewController::kAllImagesFolderId;
    std::int64_t systemFolder = PhotoSetDateListWorkerViewController::kImageSystemFolderId;
    if (!argument.empty()) {
        const auto [end, error] = std::from_chars(argument.data(), argument.data() + argument.size(), folder);
        if (error != std::errc() || end != argument.data() + argument.size()) {
            std::cout << "usage: setdate [FOLDER-ID]\n";
            return;
        }
        systemFolder = 0;
    }
    const auto root = Util::rootViewController();
    if (!root) {
        std::cout << "no main screen\n";
        return;
    }
    auto screen = PhotoSetDateListWorkerViewController::initLoadFolderId(folder, systemFolder);
    auto stack = std::make_shared<platform::ui::NavigationController>(screen);
    const std::weak_ptr<platform::ui::NavigationController> weak = stack;
    screen->navigationItem()->setLeftBarButtonItem(std::make_shared<platform::ui::BarButtonItem>(
        "关闭", platform::ui::BarButtonItemStyle::Plain, [weak](auto&&...) {
            if (const auto shown = weak.lock()) shown->dismissViewController(true);
        }));
    root->presentViewController(stack, false);
    platform::RunLoop::main().runUntil([&] { return screen->view()->window() && !screen->reloading; },
                                       kSetDateGridSeconds);
    std::cout << "shoot-time grid of folder " << folder << ": " << screen->dataListSource.size() << " photos\n";
}

}  // namespace

Command setDateCommand() {
    return {"setdate", "  setdate [FOLDER-ID]     the grid for giving photos a shoot time (none: every image)",
            openSetDateGrid};
}

}  // namespace host
