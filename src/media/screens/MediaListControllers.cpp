/*
 * Lists the media files of a system folder page by page on top of the general folder browser. A
 * screen clears the folder's cached list when it loads, then reloadFolder asks FileSystemManager
 * for a page. In VideoPlayController and its subclasses the answer arrives later as a
 * notification, and folderDidChangeNotification turns it into rows, error state and the next page
 * number. The page counters, the current task and the file list live in the base class and are
 * shared by these steps. The subclasses mostly change titles, backgrounds and what a tapped row
 * opens.
 */
#include "media/screens/MediaListControllers.h"

#include <algorithm>

#include "CloudAPI/Classes/CARespFile.h"
#include "backup/screens/PickImageUpload.h"
#include "files/FileSystemManager.h"
#include "files/browser/ShareFileCell.h"
#include "media/AudioPlayManager.h"
#include "media/screens/MediaPlayManager.h"
#include "platform/device/device.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/image.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/table_view.h"
#include "storage/FileSystemHelper.h"
#include "storage/FileSystemHelperNotifications.h"
#include "viewers/BrowserPhoto.h"
#include "viewers/CloudPhotoBrowser.h"

// The last string names the parent class and mirrors the C++ inheritance, so a change of base
// class in the header has to be repeated here.
CV_REGISTER_CLASS(VideoPlayController, "VideoPlayController", "FileBrowserController");
CV_REGISTER_CLASS(VideoListController, "VideoListController", "FileBrowserController");
CV_REGISTER_CLASS(ImagePlayController, "ImagePlayController", "VideoPlayController");
CV_REGISTER_CLASS(MusicListController, "MusicListController", "VideoPlayController");
CV_REGISTER_CLASS(DocumentListController, "DocumentListController", "VideoPlayController");
CV_REGISTER_CLASS(DocumentListController_iPad, "DocumentListController_iPad", "DocumentListController");

namespace {

// An exclusive bound: folder -10001 counts as a media system folder, while -10000 itself and
// everything above it do not.
constexpr std::int64_t kMediaListSystemFolderLimit = -10000;
constexpr std::int64_t kMediaListImageType = 1;

// Passes a sort result on to the screen. The screen owns this object, so a strong pointer back
// would form a cycle and neither would be freed. A result that arrives after the screen is gone is
// dropped.
class MediaListSortForwarder : public SortFileListDelegate {
public:
    explicit MediaListSortForwarder(std::weak_ptr<FileBrowserController> screen) : screen_(std::move(screen)) {}
    void sortFileListResult(const CAFileList& list) override {
        if (const auto screen = screen_.lock()) screen->sortFileListResult(list);
    }

private:
    std::weak_ptr<FileBrowserController> screen_;
};

}  // namespace

// --- VideoPlayController

std::shared_ptr<VideoPlayController> VideoPlayController::initLoadFolderId(std::int64_t folderId,
                                                                           std::int64_t systemFolderId) {
    return std::make_shared<VideoPlayController>(folderId, systemFolderId);
}

void VideoPlayController::viewDidLoad() {
    // Done before the base class loads, so that the visit does not begin with pages left in the
    // cache by an earlier one.
    FileSystemManager::instance().clearCurrentMediaFileListOfFolder(currentFolderId, currentSFolderId);
    callSuper(typeid(FileBrowserController), "viewDidLoad", [&] { FileBrowserController::viewDidLoad(); });
    showToolView(false);
    if (myTableView) myTableView->setFrame(view()->bounds());
    setTitle("视频播放");
    if (bgImageView) bgImageView->setImage(platform::Image::named("video_bg.png"));
    navigationItem()->setRightBarButtonItem(nullptr);
}

void VideoPlayController::viewWillAppear(bool animated) {
    callSuper(typeid(FileBrowserController), "viewWillAppear", [&](bool a) { FileBrowserController::viewWillAppear(a); }, animated);
    if (platform::Device::isTablet()) return;
    if (fileOperMaskView) fileOperMaskView->setHidden(true);
    if (myTableView) {
        platform::Rect frame = myTableView->frame();
        frame.size.height = view()->bounds().height();
        myTableView->setFrame(frame);
    }
}

double VideoPlayController::getFirstCellHeight() { return platform::Device::systemVersionAtLeast("7.0") ? 64 : 44; }

// On a phone the header goes into the parent screen's view when there is a parent. A tablet, or a
// phone screen without a parent, uses the base class's choice.
std::shared_ptr<platform::ui::View> VideoPlayController::getHeaderViewParent() {
    if (!platform::Device::isTablet())
        if (const auto parent = parentViewController()) return parent->view();
    return FileBrowserController::getHeaderViewParent();
}

// Replaces the list instead of appending to it, so whatever a notification delivers becomes the
// complete set of rows.
void VideoPlayController::setDataArray(const FileList& list) { fileLists = list; }

