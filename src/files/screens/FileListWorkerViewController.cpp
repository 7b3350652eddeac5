/*
 * Lists one cloud folder page by page. A load goes out through reloadFolder to FileSystemManager
 * and its answer comes back as a notification, which folderDidChange matches by folder ids, stores
 * in dataListSource and hands to the list worker. The flag `reloading` keeps a second load from
 * starting while one is under way. A tapped folder opens another screen of this class, while a
 * tapped file goes to one opener shared by all these screens.
 */
#include "files/screens/FileListWorkerViewController.h"

#include <utility>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "UI/CommonUI/BaseListController/BaseListWorkerAdapter.h"
#include "files/FileSystemManager.h"
#include "files/browser/CloudFileItem.h"
#include "files/browser/CloudFileListWorker.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/search_bar.h"
#include "storage/FileSystemHelperNotifications.h"

namespace {

using FileOpener = std::function<void(const std::shared_ptr<CARespFile>&, FileListWorkerViewController&)>;

// The slot is built on first use, so setFileOpener works even when called while other globals are
// still being set up. It stays an empty function until then, which is why the tap handler tests
// it.
FileOpener& fileListOpener() {
    static FileOpener opener;
    return opener;
}

}  // namespace

FileListWorkerViewController::FileListWorkerViewController(std::shared_ptr<CARespFile> folderRecord,
                                                           std::int64_t systemFolderId)
    : folder(std::move(folderRecord)), currentSFolderId(systemFolderId) {
    // Without a record the screen makes its own for the root, so `folder` is not null after
    // construction and viewDidLoad can read its name unchecked.
    if (!folder) {
        folder = std::make_shared<CARespFile>();
        folder->fileId = -11;
        folder->fileName = "云盘";
    }
    // Has to follow the fallback above: a null record ends up here as folder id -11.
    currentFolderId = folder->fileId;
}

FileListWorkerViewController::~FileListWorkerViewController() = default;

std::shared_ptr<FileListWorkerViewController> FileListWorkerViewController::initLoadFolder(
    std::shared_ptr<CARespFile> folder, std::int64_t systemFolderId) {
    // The screen must be owned by a shared_ptr, because createCloudFileListWorker and
    // addNotification call shared_from_this.
    return std::make_shared<FileListWorkerViewController>(std::move(folder), systemFolderId);
}

void FileListWorkerViewController::setFileOpener(FileOpener opener) { fileListOpener() = std::move(opener); }

std::shared_ptr<CloudFileListWorker> FileListWorkerViewController::createCloudFileListWorker() {
    // The delegate is a second base class beside the controller, so the pointer has to cross
    // between bases, which takes a dynamic cast. The ids are read now, so they must be set before
    // the worker is made.
    return std::make_shared<CloudFileListWorker>(std::dynamic_pointer_cast<CloudFileListWorkerDelegate>(shared_from_this()),
                                                 currentFolderId, currentSFolderId);
}

std::shared_ptr<ListWorker> FileListWorkerViewController::CreateListWorker() {
    // The worker is also kept under its own type, since reloadData needs updateSourceList.
    listWorker_ = createCloudFileListWorker();
    return listWorker_;
}

std::shared_ptr<BaseListWorkerAdapter> FileListWorkerViewController::createListWorkerAdapter() {
    return std::make_shared<CloudFileListWorkerAdapter>();
}

void FileListWorkerViewController::viewDidLoad() {
    CloudListWorkerViewController::viewDidLoad();
    // A title set before loading wins, such as the one didSelectCloudFileItemData gives a
    // sub-folder's screen.
    if (title().empty() && !folder->fileName.empty()) setTitle(folder->fileName);
}

void FileListWorkerViewController::reloadData() {
    // The worker gets the new records before the base reloads, so the rows are not drawn from the
    // old list. Before CreateListWorker has run there is no worker to update.
    if (listWorker_) listWorker_->updateSourceList(dataListSource);
    CloudListWorkerViewController::reloadData();
}

void FileListWorkerViewController::reloadTableViewDataSource(bool force) {
    // A request made while signed out or during a load is dropped, not queued.
    if (!APIUtil::getUserInfo() || reloading) return;
    reloading = true;
    reloadFolder(force);
}

void FileListWorkerViewController::reloadFolder(bool force) {
    FileSystemManager::instance().loadFolder(currentFolderId, currentSFolderId, force, false, pageSize(), currentPageNum,
                                             false);
}

