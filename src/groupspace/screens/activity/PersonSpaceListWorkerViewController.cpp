/*
 * Shows the personal upload feed as a sectioned list and opens what the user taps. The screen asks
 * GroupSpaceManager for pages, receives them as notifications, joins them to the kept entries and
 * hands the result to its list worker, which turns each record into a header, image or document
 * rows and a footer. Taps travel back from the worker through a weak delegate to the screen, which
 * opens a preview or pushes a folder screen. That pushed screen adds one thing to its base: it
 * leaves when an access timeout is announced. The list source must reach the worker before the
 * base reload, or the rows are built from old entries.
 */
#include "groupspace/screens/activity/PersonSpaceListWorkerViewController.h"

#include "CloudAPI/Classes/CAGroupActivityTasks.h"
#include "CloudAPI/Classes/CAGroupSpaceRecords.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CloudAPINotifications.h"
#include "UI/CommonUI/BaseListController/BaseListWorkerAdapter.h"
#include "UI/CommonUI/BaseListController/CustomSearchBarController.h"
#include "files/FileSystemManager.h"
#include "groupspace/GroupSpaceManager.h"
#include "groupspace/GroupSpaceNotifications.h"
#include "groupspace/GroupSpacePosting.h"
#include "platform/foundation/date.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/toast_overlay.h"
#include "transfer/screens/MediaOpenManager.h"

CV_REGISTER_CLASS(PersonSpaceListWorker, "PersonSpaceListWorker", "SearchBaseListWorker");
CV_REGISTER_CLASS(PersonSpaceListWorkerViewController, "PersonSpaceListWorkerViewController",
                  "MainSearchListWorkerViewController");
CV_REGISTER_CLASS(PersonSpaceFileListWorkerViewController, "PersonSpaceFileListWorkerViewController",
                  "FileListWorkerViewController");

namespace {

// The item type chosen as Data is also the key by which constructItemWorkerMap finds the worker
// for the row, so the same worker data wrapped in another type would be drawn by another worker.
template <class Data>
ItemDataPtr uploadsItem(std::shared_ptr<platform::Object> workerData) {
    return std::make_shared<Data>(std::move(workerData));
}

}  // namespace

// --- PersonSpaceListWorker

ItemWorkerMap PersonSpaceListWorker::constructItemWorkerMap() {
    // Keyed by item type. Every type that constructItemDataList passes to uploadsItem has its
    // entry here; a new kind of row needs both.
    return {
        {BaseAutoTypeItemData::getDataType<PersonSpaceListHeaderItemData>(), std::make_shared<PersonSpaceListHeaderItemWorker>()},
        {BaseAutoTypeItemData::getDataType<PersonSpaceListFooterItemData>(), std::make_shared<PersonSpaceListFooterItemWorker>()},
        {BaseAutoTypeItemData::getDataType<PersonSpaceListSingleImageItemData>(),
         std::make_shared<PersonSpaceSingleImageItemWorker>()},
        {BaseAutoTypeItemData::getDataType<PersonSpaceListMultiImageItemData>(), std::make_shared<PersonSpaceMultiImageItemWorker>()},
        {BaseAutoTypeItemData::getDataType<PersonSpaceListDocumentItemData>(), std::make_shared<PersonSpaceDocumentItemWorker>()},
    };
}

// Cuts the files into runs of four, in order, the last one shorter: 9 files give rows of 4, 4 and
// 1. An empty list gives no rows. The min keeps the end iterator inside the vector, since i + 4
// would be 12 for the third row of those 9.
std::vector<std::vector<GroupSpaceFilePtr>> PersonSpaceListWorker::constructCellData(const std::vector<GroupSpaceFilePtr>& files) {
    std::vector<std::vector<GroupSpaceFilePtr>> groups;
    for (std::size_t i = 0; i < files.size(); i += 4)
        groups.emplace_back(files.begin() + static_cast<std::ptrdiff_t>(i),
                            files.begin() + static_cast<std::ptrdiff_t>(std::min(files.size(), i + 4)));
    return groups;
}

