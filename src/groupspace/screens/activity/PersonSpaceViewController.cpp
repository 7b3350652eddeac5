/*
 * Shows the personal upload records as a feed on top of SpaceFooterViewController and opens the
 * folder of a tapped record. A page is requested from GroupSpaceManager, and a notification
 * observer passes the answer on, so addNotification has to run before an answer can be received.
 * The tablet subclass chooses its own cells and heights and looks for a local thumbnail before
 * turning to a cloud address. Those lookups answer through callbacks, which hold the screen and
 * cell weakly and change views on the main thread.
 */
#include "groupspace/screens/activity/PersonSpaceViewController.h"

#include <algorithm>

#include "CloudAPI/Classes/CAGroupActivityTasks.h"
#include "CloudAPI/Classes/CAGroupSpaceRecords.h"
#include "CmnLib/CmnFunc.h"
#include "UI/CommonUI/widgets/RemoteImageView.h"
#include "files/screens/FileManagerController.h"
#include "files/screens/FileManagerViewController_iPad.h"
#include "groupspace/GroupSpaceManager.h"
#include "groupspace/GroupSpaceNotifications.h"
#include "platform/device/device.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/color.h"
#include "platform/graphics/image.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/toast_overlay.h"
#include "storage/LocalThumbnailManager.h"
#include "storage/Util.h"
#include "transfer/screens/MediaOpenManager.h"

CV_REGISTER_CLASS(PersonSpaceViewController, "PersonSpaceViewController", "SpaceFooterViewController");
CV_REGISTER_CLASS(PersonSpaceViewController_iPad, "PersonSpaceViewController_iPad", "PersonSpaceViewController");

namespace {

// A record without a file list counts as zero files.
std::size_t uploadedCount(const CAResGroupSpaceRecode& record) { return record.files ? record.files->size() : 0; }

}  // namespace

// --- PersonSpaceViewController

void PersonSpaceViewController::viewDidLoad() {
    callSuper(typeid(SpaceFooterViewController), "viewDidLoad", [&] { SpaceFooterViewController::viewDidLoad(); });
    setTitle("我的动态");
}

std::shared_ptr<CAResGroupSpaceFiles> PersonSpaceViewController::getCacheInfo() {
    return GroupSpaceManager::getGroupSpaceInfo(GroupSpaceManager::kPersonal, 0);
}

void PersonSpaceViewController::addNotification() {
    // A second call would otherwise register a second observer and handle each answer twice.
    if (!observers_.empty()) return;
    // Weak, so that the registered callback does not keep the screen alive. shared_from_this needs
    // a shared owner, so this cannot run from the constructor.
    const std::weak_ptr<PersonSpaceViewController> weak =
        std::static_pointer_cast<PersonSpaceViewController>(shared_from_this());
    observers_.push_back(platform::NotificationCenter::defaultCenter().observe(
        GETPERSONGROUPSPACEINFONOTIFICATION, nullptr, [weak](const platform::Notification& note) {
            if (const auto self = weak.lock()) self->getAllGroupSpaceRecode(note);
        }));
}

// Asks for a page without a starting time stamp.
void PersonSpaceViewController::getSpaceMethod() { getGroupInfo("", 0, kPageSize); }

// Returns no records itself: the observer set up in addNotification hands them to
// getAllGroupSpaceRecode. Offline, nothing is sent and the user gets a toast for 2 seconds.
void PersonSpaceViewController::getGroupInfo(const std::string& timeStamp, std::int64_t opType, std::int64_t pageSize) {
    if (CmnFunc::checkCanUseNetwork()) {
        GroupSpaceManager::instance().getPersonGroupSpaceDynimac(timeStamp, opType, pageSize, false);
        return;
    }
    const auto navigation = feedNavigation();
    // The toast goes on the navigation's view when there is one, else on the screen's own view.
    platform::ui::ToastOverlay::makeToast(navigation ? navigation->view() : view(), "网络连接失败", 2, "bottom");
    // No request is under way, so a later pull may try again.
    noRequestSent();
}

// Picks the same screen as openFolder, but with only an id at hand it sets no title. The second
// argument is ignored.
void PersonSpaceViewController::getFolderInfo(std::int64_t folderId, std::int64_t) {
    std::shared_ptr<platform::ui::ViewController> screen;
    if (platform::Device::isTablet())
        screen = FileManagerViewController_iPad::initLoadFolderId(folderId, 0);
    else
        screen = FileManagerController::initLoadFolderId(folderId, 0);
    // Without a navigation controller the new screen is simply dropped.
    if (const auto navigation = feedNavigation()) navigation->pushViewController(screen, true);
}