void FileListWorkerViewController::refreshTableViewDataSource() {
    // Both resets come before the request: the page so that the listing starts over, the flag
    // because a load still under way would make the next call return at once.
    currentPageNum = 1;
    reloading = false;
    reloadTableViewDataSource(true);
}

void FileListWorkerViewController::moreloadTableViewDataSource() {
    // The next page: currentPageNum is the page to ask for.
    reloadTableViewDataSource(true);
}

void FileListWorkerViewController::addNotification() {
    // The callback holds the screen weakly; a strong pointer in a callback whose token the screen
    // owns could keep the screen alive.
    const std::weak_ptr<FileListWorkerViewController> weak =
        std::static_pointer_cast<FileListWorkerViewController>(shared_from_this());
    observers_.push_back(platform::NotificationCenter::defaultCenter().observe(
        FSMFolderDidChangeNotification, nullptr, [weak](const platform::Notification& note) {
            if (const auto self = weak.lock()) self->folderDidChange(note);
        }));
}

void FileListWorkerViewController::removeNotification() { observers_.clear(); }

void FileListWorkerViewController::folderDidChange(const platform::Notification& note) {
    // Several folder screens can be open at once, so both ids must match before the list is taken
    // over.
    if (note.userInfo.at(FSMObjectKey).toInt() != currentFolderId ||
        note.userInfo.at(FSMSystemFolderIdKey).toInt() != currentSFolderId)
        return;
    std::vector<ObjectPtr> list;
    // Entries that are not CARespFile records are left out, and so do not count in the page
    // arithmetic below.
    if (const auto* array = note.userInfo.at(FSMFileListKey).asArray())
        for (const auto& item : *array)
            if (auto file = item.asObject<CARespFile>()) list.push_back(std::move(file));
    const auto count = static_cast<std::int64_t>(list.size());
    dataListSource = std::move(list);
    // The list holds every page so far: the next page follows the last full one.
    currentPageNum = count / pageSize() + 1;
    reloadData();
    // Reports the size of the last page. With a page size of 100, 250 records report 50 and ask
    // for page 3 next; 200 records report a full 100, also with page 3 next; an empty folder
    // reports 0 and stays at page 1.
    doneLoadingTableViewData(count > 0 && count % pageSize() == 0 ? pageSize() : count % pageSize());
}

void FileListWorkerViewController::didSelectCloudFileItemData(const std::shared_ptr<CloudFileItemWorkerData>& data,
                                                              const platform::ui::IndexPath&) {
    const auto file = data ? data->fileInf : nullptr;
    if (!file) return;
    if (file->isFile()) {
        if (fileListOpener()) fileListOpener()(file, *this);
        return;
    }
    // The sub-folder stays in the same system folder and remembers this folder as its parent.
    auto screen = initLoadFolder(file, currentSFolderId);
    screen->setParentFolderId(currentFolderId);
    screen->setTitle(file->fileName);
    if (const auto navigation = navigationController()) navigation->pushViewController(screen, true);
}

std::int64_t FileListWorkerViewController::indexByFileId(std::int64_t fileId) const {
    // The position counts every entry, including those that are not CARespFile, so it can be used
    // directly as an offset into dataListSource. The first match wins.
    for (std::size_t i = 0; i < dataListSource.size(); ++i) {
        const auto file = std::dynamic_pointer_cast<CARespFile>(dataListSource[i]);
        if (file && file->fileId == fileId) return static_cast<std::int64_t>(i);
    }
    return kNotFound;
}

void FileListWorkerViewController::deleteFilesByFileId(std::int64_t fileId) {
    const std::int64_t index = indexByFileId(fileId);
    // kNotFound is the largest 64-bit value, so it must not reach the iterator arithmetic below.
    if (index == kNotFound) return;
    dataListSource.erase(dataListSource.begin() + index);
    reloadData();
}

// --- MainSearchListWorkerViewController

MainSearchListWorkerViewController::~MainSearchListWorkerViewController() = default;

const std::shared_ptr<platform::ui::SearchBar>& MainSearchListWorkerViewController::getSearchBar() {
    // Made on first request and then kept, so each reload hands out the same bar.
    if (!searchBar_) {
        searchBar_ = std::make_shared<platform::ui::SearchBar>(platform::Rect{0, 0, 320, 44});
        searchBar_->setPlaceholder("搜索");
    }
    return searchBar_;
}

void MainSearchListWorkerViewController::reloadData() {
    if (APIUtil::getUserInfo()) updateSearchBar(getSearchBar());
    FileListWorkerViewController::reloadData();
}
