/*
 * Brings the main frame's own root file list to the front and reports its content. Each of the two
 * frames is recognised by casting the window's root controller, so a wrong frame or a missing
 * window ends in false or null and not in an error message. Once the list is found, the main run
 * loop is turned until its load has ended, and the result goes through one printing function,
 * which gives both frames the same wording. A load that outlasts the wait is announced, and the
 * list is then reported as it stands.
 */
#include "app/main_frame_browse.h"

#include <iostream>
#include <memory>

#include "files/screens/CloudRootViewController.h"
#include "files/screens/FileManagerViewController_iPad.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/table_view.h"
#include "platform/ui/window.h"
#include "shell/CloudMainController.h"
#include "shell/CloudVeltoViewController_iPad.h"
#include "shell/MainViewController_iPad.h"
#include "UI/CommonUI/popups/ToolView.h"
#include "shell/TabMainViewController.h"
#include "storage/Util.h"

namespace host {

namespace {
constexpr double kCloudTabSeconds = 15;   // the root list and its answer
}  // namespace

// An error alone does not mean failure: it counts as one only when there are no entries. Error 5
// with 0 entries prints "cannot list folder", error 5 with 12 entries prints the 12 and adds that
// they are from the cache, and no error with 0 entries is an ordinary empty folder.
void printBrowsed(std::int64_t folder, const std::string& title, std::size_t entries, bool more,
                  std::int64_t errorCode, const std::string& errorText) {
    if (errorCode != 0 && entries == 0) {
        std::cout << "cannot list folder " << folder << ": " << errorText << " (error " << errorCode << ")\n";
        return;
    }
    std::cout << "browsing folder " << folder;
    if (!title.empty()) std::cout << " \"" << title << "\"";
    std::cout << ": " << entries << " entries" << (more ? ", more to load" : "");
    if (errorCode != 0) std::cout << ", from the cache: " << errorText << " (error " << errorCode << ")";
    std::cout << "\n";
}

bool browseCloudTab() {
    const auto window = Util::mainWindow();
    const auto navigation =
        window ? std::dynamic_pointer_cast<platform::ui::NavigationController>(window->rootViewController()) : nullptr;
    // The emptiness check must stay ahead of front(), which is undefined on an empty list.
    if (!navigation || navigation->viewControllers().empty()) return false;
    const auto main = std::dynamic_pointer_cast<CloudMainController>(navigation->viewControllers().front());
    if (!main) return false;
    // Screens pushed over the main controller would cover the tabs, so they go first, without
    // animation, and the tab is selected after that.
    navigation->popToRootViewController(false);
    const auto tabs = main->tabScreen();
    tabs->clickDisk(nullptr);
    // Read only after clickDisk, because the current tab before it may be another one, and the
    // cast would then give null.
    const auto root = std::dynamic_pointer_cast<CloudRootViewController>(tabs->currentTab());
    const auto list = root ? std::dynamic_pointer_cast<FileListWorkerViewController>(root->curController()) : nullptr;
    if (!list) return false;
    // A list that appeared before the stored sign-in of a relaunch had ended has not asked for its
    // folder on appearing: it is asked here. Either way the answer is what is waited for.
    if (!list->isDataLoaded) list->reloadTableViewDataSource(true);
    if (!platform::RunLoop::main().runUntil([&] { return !list->reloading; }, kCloudTabSeconds))
        std::cout << "the list has not loaded after " << kCloudTabSeconds << " s\n";
    const auto table = list->dataTableView();
    // The table's footer view is taken as the sign that more entries can be loaded.
    printBrowsed(FileListWorkerViewController::kRootFolderId, list->title(), list->dataListSource.size(),
                 table && table->tableFooterView(), list->lastLoadErrorCode, list->lastLoadErrorText);
    return true;
}

std::shared_ptr<FileManagerViewController_iPad> showCloudSection() {
    const auto window = Util::mainWindow();
    const auto frame =
        window ? std::dynamic_pointer_cast<CloudVeltoViewController_iPad>(window->rootViewController()) : nullptr;
    if (!frame || !frame->rootViewController_ipad) return nullptr;
    // Anything presented over the frame would hide the section about to be selected.
    if (frame->presentedViewController()) frame->dismissViewController(false);
    const auto master = frame->rootViewController_ipad;
    master->click_clound();
    master->toolView->changTabBtn(master->cloudBtn);
    // Taken after the section has been selected, since the top controller before that may belong
    // to another section.
    const auto list = std::dynamic_pointer_cast<FileManagerViewController_iPad>(
        master->nav ? master->nav->topViewController() : nullptr);
    if (!list) return nullptr;
    // The list asks for its folder once it has appeared; then its answer.
    auto& loop = platform::RunLoop::main();
    // Two waits are needed. Right after the selection the list may not have asked yet, and "not
    // reloading and no task" would hold at once; so the first wait looks for a load that has
    // begun, or for entries already there, and the second for its end. Together they can take 30
    // seconds.
    loop.runUntil([&] { return list->reloading || list->curListTask || !list->fileLists.empty(); }, kCloudTabSeconds);
    if (!loop.runUntil([&] { return !list->reloading && !list->curListTask; }, kCloudTabSeconds))
        std::cout << "the list has not loaded after " << kCloudTabSeconds << " s\n";
    return list;
}

bool browseCloudSection() {
    const auto list = showCloudSection();
    if (!list) return false;
    printBrowsed(FileListWorkerViewController::kRootFolderId, list->title(), list->fileLists.size(),
                 list->myTableView->tableFooterView() != nullptr, list->lastListErrorCode, list->lastListErrorText);
    return true;
}

}  // namespace host