// Rebuilds every section from the source list. When there is a search item it takes a section of
// its own in front, so the first record is then section 1, not 0.
std::shared_ptr<ListWorkerData> PersonSpaceListWorker::constructItemDataList() {
    auto list = std::make_shared<ListWorkerData>();
    if (const auto& search = curSearchItemData()) {
        auto section = std::make_shared<SectionWorkerData>();
        section->itemDataList.push_back(search);
        setSearchSec(section);
        list->sectionDataList.push_back(std::move(section));
    }
    const platform::DateFormatter reader("yyyy-MM-dd HH:mm:ss");
    const auto self = delegate.lock();
    // Asked once per build and kept for all the image rows: if the delegate is not set by then,
    // these rows get no tap action until the next build.
    const bool opensFiles = self && self->implementsDidSelectedFiles();
    // The footers and image rows hold the worker weakly, so a row that outlives it does nothing
    // when tapped and rows never keep it alive. weak_from_this yields a usable pointer only if a
    // shared_ptr owns the worker.
    const std::weak_ptr<PersonSpaceListWorker> weakWorker = weak_from_this();
    for (const auto& object : sourceList()) {
        const auto entry = std::dynamic_pointer_cast<CAResGroupSpaceRecode>(object);
        // An object of another type, or null, gets no section, so section numbers may not match
        // positions in the source list.
        if (!entry) continue;
        auto section = std::make_shared<SectionWorkerData>();
        auto header = std::make_shared<PersonSpaceListHeaderItemWorkerData>();
        header->lastOpDate = reader.date(entry->lastOpTime);
        section->headerData = uploadsItem<PersonSpaceListHeaderItemData>(header);
        auto footer = std::make_shared<PersonSpaceListFooterItemWorkerData>();
        footer->groupSpaceRecode = entry;
        footer->target = weakWorker;
        // Captures nothing: the worker arrives as the target argument and is cast back before
        // showFolder passes the record to the delegate.
        footer->selector = [](const std::shared_ptr<platform::Object>& target, const GroupSpaceRecodePtr& record) {
            if (const auto worker = std::dynamic_pointer_cast<PersonSpaceListWorker>(target)) worker->showFolder(record);
        };
        section->footerData = uploadsItem<PersonSpaceListFooterItemData>(footer);
        // A record without a file list is treated as one with an empty list: its header and footer
        // still appear, with no rows between them.
        const GroupSpaceFileList files = entry->files.value_or(GroupSpaceFileList{});
        if (entry->mediaType == 1) {
            for (const auto& group : constructCellData(files)) {
                // Caps the rows of one record. Images past the cap have no row, but the tap action
                // below still hands over the record's whole list, so they can be reached from the
                // preview.
                if (section->itemDataList.size() >= kImageRows) break;
                auto row = std::make_shared<PersonSpaceListMultiImageItemWorkerData>();
                row->images = group;
                if (opensFiles) {
                    const std::weak_ptr<CAResGroupSpaceRecode> weakEntry = entry;
                    row->actionBlock = [weakWorker, weakEntry](const GroupSpaceFilePtr& tapped) {
                        const auto worker = weakWorker.lock();
                        const auto shown = weakEntry.lock();
                        if (!worker || !shown || !shown->files) return;
                        const auto& all = *shown->files;
                        // Finds the tapped file by pointer, not by content, to turn a place within
                        // a row into a place in the whole record: the second image of the second
                        // row is index 5. The entry's list must therefore still hold the same file
                        // objects the row was built from.
                        const auto at = std::find(all.begin(), all.end(), tapped);
                        if (at == all.end()) return;
                        if (const auto target = worker->delegate.lock())
                            target->didSelectedFiles(all, 0, static_cast<std::int64_t>(at - all.begin()));
                    };
                }
                section->itemDataList.push_back(uploadsItem<PersonSpaceListMultiImageItemData>(row));
            }
        } else {
            for (const auto& file : files) {
                auto row = std::make_shared<PersonSpaceListDocumentItemWorkerData>();
                row->setFile(file);
                row->setFilePath(entry->folderPath);
                section->itemDataList.push_back(uploadsItem<PersonSpaceListDocumentItemData>(row));
            }
        }
        list->sectionDataList.push_back(std::move(section));
    }
    return list;
}

// Handles document rows only, each opened as a list of one file at index 0. Image rows fail the
// cast and answer through their own actionBlock, which knows which of the four images was touched.
void PersonSpaceListWorker::didSelectItem(const CellPtr& cell, const IndexPath& indexPath) {
    SearchBaseListWorker::didSelectItem(cell, indexPath);
    const auto target = delegate.lock();
    if (!target || !target->implementsDidSelectedFiles()) return;
    if (const auto document = std::dynamic_pointer_cast<PersonSpaceListDocumentItemWorkerData>(getItem(indexPath)))
        target->didSelectedFiles({document->file()}, 0, 0);
}

