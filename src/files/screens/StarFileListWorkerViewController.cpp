#include "files/screens/StarFileListWorkerViewController.h"

#include <utility>

#include "CloudAPI/Classes/CAStarTasks.h"
#include "account/UserManagerNotifications.h"
#include "files/FileSystemManager.h"
#include "files/StarFileManager.h"
#include "files/browser/CloudFileItem.h"
#include "files/browser/StarFileListWorker.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/table_view.h"
#include "storage/FileSystemHelperNotifications.h"

namespace {

constexpr std::int32_t kStarListIcons = 15;
constexpr std::int32_t kStarListRefreshIcons = 13;

std::optional<std::int64_t> starListErrorCode(const platform::Notification& note) {
    if (const auto error = note.userInfo.at(STARFILEERROR).asObject<FSMErrorObject>()) return error->error.code;
    return std::nullopt;
}

// Runs the work now on the main thread, else posts it there without waiting.
void onStarListMain(const std::weak_ptr<StarFileListWorkerViewController>& weak,
                    std::function<void(StarFileListWorkerViewController&)> work) {
    if (platform::RunLoop::isMainThread()) {
        if (const auto screen = weak.lock()) work(*screen);
        return;
    }
    platform::RunLoop::main().post([weak, work = std::move(work)] {
        if (const auto screen = weak.lock()) work(*screen);
    });
}

}  // namespace

StarFileListWorkerViewController::~StarFileListWorkerViewController() = default;

std::shared_ptr<StarFileListWorkerViewController> StarFileListWorkerViewController::initLoadFolder(
    std::shared_ptr<CARespFile> folder, std::int64_t systemFolderId) {
    return std::make_shared<StarFileListWorkerViewController>(std::move(folder), systemFolderId);
}

void StarFileListWorkerViewController::viewDidLoad() {
    callSuper(typeid(MainSearchListWorkerViewController), "viewDidLoad", [&] { MainSearchListWorkerViewController::viewDidLoad(); });
    setTitle("心标文件");
    reqPageSize = 30;
    reqPageNum = 1;
    currentPageNum = 1;
}

std::shared_ptr<CloudFileListWorker> StarFileListWorkerViewController::createCloudFileListWorker() {
    starListWorker = std::make_shared<StarFileListWorker>(std::dynamic_pointer_cast<CloudFileListWorkerDelegate>(shared_from_this()),
                                                          currentFolderId, currentSFolderId);
    return starListWorker;
}

void StarFileListWorkerViewController::updateSearchBar(const std::shared_ptr<platform::ui::SearchBar>& searchBar) {
    if (starListWorker) starListWorker->setSearchBar(searchBar);
}

void StarFileListWorkerViewController::reloadFolder(bool) {
    FileSystemManager::instance().getStarFileList(currentPageNum, reqPageSize, 0, kStarListIcons);
}

void StarFileListWorkerViewController::refreshTableViewDataSource() {
    currentPageNum = 1;
    FileSystemManager::instance().getStarFileList(1, reqPageSize, 0, kStarListRefreshIcons);
    reloading = true;
}

void StarFileListWorkerViewController::sortActionDelegate(std::int64_t sortType) {
    currentPageNum = 1;
    showWaitProgress("");
    FileSystemManager::instance().saveGlobalSortType(sortType);
    FileSystemManager::instance().getStarFileList(1, reqPageSize, 0, kStarListIcons);
}

void StarFileListWorkerViewController::viewWillDisappear(bool animated) {
    callSuper(typeid(MainSearchListWorkerViewController), "viewWillDisappear", [&](bool a) { MainSearchListWorkerViewController::viewWillDisappear(a); }, animated);
    reloading = false;
    if (dataListSource.empty()) {
        reqPageNum = 1;
        currentPageNum = 1;
        return;
    }
    const auto count = static_cast<std::int64_t>(dataListSource.size());
    currentPageNum = (count + reqPageSize - 1) / reqPageSize;
}

// --- Notifications: these five replace the folder list's own.

void StarFileListWorkerViewController::addNotification() {
    const std::weak_ptr<StarFileListWorkerViewController> weak =
        std::static_pointer_cast<StarFileListWorkerViewController>(shared_from_this());
    using Handler = void (StarFileListWorkerViewController::*)(const platform::Notification&);
    const std::pair<const char*, Handler> handlers[] = {
        {GETSTARFILELISTNOTIFICATION, &StarFileListWorkerViewController::getStarFileListResult},
        {CANCELSTARFILENOTIFICATION, &StarFileListWorkerViewController::cancelStarFileResult},
        {FSMDeleteFileDidFinishNotification, &StarFileListWorkerViewController::deleteFileDidFinishNotification},
        {UMUserLogoutDidFinishedNotification, &StarFileListWorkerViewController::logoutFinishedNotification},
        {UMUserLoginDidFinishedNotification, &StarFileListWorkerViewController::loginFinishedNotification},
    };
    for (const auto& [name, handler] : handlers)
        starObservers_.push_back(platform::NotificationCenter::defaultCenter().observe(
            name, nullptr, [weak, handler = handler](const platform::Notification& note) {
                if (const auto self = weak.lock()) ((*self).*handler)(note);
            }));
}

void StarFileListWorkerViewController::removeNotification() { starObservers_.clear(); }

