// The album screen's operations on selected photos: save, set shoot time, set cover, move, remove.
#include <string>
#include <utility>

#include "CloudAPI/Classes/CAPhotoRecords.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "UI/CommonUI/alerts/CloudActionSheet.h"
#include "files/FileOper.h"
#include "photos/albums/AlbumDetailViewController.h"
#include "photos/service/CloudPhotosManager.h"
#include "photos/service/PhotoAlbumManager.h"
#include "photos/service/PhotoServiceCenter.h"
#include "photos/timeline/PhotoSetDateMaskViewController.h"
#include "platform/foundation/interceptors.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/toast_overlay.h"
#include "platform/ui/window.h"
#include "storage/Util.h"
#include "CmnLib/Swizzle.h"

// didSelecteOper() passes this same text to the interceptors, so the two have to stay equal.
CV_DECLARE_METHODS("AlbumDetailViewController::didSelecteOper");

namespace {

// On the main thread the work has finished when this returns; from another thread it is only
// queued and runs later, so it must own whatever it uses.
void albumOperOnMain(std::function<void()> work) {
    if (platform::RunLoop::isMainThread())
        work();
    else
        platform::RunLoop::main().post(std::move(work));
}

// A record that is not a photo counts as one without shoot time.
bool albumOperHasNoShootTime(const std::shared_ptr<CARespFile>& file) {
    const auto photo = std::dynamic_pointer_cast<CARespPhotoFile>(file);
    return !photo || !photo->shootTime;
}

}  // namespace

// Needs no screen, so the answers below can still report their result after the screen has gone.
void AlbumDetailViewController::toast(const std::string& message) {
    platform::ui::ToastOverlay::makeToast(Util::mainWindow(), message, 1.5, "bottom");
}

// One selected photo without shoot time gives 26, 28, 27, 29, 3; two photos that both have one
// give 26, 29, 3. runOper() maps these numbers to the actions, so a new entry needs a case there.
std::vector<std::shared_ptr<FileOper>> AlbumDetailViewController::getMutilSelectOperList() {
    const auto files = getSelectFiles();
    std::vector<std::shared_ptr<FileOper>> opers{FileOper::FileOperWithType(26)};
    for (const auto& file : files)
        if (albumOperHasNoShootTime(file)) {
            opers.push_back(FileOper::FileOperWithType(28));
            // One photo without shoot time is enough; going on would add the operation once per
            // such photo.
            break;
        }
    if (files.size() == 1) opers.push_back(FileOper::FileOperWithType(27));
    opers.push_back(FileOper::FileOperWithType(29));
    opers.push_back(FileOper::FileOperWithType(3));
    return opers;
}

void AlbumDetailViewController::didSelecteOper(const std::shared_ptr<FileOper>& oper) {
    if (!oper) return;
    platform::Interceptors::run<void(AlbumDetailViewController&, const std::shared_ptr<FileOper>&)>(
        className(), "AlbumDetailViewController::didSelecteOper",
        [](AlbumDetailViewController& screen, const std::shared_ptr<FileOper>& chosen) {
            // The operation arrives here through the interceptor chain, so it is checked again
            // before it is dereferenced.
            if (chosen) screen.runOper(*chosen);
        },
        *this, oper);
}

void AlbumDetailViewController::runOper(const FileOper& oper) {
    switch (oper.operType()) {
        case 26: savePhotos(); break;
        case 28: showSetDateView(); break;
        case 27: setSelectedPhotoAsCover(); break;
        case 29: moveSelectedPhotos(); break;
        case 3: removeSelectedPhotos(); break;
        default: break;
    }
}

void AlbumDetailViewController::removeSelectedPhotos() {
    const auto files = getSelectFiles();
    if (files.empty()) return;
    AlbumPhotoList photos;
    for (const auto& file : files)
        if (auto photo = std::dynamic_pointer_cast<CARespPhotoFile>(file)) photos.push_back(std::move(photo));
    // The sheet's action holds the screen strongly, so it is still there when the user decides;
    // the answer to the removal request holds it only weakly.
    const auto screen = self();
    CloudActionSheet::showActionSheetWithNoteTitle(
        std::optional<std::string>("移除后可在云相册照片列表中找到"), {},
        "删除" + std::to_string(files.size()) + "个文件", [screen, photos](std::int64_t index) {
            // Index 0 is the delete button. Any other choice leaves the selection as it was.
            if (index != 0) return;
            // Ending the selection here does not affect the removal, since the photos were
            // collected before the sheet opened.
            screen->cancelMutilSelect();
            screen->showWaitProgress("");
            const auto manager = screen->currentPhotoAlbumManager();
            if (!manager) return;
            const std::weak_ptr<AlbumDetailViewController> weak = screen;
            // The answer brings the photos with shoot time first, while
            // justRelaodWithNoTimePhotoList() takes those without first. Both lists have the same
            // type, so the compiler would not notice a swap.
            manager->removeAlbumPhotoList(photos, screen->albumId(), [weak](auto haveTime, auto noTime, auto) {
                if (const auto target = weak.lock())
                    target->justRelaodWithNoTimePhotoList(noTime.value_or(AlbumPhotoList{}), haveTime.value_or(AlbumPhotoList{}));
            });
        });
}