void PersonSpaceListWorker::showFolder(const GroupSpaceRecodePtr& record) {
    if (const auto target = delegate.lock(); target && target->implementsDidClickShowFolder())
        target->didClickShowFolderByRecode(record);
}

// --- PersonSpaceListWorkerViewController

PersonSpaceListWorkerViewController::PersonSpaceListWorkerViewController(std::shared_ptr<CARespFile> root)
    : MainSearchListWorkerViewController(root ? std::move(root) : std::make_shared<CARespFile>(), 0) {
}

PersonSpaceListWorkerViewController::~PersonSpaceListWorkerViewController() { feedObservers_.clear(); }

void PersonSpaceListWorkerViewController::viewDidLoad() {
    callSuper(typeid(MainSearchListWorkerViewController), "viewDidLoad", [&] { MainSearchListWorkerViewController::viewDidLoad(); });
    preArray.clear();
}

// The cached feed is used only while the list is empty, so coming back to a filled screen never
// replaces newer entries with cached ones. It is loaded before the base call, so the rows are
// already there when the base handles the appearance.
void PersonSpaceListWorkerViewController::viewWillAppear(bool animated) {
    if (dataListSource.empty()) {
        if (const auto cached = getCacheInfo(); cached && cached->files && !cached->files->empty()) {
            dataListSource = *cached->files;
            reloadData();
        }
    }
    callSuper(typeid(MainSearchListWorkerViewController), "viewWillAppear", [&](bool a) { MainSearchListWorkerViewController::viewWillAppear(a); }, animated);
}

// The worker refers back to the screen weakly while the screen owns the worker, so the two form no
// ownership cycle. shared_from_this requires the screen to be owned by a shared_ptr already, which
// rules out calling this from the constructor.
std::shared_ptr<ListWorker> PersonSpaceListWorkerViewController::CreateListWorker() {
    personSpaceListWorker = std::make_shared<PersonSpaceListWorker>();
    personSpaceListWorker->delegate = std::dynamic_pointer_cast<PersonSpaceListWorkerDelegate>(shared_from_this());
    return personSpaceListWorker;
}

std::shared_ptr<BaseListWorkerAdapter> PersonSpaceListWorkerViewController::createListWorkerAdapter() {
    return std::make_shared<BaseListWorkerAdapter>();
}

// The worker gets the entries first because the base reload builds from what the worker holds. The
// null check covers a reload that comes before CreateListWorker has run.
void PersonSpaceListWorkerViewController::reloadData() {
    if (personSpaceListWorker) personSpaceListWorker->updateSourceList(dataListSource);
    MainSearchListWorkerViewController::reloadData();
}

void PersonSpaceListWorkerViewController::updateSearchBar(const std::shared_ptr<platform::ui::SearchBar>& searchBar) {
    if (personSpaceListWorker) personSpaceListWorker->setSearchBar(searchBar);
}

// The observers capture the screen weakly, so a notification that arrives after it is gone is
// ignored. Each call adds two tokens, so calls must be paired with removeNotification, or one page
// would be handled twice.
void PersonSpaceListWorkerViewController::addNotification() {
    MainSearchListWorkerViewController::addNotification();
    const std::weak_ptr<PersonSpaceListWorkerViewController> weak =
        std::static_pointer_cast<PersonSpaceListWorkerViewController>(shared_from_this());
    auto& center = platform::NotificationCenter::defaultCenter();
    feedObservers_.push_back(center.observe(GETPERSONGROUPSPACEINFONOTIFICATION, nullptr, [weak](const platform::Notification& note) {
        if (const auto self = weak.lock()) self->getAllGroupSpaceRecode(note);
    }));
    feedObservers_.push_back(center.observe(GETHAVENEWINFONOTIFICATION, nullptr, [weak](const platform::Notification& note) {
        if (const auto self = weak.lock()) self->getIsHaveNewInfoRes(note);
    }));
}

void PersonSpaceListWorkerViewController::removeNotification() {
    feedObservers_.clear();
    MainSearchListWorkerViewController::removeNotification();
}

std::shared_ptr<CAResGroupSpaceFiles> PersonSpaceListWorkerViewController::getCacheInfo() {
    return GroupSpaceManager::getGroupSpaceInfo(GroupSpaceManager::kPersonal, 0);
}

