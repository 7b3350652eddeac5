/*
 * Builds the rows and screens of the media lists on top of the shared cloud list framework. Each
 * screen creates its own worker in createCloudFileListWorker, and that worker turns the loaded
 * files into sections of row data. The music and video screens share a worker that puts the search
 * row in front, while the add-music screen uses one that builds plain file rows from scratch.
 * Picking a file on the add-music screen hands that file and the loaded music to a callback and
 * then closes the screen. The kept-offline helper applies the same music filter to files already
 * on the device.
 */
#include "media/screens/MusicLists.h"

#include <limits>

#include "CloudAPI/Classes/CARespFile.h"
#include "UI/CommonUI/BaseListController/CustomSearchBarController.h"
#include "files/FileSystemManager.h"
#include "files/browser/CloudFileItem.h"
#include "platform/device/device.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/table_view.h"
#include "storage/FavoritedFileCache.h"
#include "transfer/engine/DownloadObject.h"
#include "transfer/engine/FavoriteKeptOfflineQueue.h"

CV_REGISTER_CLASS(MediaFileListWorker, "MediaFileListWorker", "CloudFileListWorker");
CV_REGISTER_CLASS(AddMusicFileListWorker, "AddMusicFileListWorker", "CloudFileListWorker");
CV_REGISTER_CLASS(MusicListViewController, "MusicListViewController", "MainSearchListWorkerViewController");
CV_REGISTER_CLASS(AddMusicViewController, "AddMusicViewController", "MusicListViewController");
CV_REGISTER_CLASS(VideoPlayViewController, "VideoPlayViewController", "MainSearchListWorkerViewController");

// Walks the finished kept-offline tasks, skips entries of another task type or without a file
// object, and lets filterFileList keep the files of media type 2, the value used for music
// throughout these screens.
std::vector<std::shared_ptr<CARespFile>> musicKeptOfflineFiles() {
    std::vector<std::shared_ptr<CARespFile>> files;
    for (const auto& task : FavoritedFileCache::currentCache().haveDoneObject())
        if (const auto kept = std::dynamic_pointer_cast<FavoriteKeptOfflineQueue::DownloadTask>(task))
            if (kept->object()) files.push_back(kept->object());
    return FileSystemManager::instance().filterFileList(files, 2);
}

// --- Workers

std::shared_ptr<MediaFileListWorker> MediaFileListWorker::initWithDelegate(
    const std::shared_ptr<CloudFileListWorkerDelegate>& delegate, std::int64_t folderId, std::int64_t systemFolderId) {
    return std::make_shared<MediaFileListWorker>(delegate, folderId, systemFolderId);
}

// Lets the base worker build its list and then puts a section in front, so file sections move down
// by one: [files] becomes [search, files]. Without a list or search row data, the base result is
// returned unchanged.
std::shared_ptr<ListWorkerData> MediaFileListWorker::constructItemDataList() {
    auto data = CloudFileListWorker::constructItemDataList();
    if (!data || !curSearchItemData()) return data;
    auto search = std::make_shared<SectionWorkerData>();
    search->itemDataList.push_back(curSearchItemData());
    setSearchSec(search);
    data->sectionDataList.insert(data->sectionDataList.begin(), search);
    return data;
}

// Builds the list without calling the base worker, so nothing the base adds gets in. An empty
// source still yields one section, with no rows in it.
std::shared_ptr<ListWorkerData> AddMusicFileListWorker::constructItemDataList() {
    curListData = std::make_shared<ListWorkerData>();
    auto section = std::make_shared<SectionWorkerData>();
    fileListSec = section;
    // The remembered selections belong to rows of the previous list, so they are dropped before
    // new row data is made.
    sigSelItemData.reset();
    lastSelIwData.reset();
    std::shared_ptr<CloudFileItemWorkerData> last;
    for (const auto& object : sourceList()) {
        const auto file = std::dynamic_pointer_cast<CARespFile>(object);
        if (!file) continue;
        auto model = std::make_shared<CloudFileItemWorkerData>();
        model->fileInf = file;
        model->disableSingleSelect = true;
        // The copy has to be taken before the model is moved into the row below, because the
        // moved-from pointer would be empty and no row could be marked as last.
        last = model;
        section->itemDataList.push_back(CloudFileItemData::initWithItemWorkerData(std::move(model)));
    }
    // Marked after the loop because skipped entries may sit at the end of the source: with [file,
    // file, other] the second row is the last cell, not the third entry.
    if (last) last->isLastCell = true;
    curListData->sectionDataList.push_back(section);
    return curListData;
}

// --- The music list

std::shared_ptr<MusicListViewController> MusicListViewController::initLoadFolder(std::shared_ptr<CARespFile> folder,
                                                                                 std::int64_t systemFolderId) {
    return std::make_shared<MusicListViewController>(std::move(folder), systemFolderId);
}

