#include "app/main_frame_browse.h"

#include <iostream>
#include <memory>

#include "files/screens/CloudRootViewController.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/table_view.h"
#include "platform/ui/window.h"
#include "shell/CloudMainController.h"
#include "shell/TabMainViewController.h"
#include "storage/Util.h"

namespace host {

namespace {
constexpr double kCloudTabSeconds = 15;   // the root list and its answer
}  // namespace

bool browseCloudTab() {
    const auto window = Util::mainWindow();
    const auto navigation =
        window ? std::dynamic_pointer_cast<platform::ui::NavigationController>(window->rootViewController()) : nullptr;
    if (!navigation || navigation->viewControllers().empty()) return false;
    const auto main = std::dynamic_pointer_cast<CloudMainController>(navigation->viewControllers().front());
    if (!main) return false;
    navigation->popToRootViewController(false);
    const auto tabs = main->tabScreen();
    tabs->clickDisk(nullptr);
    const auto root = std::dynamic_pointer_cast<CloudRootViewController>(tabs->currentTab());
    const auto list = root ? std::dynamic_pointer_cast<FileListWorkerViewController>(root->curController()) : nullptr;
    if (!list) return false;
    if (!list->isDataLoaded) list->reloadTableViewDataSource(true);
    platform::RunLoop::main().runUntil([&] { return list->isDataLoaded && !list->reloading; }, kCloudTabSeconds);
    std::cout << "browsing folder " << FileListWorkerViewController::kRootFolderId;
    if (!list->title().empty()) std::cout << " \"" << list->title() << "\"";
    const auto table = list->dataTableView();
    std::cout << ": " << list->dataListSource.size() << " entries"
              << (table && table->tableFooterView() ? ", more to load" : "") << "\n";
    return true;
}

}  // namespace host
