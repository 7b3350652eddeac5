#include "app/browse_command.h"

#include <charconv>
#include <iostream>
#include <memory>
#include <string>

#include "CloudAPI/Classes/APIUtil.h"
#include "files/browser/FileBrowserController.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "storage/Util.h"

namespace host {

namespace {

constexpr double kBrowseSeconds = 15;   // the folder's first list and its answer

void browse(const std::string& argument) {
    std::int64_t folder = FileBrowserController::kRootFolderId;
    if (!argument.empty()) {
        const auto [end, error] = std::from_chars(argument.data(), argument.data() + argument.size(), folder);
        if (error != std::errc() || end != argument.data() + argument.size()) {
            std::cout << "usage: browse [FOLDER-ID]\n";
            return;
        }
    }
    const auto window = Util::mainWindow();
    if (!window || !window->rootViewController()) {
        std::cout << "no main screen to browse over\n";
        return;
    }
    if (!APIUtil::getUserInfo()) {
        std::cout << "nobody is signed in: log in first\n";
        return;
    }
    auto screen = FileBrowserController::initLoadFolderId(folder, 0);
    const auto root = std::dynamic_pointer_cast<platform::ui::ViewController>(window->rootViewController());
    if (const auto navigation = std::dynamic_pointer_cast<platform::ui::NavigationController>(root))
        navigation->pushViewController(screen, false);
    else
        root->presentViewController(std::make_shared<platform::ui::NavigationController>(screen), false);
    platform::RunLoop::main().runUntil([&] { return !screen->reloading; }, kBrowseSeconds);
    std::cout << "browsing folder " << folder;
    if (!screen->title().empty()) std::cout << " \"" << screen->title() << "\"";
    std::cout << ": " << screen->fileLists.size() << " entries"
              << (screen->myTableView->tableFooterView() ? ", more to load" : "") << "\n";
}

}  // namespace

Command browseCommand() {
    return {"browse", "  browse [FOLDER-ID]      opens the file browser of a cloud folder (default -11, the root)", browse};
}

}  // namespace host