// The flag is ignored. With entries already on screen the waiting indicator is hidden and the
// request runs behind them; with an empty list the indicator is left alone.
void PersonSpaceListWorkerViewController::reloadFolder(bool) {
    if (!dataListSource.empty()) hideWaitProgress();
    getSpaceMethod();
}

// Asks for the first page: no time stamp and operation 0.
void PersonSpaceListWorkerViewController::getSpaceMethod() { getGroupInfo("", 0, pageSize()); }

// Operation 0 serves the first load and the refresh, operation 1 the next page. Nothing is
// returned here; the entries come later through getAllGroupSpaceRecode.
void PersonSpaceListWorkerViewController::getGroupInfo(const std::string& timeStamp, std::int64_t opType,
                                                       std::int64_t size) {
    GroupSpaceManager::instance().getPersonGroupSpaceDynimac(timeStamp, opType, size, false);
}

void PersonSpaceListWorkerViewController::refreshTableViewDataSource() {
    reloading = true;
    // With nothing kept in front, the answer replaces the list instead of extending it. The
    // entries on screen stay until that answer arrives.
    preArray.clear();
    getGroupInfo(std::to_string(curMinTimeStamp), 0, pageSize());
}

void PersonSpaceListWorkerViewController::moreloadTableViewDataSource() {
    reloading = true;
    // Keeps the present entries as the front part of the next list: with 20 shown and 10 answered,
    // getAllGroupSpaceRecode builds a list of 30.
    preArray = dataListSource;
    getGroupInfo(std::to_string(curMinTimeStamp), 1, pageSize());
}

// Takes in one page: preArray, set by whichever request came before, goes first and the answered
// entries follow. A successful answer without files leaves just preArray, which after a refresh
// means an empty list.
void PersonSpaceListWorkerViewController::getAllGroupSpaceRecode(const platform::Notification& note) {
    const auto& info = note.userInfo;
    const auto value = info.at(GROUPSPACEVALUE).asObject<CAResGroupSpaceFiles>();
    if (value) curMinTimeStamp = value->minTimeStamp;
    const std::size_t answered = value && value->files ? value->files->size() : 0;
    const auto error = groupspace::errorOf(info);
    const std::int64_t code = error ? error->code : 0;
    if (code == 0) {
        std::vector<ObjectPtr> entries = preArray;
        if (answered) entries.insert(entries.end(), value->files->begin(), value->files->end());
        dataListSource = std::move(entries);
        reloadData();
    } else if (code >= 3000 && code <= 3003) {
        // A failed page keeps the entries with the rows built from them.
        showFailToast("网络异常");
    } else if (code == 3004) {
        showFailToast("含有无法识别的文件名，列表打开失败");
    } else {
        showFailToast("加载失败,请重试");
    }
    // Runs after failures as well as successes, so the loading state set by a refresh or a load of
    // more is ended either way. The count is that of this page alone, not of the joined list.
    doneLoadingTableViewData(static_cast<std::int64_t>(answered));
}

// News triggers a new first-page request, whose answer brings its own time stamp. Without news
// only the stamp is taken over, and an absent one leaves the old value in place.
void PersonSpaceListWorkerViewController::getIsHaveNewInfoRes(const platform::Notification& note) {
    const auto& info = note.userInfo;
    if (info.at(GROUPSPACEVALUE).toBool()) {
        getSpaceMethod();
        return;
    }
    if (const auto* stamp = info.find(MINTIMESTAMP)) curMinTimeStamp = stamp->toInt();
}

// Off the main thread it posts itself there with a copy of the notification and returns. The load
// then starts only if the notification carries an object and the list is still empty, so a login
// does not reload a filled screen.
void PersonSpaceListWorkerViewController::loginFinishedNotification(const platform::Notification& note) {
    if (!platform::RunLoop::isMainThread()) {
        const std::weak_ptr<PersonSpaceListWorkerViewController> weak =
            std::static_pointer_cast<PersonSpaceListWorkerViewController>(shared_from_this());
        platform::RunLoop::main().post([weak, note] {
            if (const auto self = weak.lock()) self->loginFinishedNotification(note);
        });
        return;
    }
    if (note.object && dataListSource.empty()) getSpaceMethod();
}

// Goes by the file's own mediaType field, whereas didSelectedFiles decides what counts as a photo
// by asking FileSystemManager. Any value outside 1 to 5, such as 0, gets the general icon.
std::string PersonSpaceListWorkerViewController::getIconWithFile(const CARespFile& file) {
    switch (file.mediaType) {
    case 1: return "icon_image.png";
    case 2: return "icon-music_new.png";
    case 3: return "icon_video.png";
    case 4: return "icon_document.png";
    case 5: return "icon_webpage.png";
    default: return "icon_other.png";
    }
}