void VideoPlayController::updateCell(const std::shared_ptr<ShareFileCell>& cell, const FilePtr& file) {
    // The base fills the cell first, so that its setup cannot overwrite the single-select setting
    // made afterwards.
    FileBrowserController::updateCell(cell, file);
    if (cell) cell->setSingleSelectEnable(true);
}

void VideoPlayController::reloadFolder(bool force) {
    progressInd()->startAnimating();
    foldTipLabel()->setHidden(true);
    _mediaType = getMediaType();
    auto& facade = FileSystemManager::instance();
    // Type 0 names no media kind, so the folder is listed by the base class in the ordinary way.
    if (_mediaType == 0) {
        FileBrowserController::reloadFolder(force);
        return;
    }
    std::int64_t page = reqPageNum;
    const auto cached = static_cast<std::int64_t>(facade.currentMediaListSizeForFolder(currentFolderId, currentSFolderId));
    // A cached count that is no multiple of the page size means the last page was cut short, so
    // that page is fetched again. With a page size of 20 and 45 cached files, 45 % 20 is 5, so the
    // request is forced and asks page 45 / 20 + 1 = 3. With 40 cached, force and page stay as they
    // were. An empty list on screen also keeps the plain request. The page size must not be zero.
    if (cached > 0 && !fileLists.empty() && cached % reqPageSize() != 0) {
        force = true;
        page = cached / reqPageSize() + 1;
    }
    curListTask = facade.listMediaFiles(currentFolderId, _mediaType, currentSFolderId, force, reqPageSize(), page,
                                        loadListRecursive());
}

void VideoPlayController::folderDidChangeNotification(const Note& note) {
    const std::int64_t folderId = note.userInfo.at(FSMObjectKey).toInt();
    const std::int64_t systemFolderId = note.userInfo.at(FSMSystemFolderIdKey).toInt();
    // Notifications for other folders arrive here too; both ids must match, because the folder id
    // alone does not identify the list.
    if (systemFolderId >= kMediaListSystemFolderLimit || folderId != currentFolderId || systemFolderId != currentSFolderId)
        return;
    FileList list;
    if (const auto* array = note.userInfo.at(FSMFileListKey).asArray())
        for (const auto& item : *array)
            if (auto file = item.asObject<CARespFile>()) list.push_back(std::move(file));
    curListTask.reset();
    // Tests the rows shown before this answer, so it has to run before setDataArray replaces them.
    if (fileLists.empty()) _noHasMore = false;
    // In state 1 the rows stay as they are and only the spinner stops. The error state and page
    // counter below are still updated from the answer.
    if (fbState() == 1) {
        progressInd()->stopAnimating();
    } else {
        setDataArray(list);
        // Copied from fileLists rather than from the received list, so an override of setDataArray
        // that changes the rows is respected here as well.
        allFileList = fileLists;
        upDateCells(fileLists);
    }
    _nVirtual = std::count_if(list.begin(), list.end(), [](const FilePtr& file) { return file->fileId < 1; });
    // Sets only the text. This method unhides the label only in the error branch below, which also
    // replaces this text.
    if (list.empty()) foldTipLabel()->setText(getEmptyTip());
    const auto error = note.userInfo.at(FSMErrorKey).asObject<FSMErrorObject>();
    const std::int64_t code = error ? error->error.code : 0;
    // Code 4000 is recorded as no error at all. Code 2004 is recorded but shows no tip. Other
    // non-zero codes do both. A non-zero stored code implies that an error object exists, which is
    // why the next line may read it without a check.
    lastListErrorCode = code == 4000 ? 0 : code;
    lastListErrorText = lastListErrorCode != 0 ? error->error.localizedDescription() : std::string();
    if (code != 0 && code != 2004 && code != 4000) {
        foldTipLabel()->setText("网络错误，请下拉刷新");
        foldTipLabel()->setHidden(false);
    }
    // Only a list of at least one full page moves the counter on: with a page size of 20, 20 files
    // advance it and 19 do not.
    if (static_cast<std::int64_t>(list.size()) >= reqPageSize() && changedFolderId == 0) {
        ++currentPageNum;
        changedFolderId = 0;
    }
}

// --- VideoListController

void VideoListController::viewDidLoad() {
    FileSystemManager::instance().clearCurrentMediaFileListOfFolder(currentFolderId, currentSFolderId);
    callSuper(typeid(FileBrowserController), "viewDidLoad", [&] { FileBrowserController::viewDidLoad(); });
    setTitle("我的视频");
    getCARespFile();
    isDeleteItem = true;
    if (bgImageView) bgImageView->setImage(platform::Image::named("video_bg.png"));
}

FileBrowserController::BarItems VideoListController::toolbarNormalItems() {
    // Left empty when the camera cannot be used, so the toolbar gets no right-hand image. The
    // order of the titles fixes the segment numbers: date 0, size 1, name 2. segmentItemSelected
    // relies on name being 2.
    std::optional<std::string> right;
    if (PickImageUpload::instance().canTakeMediaFromCamera()) right = "toolbar_takeashot.png";
    return toolbarItemsWithLeftImgNameCenterTitles("toolbar_upload.png", {"日期", "大小", "名称"}, right);
}