void StarFileListWorkerViewController::getStarFileListResult(const platform::Notification& note) {
    hideWaitProgress();
    const auto reply = note.userInfo.at(STARFILEVALUE).asObject<CARespFile>();
    const std::int64_t count = reply ? static_cast<std::int64_t>(reply->fileList.size()) : 0;
    if (const auto code = starListErrorCode(note)) {
        if (*code == 3000 || *code == 3001 || *code == 3003) {
            showFailToast("网络异常");
        } else if (*code != 0) {
            showFailToast("加载失败");
        } else {
            dataListSource.clear();
            if (reply)
                for (const auto& file : reply->fileList) dataListSource.push_back(file);
            if (count >= reqPageSize) ++currentPageNum;
            reloadData();
        }
    }
    doneLoadingTableViewData(count);
}

void StarFileListWorkerViewController::cancelStarFileResult(const platform::Notification& note) {
    const auto code = starListErrorCode(note);
    const auto& value = note.userInfo.at(STARFILEVALUE);
    const bool failed = (code && *code != 0) || value.isNull();
    const std::int64_t fileId = value.toInt();
    onStarListMain(std::static_pointer_cast<StarFileListWorkerViewController>(shared_from_this()),
                   [failed, fileId](StarFileListWorkerViewController& screen) {
                       if (failed) {
                           screen.showFailToast("取消心标文件失败");
                           return;
                       }
                       const std::int64_t index = screen.indexByFileId(fileId);
                       if (index == kNotFound) return;
                       if (const auto file = std::dynamic_pointer_cast<CARespFile>(
                               screen.dataListSource[static_cast<std::size_t>(index)]))
                           file->starLabel = 0;
                       screen.showOKToast("取消心标文件成功");
                       screen.deleteFilesByFileId(fileId);
                   });
}

void StarFileListWorkerViewController::logoutFinishedNotification(const platform::Notification&) {
    onStarListMain(std::static_pointer_cast<StarFileListWorkerViewController>(shared_from_this()),
                   [](StarFileListWorkerViewController& screen) {
                       screen.dataListSource.clear();
                       screen.reloadData();
                       screen.isDataLoaded = false;
                   });
}

void StarFileListWorkerViewController::loginFinishedNotification(const platform::Notification& note) {
    const bool signedIn = note.object != nullptr;
    onStarListMain(std::static_pointer_cast<StarFileListWorkerViewController>(shared_from_this()),
                   [signedIn](StarFileListWorkerViewController& screen) {
                       if (signedIn && screen.dataListSource.empty() && !screen.reloading)
                           screen.refreshTableViewDataSource();
                   });
}

// --- Rows

void StarFileListWorkerViewController::didSelectCloudFileItemData(const std::shared_ptr<CloudFileItemWorkerData>& data,
                                                                  const platform::ui::IndexPath& indexPath) {
    if (tickRowInSelection(indexPath)) return;
    if (const auto table = dataTableView()) table->deselectRowAtIndexPath(indexPath, true);
    const auto file = data ? data->fileInf : nullptr;
    if (!file || file->isFile()) {
        MainSearchListWorkerViewController::didSelectCloudFileItemData(data, indexPath);
        return;
    }
    auto screen = FileListWorkerViewController::initLoadFolder(file, currentSFolderId);
    screen->setParentFolderId(currentFolderId);
    screen->setTitle(file->fileName);
    if (const auto navigation = navigationController()) navigation->pushViewController(screen, true);
}

// --- Right tool menu: only the sort entry, following the global order.

void StarFileListWorkerViewController::showRightMaskView() {
    if (!rightMaskView) {
        rightMaskView = RightMaskViewController::initRightMaskView();
        rightMaskView->setDelegate(std::static_pointer_cast<StarFileListWorkerViewController>(shared_from_this()));
    }
    const auto& menu = *rightMaskView;
    if (rightMaskView->isViewLoaded() && rightMaskView->view()->window()) {
        rightMaskView->dismissWithAnimate(true);
        return;
    }
    rightMaskView->view();   // loads the outlets
    for (const auto& part : {menu.upTooleView, menu.createFolderView, menu.selectTooleView, menu.lineSelectToole})
        if (part) part->setHidden(true);
    if (menu.sortView && menu.createFolderView) menu.sortView->setFrame(menu.createFolderView->frame());
    const std::int64_t sortType = FileSystemManager::instance().getFolderGlobalSortType();
    std::string text;
    std::string image;
    if (sortType == 1 || sortType == 4) {
        text = "按名称排序";
        image = "right_name";
    } else if (sortType == 2 || sortType == 5) {
        text = "按时间排序";
        image = "right_time";
    }
    if (menu.sortLable) menu.sortLable->setText(text);
    if (menu.sortBtn) {
        menu.sortBtn->setImage(image.empty() ? platform::Image() : platform::Image::named(image),
                               platform::ui::ControlState::Normal);
        menu.sortBtn->setImage(image.empty() ? platform::Image() : platform::Image::named(image + "_sel"),
                               platform::ui::ControlState::Highlighted);
    }
    rightMaskView->pushMaskWindowWithTransition(3);
}

void StarFileListWorkerViewController::rightMaskSelectType(std::int64_t type) {
    if (rightMaskView) rightMaskView->dismissWithAnimate(false);
    if (type != 3) return;
    const std::int64_t stored = FileSystemManager::instance().getFolderGlobalSortType();
    if (stored == 1 || stored == 4)
        sortActionDelegate(2);
    else if (stored == 2 || stored == 5)
        sortActionDelegate(1);
}