// Opens the preview for one file of a list. An index out of range or a null entry is ignored, and
// a deleted file only shows a tip.
void PersonSpaceListWorkerViewController::didSelectedFiles(const std::vector<GroupSpaceFilePtr>& files, std::int64_t folderId,
                                                           std::int64_t index) {
    if (index < 0 || index >= static_cast<std::int64_t>(files.size()) || !files[static_cast<std::size_t>(index)]) return;
    const auto chosen = files[static_cast<std::size_t>(index)];
    if (chosen->isDelete != 0) {
        showFailToast(kDeletedFileTip);
        return;
    }
    const bool photo = FileSystemManager::instance().getFileMediaType(*chosen) == 1;
    std::vector<std::shared_ptr<CARespFile>> handed;
    // For a photo, deleted neighbours are left out so that paging does not land on them; for other
    // kinds only null entries are dropped. This can shift positions: with A deleted, then B and C,
    // a tap on C at index 2 hands over B and C, where C is at 1. The preview is therefore given
    // the chosen file itself and not the index.
    for (const auto& file : files)
        if (file && !(photo && file->isDelete != 0)) handed.push_back(file);
    MediaOpenManager::openPreviewWithIndexPath(chosen, handed, navigationController(), folderId, currentFolderId, -11,
                                               getIconWithFile(*chosen));
}

// Builds a folder that has only an id and a name, both from the record, which is what the pushed
// screen starts from. Without a navigation controller the new screen is simply dropped.
void PersonSpaceListWorkerViewController::didClickShowFolderByRecode(const GroupSpaceRecodePtr& record) {
    if (!record) return;
    auto folder = std::make_shared<CARespFile>();
    folder->fileId = record->folderId;
    folder->fileName = record->folderName;
    auto screen = PersonSpaceFileListWorkerViewController::initLoadFolder(folder, 0);
    screen->setTitle(record->folderName);
    if (const auto navigation = navigationController()) navigation->pushViewController(screen, true);
}

// --- PersonSpaceFileListWorkerViewController

PersonSpaceFileListWorkerViewController::~PersonSpaceFileListWorkerViewController() { timeoutObserver_.reset(); }

std::shared_ptr<PersonSpaceFileListWorkerViewController> PersonSpaceFileListWorkerViewController::initLoadFolder(
    std::shared_ptr<CARespFile> folder, std::int64_t systemFolderId) {
    return std::make_shared<PersonSpaceFileListWorkerViewController>(std::move(folder), systemFolderId);
}

void PersonSpaceFileListWorkerViewController::addNotification() {
    const std::weak_ptr<PersonSpaceFileListWorkerViewController> weak =
        std::static_pointer_cast<PersonSpaceFileListWorkerViewController>(shared_from_this());
    // Assigning replaces any earlier token, so a repeated call still leaves one observer. The
    // handler touches views, so a notification from another thread is moved to the main thread,
    // and the weak pointer is locked only when it runs there.
    timeoutObserver_ = platform::NotificationCenter::defaultCenter().observe(
        CASafeAccessLoginTimeoutNotification, nullptr, [weak](const platform::Notification& note) {
            if (platform::RunLoop::isMainThread()) {
                if (const auto self = weak.lock()) self->accessTimeoutNotification(note);
                return;
            }
            platform::RunLoop::main().post([weak, note] {
                if (const auto self = weak.lock()) self->accessTimeoutNotification(note);
            });
        });
    FileListWorkerViewController::addNotification();
}

void PersonSpaceFileListWorkerViewController::removeNotification() {
    timeoutObserver_.reset();
    FileListWorkerViewController::removeNotification();
}

// The controller is fetched once, before the pop, because the screen may no longer have one
// afterwards. With no navigation the message appears on the screen's own view and nothing is
// popped.
void PersonSpaceFileListWorkerViewController::accessTimeoutNotification(const platform::Notification&) {
    // On the navigation's view, which outlives this screen's pop.
    const auto navigation = navigationController();
    platform::ui::ToastOverlay::makeToast(navigation ? navigation->view() : view(), "请进入私密空间查看", 1.5, "bottom");
    if (navigation) navigation->popViewController(true);
}