void PersonSpaceViewController::openFolder(const CAResGroupSpaceRecode& record) {
    std::shared_ptr<platform::ui::ViewController> screen;
    if (platform::Device::isTablet())
        screen = FileManagerViewController_iPad::initLoadFolderId(record.folderId, 0);
    else
        screen = FileManagerController::initLoadFolderId(record.folderId, 0);
    // The screen is loaded by id, so the name from the record is set as its title here.
    screen->setTitle(record.folderName);
    if (const auto navigation = feedNavigation()) navigation->pushViewController(screen, true);
}

void PersonSpaceViewController::didSelectCell(const platform::ui::IndexPath& indexPath) {
    // An index path without a record does nothing.
    if (const auto record = itemAtIndexPath(indexPath)) openFolder(*record);
}

void PersonSpaceViewController::didSelectCell(const std::shared_ptr<platform::ui::TableViewCell>&,
                                              const GroupSpaceRecodePtr& item) {
    if (item) openFolder(*item);
}

// --- PersonSpaceViewController_iPad

void PersonSpaceViewController_iPad::viewDidLoad() {
    callSuper(typeid(PersonSpaceViewController), "viewDidLoad", [&] { PersonSpaceViewController::viewDidLoad(); });
    // Must follow the parent's viewDidLoad, which sets its own title and would overwrite this one.
    setTitle("最近上传");
}

// Made on first use and then shared by the rows of this screen. There is no lock, so call it from
// the main thread.
const std::shared_ptr<LocalThumbnailManager>& PersonSpaceViewController_iPad::localThumbnailMgr() {
    if (!localThumbnailMgr_) localThumbnailMgr_ = std::make_shared<LocalThumbnailManager>();
    return localThumbnailMgr_;
}

// The document test comes first because a lone document also has a count of 1 and would otherwise
// get the picture cell. A record that is not a document row and has no files falls to the
// four-picture cell. The cases must match those of heightForItem, or a cell gets another kind's
// height.
std::optional<std::string> PersonSpaceViewController_iPad::getCellIdentifierByItem(const GroupSpaceRecodePtr& item) {
    if (!item) return std::nullopt;
    if (isDocumentRow(*item)) return std::string("GroupSpaceFilesCell_iPad");
    return std::string(uploadedCount(*item) == 1 ? "SingleImageGroupSpaceCell_iPad" : "GroupSpaceImageCell_iPad");
}

// Three documents give 50 * 3 + 75 = 225 and a single picture 333. Four pictures take one line, 57
// + 85 = 142; five take two, 114 + 85 = 199, and thirty still take 199 because the lines are
// capped at two. A null item takes the title height.
double PersonSpaceViewController_iPad::heightForItem(const GroupSpaceRecodePtr& item) {
    if (!item) return gettitleArrayHeight();
    const auto files = uploadedCount(*item);
    if (isDocumentRow(*item)) return 50 * static_cast<double>(files) + 75;
    if (files == 1) return 248 + 85;
    return (files > 4 ? 2 : 1) * 57.0 + 85;
}

void PersonSpaceViewController_iPad::tableCellSelectedFiles(const std::vector<GroupSpaceFilePtr>& files,
                                                            std::int64_t folderId, std::int64_t index, bool) {
    // The negative test has to come before the cast, since -1 as size_t would be a huge index. A
    // null entry is ignored as well.
    if (index < 0 || index >= static_cast<std::int64_t>(files.size()) || !files[static_cast<std::size_t>(index)]) return;
    const auto& file = files[static_cast<std::size_t>(index)];
    // The whole list goes along with the tapped file, not just that file.
    MediaOpenManager::openPreviewWithIndexPath(file, {files.begin(), files.end()}, feedNavigation(), folderId, -1, -1,
                                               getIconWithFile(*file));
}

