/*
 * Loads a folder's media in pages: viewDidLoad drops the cached list before the base sets up the
 * screen, and reloadFolder either asks FileSystemManager for one page or, for media type 0, leaves
 * the load to the base.
 */
#include "photos/tablet/VideoPlayController.h"

#include "files/FileSystemManager.h"
#include "platform/graphics/image.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/table_view.h"

CV_REGISTER_CLASS(VideoPlayController, "VideoPlayController", "FileBrowserController");

void VideoPlayController::viewDidLoad() {
    FileSystemManager::instance().clearCurrentMediaFileListOfFolder(currentFolderId, currentSFolderId);
    callSuper(typeid(FileBrowserController), "viewDidLoad", [&] { FileBrowserController::viewDidLoad(); });
    showToolView(false);
    if (myTableView) myTableView->setFrame(view()->bounds());
    setTitle("视频播放");
    if (bgImageView) bgImageView->setImage(platform::Image::named("video_bg.png"));
    navigationItem()->setRightBarButtonItem(nullptr);
}

void VideoPlayController::reloadFolder(bool force) {
    progressInd()->startAnimating();
    foldTipLabel()->setHidden(true);
    _mediaType = getMediaType();
    auto& facade = FileSystemManager::instance();
    if (_mediaType == 0) {
        FileBrowserController::reloadFolder(force);
        return;
    }
    std::int64_t page = reqPageNum;
    const auto cached = static_cast<std::int64_t>(facade.currentMediaListSizeForFolder(currentFolderId, currentSFolderId));
    // With pages of 24, 50 cached entries leave a remainder of 2, so page 50 / 24 + 1 = 3 is
    // fetched by force. With 48, the requested page and the caller's force stand.
    if (cached > 0 && !fileLists.empty() && cached % reqPageSize() != 0) {
        force = true;
        page = cached / reqPageSize() + 1;
    }
    curListTask = facade.listMediaFiles(currentFolderId, _mediaType, currentSFolderId, force, reqPageSize(), page,
                                        loadListRecursive());
}