void VideoListController::segmentItemSelected(std::int64_t index) {
    if (index != 2) {
        FileBrowserController::segmentItemSelected(index);
        return;
    }
    // Made on first use, when the screen is already held by a shared pointer that self() can hand
    // out, and then kept for later sorts. The sorted list comes back through sortFileListResult,
    // not from this call.
    if (!sortDelegate_)
        sortDelegate_ = std::make_shared<MediaListSortForwarder>(
            self());
    FileSystemManager::instance().sortFileListWithFolder(fileLists, currentFolderId, currentSFolderId, 2, 0, sortDelegate_);
}

void VideoListController::openPreviewWithIndexPath(const IndexPath& indexPath) {
    // Row 0 holds no file, so row 1 is list index 0. Tapping row 0 gives -1 and is refused below,
    // which needs a signed type.
    const std::int64_t position = indexPath.row - 1;
    if (position < 0 || position >= static_cast<std::int64_t>(fileLists.size())) return;
    // Starts with the tapped file, because the media manager opens the first entry for videos and
    // documents. Row 3 of a five-file list gives index 2 and passes on three files.
    const FileList tail(fileLists.begin() + position, fileLists.end());
    platform::Rect rect;
    if (myTableView) rect = myTableView->rectForRowAtIndexPath(indexPath);
    MediaPlayManager::instance().showFromRect(rect, myTableView, tail,
                                              FileSystemManager::getMediaTypeWithSystemFolder(currentSFolderId),
                                              navigationController());
}

// --- ImagePlayController

void ImagePlayController::viewDidLoad() {
    // The base sets the video title and background, so the image versions must be set after it.
    callSuper(typeid(VideoPlayController), "viewDidLoad", [&] { VideoPlayController::viewDidLoad(); });
    setTitle("图片浏览");
    if (bgImageView) bgImageView->setImage(platform::Image::named("photo_bg.png"));
}

void ImagePlayController::moreloadTableViewDataSource() {
    VideoPlayController::moreloadTableViewDataSource();
    // Leaves the requested page number one ahead of the page asked below: with currentPageNum at
    // 2, the request asks page 2 and reqPageNum becomes 3.
    reqPageNum = currentPageNum + 1;
    // The further request asks the next page, the one the base just asked (it takes that request's
    // place), so that no page is skipped.
    curListTask = FileSystemManager::instance().listMediaFiles(currentFolderId, kMediaListImageType, currentSFolderId,
                                                               true, reqPageSize(), currentPageNum, loadListRecursive());
}

void ImagePlayController::tableViewDidSelectRowAtIndexPath(platform::ui::TableView& tableView, const IndexPath& indexPath) {
    // Comes before the checks, so a row that opens nothing loses its highlight too.
    tableView.deselectRowAtIndexPath(indexPath, true);
    const auto file = getLegalFileWithIndex(indexPath.row);
    auto& facade = FileSystemManager::instance();
    if (!file || facade.getFileMediaType(*file) != kMediaListImageType) return;
    const auto images = facade.filterFileList(fileLists, kMediaListImageType);
    std::vector<std::shared_ptr<BrowserPhoto>> photos;
    std::uint64_t start = 0;
    for (const auto& image : images) {
        // The viewer needs a position among the images, not the table row, since other files are
        // filtered out. The size before the push is that position: for image ids 7, 9 and 12,
        // tapping 9 gives 1. Without a match it stays 0.
        if (image->fileId == file->fileId) start = photos.size();
        photos.push_back(BrowserPhoto::photoWithFile(image));
    }
    auto browser = std::make_shared<CloudPhotoBrowser>(photos);
    browser->setInitialPageIndex(start);
    if (const auto navigation = navigationController()) navigation->pushViewController(browser, true);
}

// --- MusicListController

MusicListController::~MusicListController() { audioObserver_.reset(); }

void MusicListController::addAudioPlayNotify() {
    // The token is held in a member, and a second call replaces it, so the screen holds at most
    // one.
    audioObserver_ = platform::NotificationCenter::defaultCenter().observe(APMAudioItemStateChangedNotification, nullptr,
                                                                          [](const platform::Notification&) {});
}

// Harmless when nothing is being observed, since resetting an empty pointer does nothing.
void MusicListController::removeAudioNotify() { audioObserver_.reset(); }

// --- DocumentListController_iPad

void DocumentListController_iPad::viewDidLoad() {
    // Set before the base class loads, so the first rows are already laid out at this height.
    if (myTableView) myTableView->setRowHeight(60);
    callSuper(typeid(DocumentListController), "viewDidLoad", [&] { DocumentListController::viewDidLoad(); });
    view()->setBackgroundColor(platform::Color::clear());
    // Clears the video background that the inherited loading has just set, so this must stay after
    // the base call.
    if (bgImageView) bgImageView->setImage({});
}