// Works by the cell's type: a single picture and a line of pictures try local thumbnails first,
// and other cells are left to the parent class. For a line of pictures, index is the line within
// the record, not a file index.
void PersonSpaceViewController_iPad::updateSubCellContent(const std::shared_ptr<platform::ui::TableViewCell>& cell,
                                                          const GroupSpaceRecodePtr& record, std::int64_t index) {
    if (!record) return;
    const std::vector<GroupSpaceFilePtr> files = record->files ? *record->files : std::vector<GroupSpaceFilePtr>{};
    const std::weak_ptr<PersonSpaceViewController_iPad> weak =
        std::static_pointer_cast<PersonSpaceViewController_iPad>(shared_from_this());
    if (const auto single = std::dynamic_pointer_cast<SingleImgTableViewCell>(cell)) {
        if (files.empty() || !files.front()) return;
        const std::weak_ptr<SingleImgTableViewCell> weakCell = single;
        localThumbnailMgr()->getLocalImage(files.front(), [weak, weakCell, record, files](platform::Image image) {
            // Posted to the main loop even when the callback is already there, so the cell changes
            // in a later turn. Screen or cell may be gone by then, hence the check.
            platform::RunLoop::main().post([weak, weakCell, record, files, image] {
                const auto self = weak.lock();
                const auto shown = weakCell.lock();
                if (!self || !shown) return;
                if (!image) {
                    // No local picture: the parent's version fills the cell. The class name is
                    // spelled out because a plain call would come back to this override and repeat
                    // the failed lookup.
                    self->SpaceFooterViewController::updateSubCellContent(shown, record, 0);
                    return;
                }
                shown->getImage()->setImage(image);
                shown->getImage()->setHidden(false);
                shown->getImage()->setUserInteractionEnabled(true);
                auto params = std::make_shared<FileParams>();
                params->files = files;
                shown->setFile(params, [weak](const std::shared_ptr<FileParams>& tapped) {
                    if (const auto screen = weak.lock()) screen->showImage(tapped);
                });
            });
        });
        return;
    }
    const auto row = std::dynamic_pointer_cast<FourImgCell>(cell);
    if (!row) {
        SpaceFooterViewController::updateSubCellContent(cell, record, index);
        return;
    }
    const std::int64_t n = getCellImgCount();
    const std::int64_t first = index * n;
    const std::int64_t count = std::clamp<std::int64_t>(static_cast<std::int64_t>(files.size()) - first, 0, n);
    // Hides the slots past the last file, which may still hold pictures from an earlier use of the
    // cell.
    for (std::int64_t i = n - 1; i >= count; --i)
        if (const auto image = row->getImageWithIndex(i)) image->setHidden(true);
    const std::weak_ptr<FourImgCell> weakRow = row;
    for (std::int64_t i = 0; i < count; ++i) {
        const auto file = files[static_cast<std::size_t>(first + i)];
        if (!file) continue;
        // The slot numbers are captured by value, since the loop may have moved on or ended when
        // the answer comes.
        localThumbnailMgr()->getLocalImage(file, [weak, weakRow, index, i, n, file, record](platform::Image image) {
            auto apply = [weak, weakRow, index, i, n, file, record, image] {
                const auto self = weak.lock();
                const auto shown = weakRow.lock();
                if (self && shown) self->updateLocalImage(shown, index, i, n, file, record, image);
            };
            // On the main thread the picture is set at once, without waiting for another loop
            // turn; from any other thread it is posted, because views are changed on the main
            // thread.
            if (platform::RunLoop::isMainThread())
                apply();
            else
                platform::RunLoop::main().post(std::move(apply));
        });
    }
}

// Fills one slot from the local image or, failing that, from a cloud address. With neither, the
// slot is hidden and takes no taps.
void PersonSpaceViewController_iPad::updateLocalImage(const std::shared_ptr<FourImgCell>& cell, std::int64_t index,
                                                      std::int64_t imgIndex, std::int64_t imgCount,
                                                      const GroupSpaceFilePtr& file, const GroupSpaceRecodePtr& record,
                                                      const platform::Image& image) {
    const auto view = cell->getImageWithIndex(imgIndex);
    if (!view || !file || !record) return;
    // Stays empty when a local image exists, which skips the network load at the end.
    std::optional<std::pair<std::string, std::string>> address;
    if (!image) {
        address = thumbnailAddress(*file);
        if (!address) {
            view->setHidden(true);
            view->setUserInteractionEnabled(false);
            return;
        }
    } else {
        view->setImage(image);
    }
    // Undoes the hidden state an earlier file may have left on this slot.
    view->setUserInteractionEnabled(true);
    view->setHidden(false);
    auto params = std::make_shared<FileParams>();
    params->files = record->files ? *record->files : std::vector<GroupSpaceFilePtr>{};
    params->index = index * imgCount + imgIndex;
    const std::weak_ptr<PersonSpaceViewController_iPad> weak =
        std::static_pointer_cast<PersonSpaceViewController_iPad>(shared_from_this());
    cell->setFile(params, [weak](const std::shared_ptr<FileParams>& tapped) {
        if (const auto self = weak.lock()) self->showImage(tapped);
    }, imgIndex);
    if (address) {
        // Clears the slot first so that an earlier picture does not show while the new one loads.
        view->setImage(platform::Image());
        view->loadImageFromURLWithCacheURLShowLoadingWithDefaultColorMediaDic(
            address->first, Util::iconCacheURL(address->first, address->second), true, platform::Color::clear(),
            file->mediaAttr);
    }
}
