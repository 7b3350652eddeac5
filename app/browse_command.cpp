#include "app/browse_command.h"
#include "app/screen_commands.h"

#include "app/main_frame_browse.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <iostream>
#include <iterator>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "CloudAPI/Classes/CAListTasks.h"
#include "files/browser/FileBrowserController.h"
#include "files/browser/FileListWorkerViewController.h"
#include "files/screens/FileManagerViewController_iPad.h"
#include "files/screens/StarFileListWorkerViewController.h"
#include "files/screens/TransparentFileManagerController.h"
#include "platform/device/device.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "storage/Util.h"

namespace host {

namespace {

constexpr double kBrowseSeconds = 15;   // the folder's first list and its answer

// Shows the screen over the main screen: pushed on its navigation controller, else presented in a
// navigation controller of its own. Runs the main loop until it is on screen and its first list
// has come.
void browseShow(const std::shared_ptr<platform::ui::ViewController>& screen, const std::function<bool()>& loading) {
    const auto root = std::dynamic_pointer_cast<platform::ui::ViewController>(Util::mainWindow()->rootViewController());
    // A screen an earlier command presented over the main screen in a navigation controller of its
    // own (browse, imagelist, setdate) gives way to this one: it would cover it.
    for (const auto& presenter : {root, Util::rootViewController()})
        if (presenter &&
            std::dynamic_pointer_cast<platform::ui::NavigationController>(presenter->presentedViewController()))
            presenter->dismissViewController(false);
    std::shared_ptr<platform::ui::NavigationController> presented;
    if (const auto navigation = std::dynamic_pointer_cast<platform::ui::NavigationController>(root)) {
        navigation->pushViewController(screen, false);
    } else {
        presented = std::make_shared<platform::ui::NavigationController>(screen);
        root->presentViewController(presented, false);
    }
    if (!platform::RunLoop::main().runUntil(
            [&] { return screen->view()->window() && !(presented && presented->isBeingPresented()) && !loading(); },
            kBrowseSeconds))
        std::cout << "the list has not loaded after " << kBrowseSeconds << " s\n";
}

// The folder's name as the service gives it (what the row the user taps to open it carries);
// empty when the service has no such folder, whose listing then says why.
std::string folderName(std::int64_t folder) {
    struct Answer {
        std::mutex mutex;
        bool done = false;
        std::string name;
    };
    const auto answer = std::make_shared<Answer>();
    CAReqFolderInfo request;
    request.folderId = folder;
    const auto task = CAGetFolderInfoBlock().getFolderInfoApi(
        request, [answer](std::shared_ptr<CARespFile> record, const CloudAPIError& error) {
            const std::lock_guard lock(answer->mutex);
            if (record && error.code == 0) answer->name = record->fileName;
            answer->done = true;
        });
    platform::RunLoop::main().runUntil(
        [&] {
            const std::lock_guard lock(answer->mutex);
            return answer->done;
        },
        kBrowseSeconds);
    const std::lock_guard lock(answer->mutex);
    return answer->name;
}

void browseStarred() {
    auto screen = StarFileListWorkerViewController::initLoadFolder(nullptr, 0);
    browseShow(screen, [&] { return !screen->isDataLoaded || screen->reloading; });
    std::cout << "starred files: " << screen->dataListSource.size() << " entries\n";
}

// Phones: the folder in the list-framework file list screen.
void browseList(std::int64_t folder) {
    std::shared_ptr<CARespFile> record;
    if (folder != FileListWorkerViewController::kRootFolderId) {
        record = std::make_shared<CARespFile>();
        record->fileId = folder;
        record->fileName = folderName(folder);
    }
    auto screen = FileListWorkerViewController::initLoadFolder(record, 0);
    browseShow(screen, [&] { return !screen->isDataLoaded || screen->reloading; });
    const auto table = screen->dataTableView();
    printBrowsed(folder, screen->title(), screen->dataListSource.size(), table && table->tableFooterView(),
                 screen->lastLoadErrorCode, screen->lastLoadErrorText);
}

void browse(const std::string& command) {
    std::int64_t folder = FileBrowserController::kRootFolderId;
    std::string argument = command;
    std::istringstream words(command);
    const bool dismiss = std::find(std::istream_iterator<std::string>(words), std::istream_iterator<std::string>(),
                                   "--dismiss") != std::istream_iterator<std::string>();
    if (inTheWay(argument) || menuInTheWay(dismiss)) return;   // inTheWay takes --dismiss out
    bool table = false;
    bool manager = false;
    bool embedded = false;
    if (argument == "--table" || argument.starts_with("--table ")) {
        table = true;
        argument = argument.size() > 8 ? argument.substr(8) : std::string();
    } else if (argument == "--manager" || argument.starts_with("--manager ")) {
        table = manager = true;
        argument = argument.size() > 10 ? argument.substr(10) : std::string();
    } else if (argument == "--embedded" || argument.starts_with("--embedded ")) {
        table = embedded = true;
        argument = argument.size() > 11 ? argument.substr(11) : std::string();
    }
    const bool starred = !table && argument == "starred";
    if (!argument.empty() && !starred) {
        const auto [end, error] = std::from_chars(argument.data(), argument.data() + argument.size(), folder);
        if (error != std::errc() || end != argument.data() + argument.size()) {
            std::cout << "usage: browse [--table|--manager|--embedded] [FOLDER-ID] [--dismiss] | browse starred\n";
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
    if (starred) {
        browseStarred();
        return;
    }
    // Tablets show their file manager, phones the file list screen (or the table browser).
    if (!table && !platform::Device::isTablet()) {
        if (folder == FileListWorkerViewController::kRootFolderId && browseCloudTab()) return;
        browseList(folder);
        return;
    }
    if (!table && folder == FileBrowserController::kRootFolderId && browseCloudSection()) return;
    const std::string name = folder == FileBrowserController::kRootFolderId ? std::string() : folderName(folder);
    // A tablet's folder opens in the personal-space section as a tap on its row opens it: titled
    // with its name and with the section's way back.
    if (!embedded && platform::Device::isTablet() && folder != FileBrowserController::kRootFolderId) {
        if (const auto section = showCloudSection(); section && section->navigationController()) {
            auto screen = FileManagerViewController_iPad::initLoadFolderId(folder, 0);
            screen->parentFolderId = FileBrowserController::kRootFolderId;
            if (!name.empty()) screen->setTitle(name);
            section->navigationController()->pushViewController(screen, false);
            // The list asks for its folder once it has appeared; then its answer.
            auto& loop = platform::RunLoop::main();
            loop.runUntil(
                [&] {
                    return screen->reloading || screen->curListTask || !screen->fileLists.empty() ||
                           screen->lastListErrorCode != 0;
                },
                kBrowseSeconds);
            if (!loop.runUntil([&] { return !screen->reloading && !screen->curListTask; }, kBrowseSeconds))
                std::cout << "the list has not loaded after " << kBrowseSeconds << " s\n";
            printBrowsed(folder, screen->title(), screen->fileLists.size(), screen->myTableView->tableFooterView() != nullptr,
                         screen->lastListErrorCode, screen->lastListErrorText);
            return;
        }
    }
    std::shared_ptr<FileBrowserController> screen;
    if (embedded)
        screen = TransparentFileManagerController::initLoadFolderId(folder, 0);
    else if (platform::Device::isTablet())
        screen = FileManagerViewController_iPad::initLoadFolderId(folder, 0);
    else if (manager)
        screen = FileManagerController::initLoadFolderId(folder, 0);
    else
        screen = FileBrowserController::initLoadFolderId(folder, 0);
    if (!name.empty()) screen->setTitle(name);
    browseShow(screen, [&] { return screen->reloading || screen->curListTask; });
    printBrowsed(folder, screen->title(), screen->fileLists.size(), screen->myTableView->tableFooterView() != nullptr,
                 screen->lastListErrorCode, screen->lastListErrorText);
}

}  // namespace

Command browseCommand() {
    return {"browse", browse};
}

}  // namespace host