void MusicListViewController::viewDidLoad() {
    callSuper(typeid(DocumentListViewController), "viewDidLoad", [&] { DocumentListViewController::viewDidLoad(); });
    if (const auto table = dataTableView()) table->setFrame(view()->bounds());
    setTitle("音乐");
}

// Uses shared_from_this, so the screen must already be owned by a shared_ptr; this can't be called
// from a constructor. The worker is also kept in mediaFileListWorker.
std::shared_ptr<CloudFileListWorker> MusicListViewController::createCloudFileListWorker() {
    mediaFileListWorker = MediaFileListWorker::initWithDelegate(
        std::dynamic_pointer_cast<CloudFileListWorkerDelegate>(shared_from_this()), currentFolderId, currentSFolderId);
    return mediaFileListWorker;
}

// --- Adding music

std::shared_ptr<AddMusicViewController> AddMusicViewController::initLoadFolder(std::shared_ptr<CARespFile> folder,
                                                                               std::int64_t systemFolderId) {
    return std::make_shared<AddMusicViewController>(std::move(folder), systemFolderId);
}

std::shared_ptr<CloudFileListWorker> AddMusicViewController::createCloudFileListWorker() {
    mediaFileListWorker = std::make_shared<AddMusicFileListWorker>(
        std::dynamic_pointer_cast<CloudFileListWorkerDelegate>(shared_from_this()), currentFolderId, currentSFolderId);
    return mediaFileListWorker;
}

// Names FileListWorkerViewController directly and so bypasses the reloadData of the list classes
// in between.
void AddMusicViewController::reloadData() { FileListWorkerViewController::reloadData(); }

void AddMusicViewController::viewWillAppear(bool animated) {
    callSuper(typeid(MusicListViewController), "viewWillAppear", [&](bool a) { MusicListViewController::viewWillAppear(a); }, animated);
    const double space = platform::Device::systemVersionAtLeast("7.0") ? -16 : -4;
    auto holder = std::make_shared<platform::ui::View>(platform::Rect(0, 0, 50, 44));
    holder->setTag(std::numeric_limits<std::int64_t>::max());
    auto back = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom, platform::Rect(0, 0, 50, 44));
    back->setImage(platform::Image::named("clickd.png"));
    back->setImage(platform::Image::named("clickh.png"), platform::ui::ControlState::Highlighted);
    back->setImageEdgeInsets({0, -15, 0, 0});
    back->setAccessibilityLabel("返回");
    // The button ends up owned by this screen's navigation item, so a strong capture would make a
    // cycle and keep the screen alive.
    const std::weak_ptr<AddMusicViewController> weak = std::static_pointer_cast<AddMusicViewController>(shared_from_this());
    back->addAction("cancel", platform::ui::ControlEvents::TouchUpInside, [weak](auto&, auto*) {
        if (const auto self = weak.lock()) self->cancel();
    });
    holder->addSubview(back);
    navigationItem()->setLeftBarButtonItems(
        {platform::ui::BarButtonItem::fixedSpace(space), std::make_shared<platform::ui::BarButtonItem>(holder)});
    // Runs after the base viewWillAppear, so right-hand items set there are removed again.
    navigationItem()->setRightBarButtonItems({});
}

// The block runs before the screen closes, while dataListSource is still filled. The screen closes
// even when there is no file or no block, so a tap here never opens a preview.
void AddMusicViewController::openPreviewWithFile(const std::shared_ptr<CARespFile>& file) {
    if (file && finishedAddMusicBlock) {
        std::vector<std::shared_ptr<CARespFile>> loaded;
        for (const auto& object : dataListSource)
            if (auto entry = std::dynamic_pointer_cast<CARespFile>(object)) loaded.push_back(std::move(entry));
        finishedAddMusicBlock(file, FileSystemManager::instance().filterFileList(loaded, 2));
    }
    cancel();
}

// Inside a navigation controller it is that controller which was presented, so the dismissal goes
// through its presenter. When no presenter is found, the request goes to the controller itself.
void AddMusicViewController::cancel() {
    const auto presented = navigationController() ? std::static_pointer_cast<platform::ui::ViewController>(navigationController())
                                                  : std::static_pointer_cast<platform::ui::ViewController>(shared_from_this());
    if (const auto presenter = presented->presentingViewController())
        presenter->dismissViewController(true);
    else
        presented->dismissViewController(true);
}

// --- The video list

std::shared_ptr<VideoPlayViewController> VideoPlayViewController::initLoadFolder(std::shared_ptr<CARespFile> folder,
                                                                                 std::int64_t systemFolderId) {
    return std::make_shared<VideoPlayViewController>(std::move(folder), systemFolderId);
}

std::shared_ptr<CloudFileListWorker> VideoPlayViewController::createCloudFileListWorker() {
    mediaFileListWorker = MediaFileListWorker::initWithDelegate(
        std::dynamic_pointer_cast<CloudFileListWorkerDelegate>(shared_from_this()), currentFolderId, currentSFolderId);
    return mediaFileListWorker;
}