void AlbumDetailViewController::moveSelectedPhotos() {
    const auto files = getSelectFiles();
    if (files.empty()) return;
    // Checked before the selection is cancelled, so the user can deselect some photos and try
    // again.
    if (files.size() > kBatchLimit) {
        toast("单次最多只能移动200张照片哦~");
        return;
    }
    // Without the hook, or when it returns no chooser, nothing happens and the selection stays.
    if (!AlbumDetailHooks::makeMoveScreen) return;
    const std::weak_ptr<AlbumDetailViewController> weak = self();
    auto chooser = AlbumDetailHooks::makeMoveScreen(
        albumId(), files, [weak](AlbumDetailHooks::PhotoList haveTime, AlbumDetailHooks::PhotoList noTime, std::optional<CloudAPIError>) {
            if (const auto screen = weak.lock()) screen->justRelaodWithNoTimePhotoList(std::move(noTime), std::move(haveTime));
        });
    if (!chooser) return;
    cancelMutilSelect();
    if (const auto root = Util::rootViewController()) root->presentViewController(chooser, true);
}

void AlbumDetailViewController::setSelectedPhotoAsCover() {
    const auto files = getSelectFiles();
    // A cover is exactly one photo, which is also why 27 is offered only for a single selected
    // file.
    if (files.size() != 1) return;
    const auto photo = std::dynamic_pointer_cast<CARespPhotoFile>(files.front());
    if (!photo) return;
    const auto manager = PhotoServiceCenter::instance().photoAlbumManager();
    showWaitProgress("");
    const std::weak_ptr<AlbumDetailViewController> weak = self();
    manager->setAlbumCoverAlbumId(photo, albumId(), [weak](std::optional<CloudAPIError> error) {
        // The error is reduced to a flag before the hop to the main thread. An error record with
        // code 0 counts as success, and the toast appears even if the screen is gone.
        albumOperOnMain([weak, failed = error && error->code != 0] {
            if (const auto screen = weak.lock()) screen->hideWaitProgress();
            toast(failed ? "设置封面失败" : "设置封面成功");
        });
    });
    cancelMutilSelect();
}

void AlbumDetailViewController::showSetDateView() {
    PhotoSetDateMaskViewController::showSetDateView(photoSetDateView,
                                                    std::static_pointer_cast<PhotoSetDateMaskViewDelegate>(self()));
}

// Sets the date only on selected photos that have no shoot time. The batch limit counts just
// those, so a larger selection with few undated photos still passes.
void AlbumDetailViewController::setPhotoDate(platform::Date date) {
    CloudPhotoList undated;
    for (const auto& file : getSelectFiles()) {
        auto photo = std::dynamic_pointer_cast<CARespPhotoFile>(file);
        if (photo && !photo->shootTime) undated.push_back(std::move(photo));
    }
    if (undated.size() > kBatchLimit) {
        toast("单次最多只能设置200张照片哦~");
        return;
    }
    const auto manager = currentCloudPhotoManager();
    if (!manager) return;
    showWaitProgress("");
    const std::weak_ptr<AlbumDetailViewController> weak = self();
    manager->setShootTimeForPhotoList(undated, date, [weak](CloudPhotoList, const CloudAPIError& error) {
        albumOperOnMain([weak, code = error.code] {
            const auto screen = weak.lock();
            if (code != 0) {
                if (screen) screen->hideWaitProgress();
                toast("设置时间失败");
                return;
            }
            // The dated photos belong to another section now, so the list is loaded again. The
            // progress display stays up here and is hidden when that loading answers.
            if (screen) screen->refreshTableViewDataSource();
            toast("设置时间成功");
        });
    });
    // The date picker and the selection close as soon as the request is sent, without waiting for
    // its result.
    if (photoSetDateView) photoSetDateView->cancel_Click();
    cancelMutilSelect();
}
