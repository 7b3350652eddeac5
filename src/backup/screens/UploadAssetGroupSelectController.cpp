/*
 * Lists the device's albums, each cut down to the wanted kind of item, and hands a tapped album to
 * the upload container. Every appearance starts the observers and a new enumeration, and the old
 * rows stay until its end marker delivers a whole new list on the main thread. bGroupEnum gates
 * the table: it is cleared when the screen is about to appear and set once a list is complete, so
 * in between neither a notification nor reloadData redraws the rows. Album notifications edit
 * assetGroups by album URL. pickType must be set before the screen appears, since the filter reads
 * it during the enumeration.
 */
#include "backup/screens/UploadAssetGroupSelectController.h"

#include <cstdio>

#include "CloudAPI/Classes/CARespFile.h"
#include "backup/PhotoAutoBackupService.h"
#include "backup/screens/PickImageUpload.h"
#include "backup/screens/UploadAssetListWorkerViewController.h"
#include "files/screens/FolderTracker.h"
#include "photos/service/PhotoServiceCenter.h"
#include "platform/device/photo_library.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"
#include "storage/Util.h"

CV_REGISTER_CLASS(UploadAssetGroupSelectController, "UploadAssetGroupSelectController", "CloudBaseController");
CV_REGISTER_CLASS(AssetGroupChooseCell, "AssetGroupChooseCell", "UITableViewCell");

namespace {

// A bit mask: 30 is 2 + 4 + 8 + 16, one bit for each of the four kinds.
constexpr unsigned kChooserGroupTypes = 30;   // albums, events, faces and the saved photos

// Runs fn in place on the main thread and otherwise queues it without waiting. A caller can't
// count on fn having run on return, so whatever fn captures has to outlive the call.
void chooserOnMain(std::function<void()> fn) {
    if (platform::RunLoop::isMainThread())
        fn();
    else
        platform::DispatchQueue::main()->async(std::move(fn));
}

// The cell has to be the first object returned, because tableViewCellForRowAtIndexPath looks at
// the front of the list.
platform::ui::Nib::Objects buildAssetGroupChooseCell(const std::shared_ptr<platform::Object>&) {
    return {std::make_shared<AssetGroupChooseCell>()};
}
CV_REGISTER_NIB("AssetGroupChooseCell", buildAssetGroupChooseCell);

}  // namespace

// --- Cell

AssetGroupChooseCell::AssetGroupChooseCell() : TableViewCell(Style::Default, "AssetGroupChooseCell") {
    groupImgView = std::make_shared<platform::ui::ImageView>();
    // Aspect fill with clipping lets a thumbnail that isn't square fill its square frame, with the
    // overflow cut off.
    groupImgView->setContentMode(platform::ui::ContentMode::ScaleAspectFill);
    groupImgView->setClipsToBounds(true);
    groupNameLabel = std::make_shared<platform::ui::Label>();
    groupNameLabel->setFont(platform::Font::system(16));
    assetCount = std::make_shared<platform::ui::Label>();
    assetCount->setFont(platform::Font::system(13));
    assetCount->setTextColor(Util::colorFromHexRGB("888888"));
    contentView()->addSubview(groupImgView);
    contentView()->addSubview(groupNameLabel);
    contentView()->addSubview(assetCount);
    setAccessoryType(AccessoryType::DisclosureIndicator);
}

// The 50-point picture leaves 7.5 above and below it in the 65-point row. The labels start at 70
// (10 + 50 + 10) and keep 10 free on the right, so a content view 320 wide gives them 240.
void AssetGroupChooseCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const auto bounds = contentView()->bounds();
    groupImgView->setFrame({10, 7.5, 50, 50});
    groupNameLabel->setFrame({70, 10, bounds.width() - 80, 24});
    assetCount->setFrame({70, 34, bounds.width() - 80, 20});
}

// --- Screen

UploadAssetGroupSelectController::UploadAssetGroupSelectController() = default;

UploadAssetGroupSelectController::~UploadAssetGroupSelectController() = default;

std::shared_ptr<UploadAssetGroupSelectController> UploadAssetGroupSelectController::initWithUploadFolder(
    std::int64_t folderId, const std::string& folderName) {
    auto screen = std::make_shared<UploadAssetGroupSelectController>();
    screen->setUploadFolder(folderId, folderName);
    return screen;
}

// Makes a new object instead of editing the old one, because the current one may be shared:
// chooseGroup can take it from FolderTracker's stack and passes it on to the container.
void UploadAssetGroupSelectController::setUploadFolder(std::int64_t folderId, const std::string& folderName) {
    currentUploadFolder = std::make_shared<CARespFile>();
    currentUploadFolder->fileId = folderId;
    currentUploadFolder->fileName = folderName;
}

void UploadAssetGroupSelectController::viewDidLoad() {
    callSuper(typeid(CloudBaseController), "viewDidLoad", [&] { CloudBaseController::viewDidLoad(); });
    dataTableView = std::make_shared<platform::ui::TableView>(view()->bounds());
    dataTableView->setAutoresizingMask(platform::ui::View::FlexibleWidth | platform::ui::View::FlexibleHeight);
    view()->addSubview(dataTableView);
    // Both pointers made from self share the screen's ownership while pointing at its table
    // interfaces. The screen must already be held by a shared_ptr for shared_from_this to work.
    const auto self = std::static_pointer_cast<UploadAssetGroupSelectController>(shared_from_this());
    dataTableView->setDataSource(std::shared_ptr<platform::ui::TableViewDataSource>(self, self.get()));
    dataTableView->setDelegate(std::shared_ptr<platform::ui::TableViewDelegate>(self, self.get()));
    setTitle("选择相册");
    assetGroups.clear();
    // Has to exist before the first viewWillAppear, because getAssetsGroup uses it without a null
    // check.
    assetlibrary = std::make_shared<platform::PhotoLibrary>();
}

void UploadAssetGroupSelectController::viewWillAppear(bool animated) {
    callSuper(typeid(CloudBaseController), "viewWillAppear", [&](bool a) { CloudBaseController::viewWillAppear(a); }, animated);
    addNotify();
    if (const auto navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
    Util::setOS7ViewCtrNoneFullScreenIsEdgeTopIpadUiImgIphoneUiImg(
        std::static_pointer_cast<platform::ui::ViewController>(shared_from_this()), true, {}, Util::defaultNavigationBarImage());
    // The view reaches under the bar: the list starts below it.
    if (const auto navigation = navigationController(); navigation && navigation->navigationBar() && dataTableView) {
        const auto bar = navigation->navigationBar()->frame();
        // A bar at y 20 with height 44 gives 64: the inset becomes 64 and the offset -64, which
        // puts the first row just under the bar.
        const double top = bar.y() + bar.height();
        // Acting only on a changed inset keeps the scroll position when the user comes back from a
        // pushed screen.
        if (dataTableView->contentInset().top != top) {
            dataTableView->setContentInset({top, 0, 0, 0});
            dataTableView->setContentOffset({0, -top});
        }
    }
    // Closed before the new enumeration starts, so that an album notification arriving meanwhile
    // doesn't redraw the table. The finished list replaces assetGroups as a whole.
    bGroupEnum = false;
    getAssetsGroup();
}

void UploadAssetGroupSelectController::viewWillDisappear(bool animated) {
    callSuper(typeid(CloudBaseController), "viewWillDisappear", [&](bool a) { CloudBaseController::viewWillDisappear(a); }, animated);
    removeNotify();
}

// Works on a copy, so the library's group keeps its full contents. Null entries are erased too,
// which lets the cell code call the remaining assets directly. A pickType other than 1 means
// photos: 0 and 2 give the same list.
UploadAssetGroupSelectController::Group UploadAssetGroupSelectController::filtered(const platform::AssetsGroup& group) const {
    auto copy = std::make_shared<platform::AssetsGroup>(group);
    const auto wanted = pickType == 1 ? platform::Asset::Type::Video : platform::Asset::Type::Photo;
    std::erase_if(copy->assets, [wanted](const auto& asset) { return !asset || asset->type != wanted; });
    return copy;
}

// Collects the albums in two lists shared by the callbacks, then joins them at the end marker. The
// blocks hold the screen weakly, so a screen that has gone away ends the work quietly instead of
// being kept alive by it.
void UploadAssetGroupSelectController::getAssetsGroup() {
    const std::weak_ptr<UploadAssetGroupSelectController> weak =
        std::static_pointer_cast<UploadAssetGroupSelectController>(shared_from_this());
    platform::DispatchQueue::main()->async([weak] {
        const auto self = weak.lock();
        if (!self) return;
        auto list = std::make_shared<Groups>();
        auto cameraRolls = std::make_shared<Groups>();
        self->assetlibrary->enumerateGroupsWithTypes(
            kChooserGroupTypes,
            [weak, list, cameraRolls](std::shared_ptr<const platform::AssetsGroup> group, bool*) {
                const auto screen = weak.lock();
                if (!screen) return;
                if (group) {
                    auto kept = screen->filtered(*group);
                    // The test comes after the filter: an album with 20 photos and no video is
                    // left out when videos are wanted.
                    if (kept->assets.empty()) return;
                    (group->type == platform::AssetsGroup::SavedPhotos ? cameraRolls : list)->push_back(kept);
                    return;
                }
                // A null group marks the end of the enumeration. Each camera roll goes in at the
                // front, so rolls A, B and albums X, Y give B, A, X, Y.
                for (const auto& roll : *cameraRolls) list->insert(list->begin(), roll);
                platform::DispatchQueue::main()->sync([weak, list] {
                    if (const auto s = weak.lock()) {
                        // The flag comes first, because reloadTableView returns early while it is
                        // false.
                        s->bGroupEnum = true;
                        s->reloadTableView(*list);
                    }
                });
            },
            [weak](const platform::Error& error) {
                // These two codes also bring up the message of PickImageUpload; any other error is
                // just logged.
                if (error.code == platform::kAssetsLibraryAccessUserDeniedError || error.code == -3312)
                    platform::DispatchQueue::main()->async([] { PickImageUpload::showError(); });
                std::fprintf(stderr, "A problem occured %s\n", error.localizedDescription().c_str());
                platform::DispatchQueue::main()->sync([weak] {
                    // An empty optional makes reloadTableView return at once, so a failed
                    // enumeration leaves the rows of the last good one in place.
                    if (const auto s = weak.lock()) s->reloadTableView(std::nullopt);
                });
            });
    });
}

// An absent list means failure and is ignored, while a present but empty one is a valid result and
// clears the table.
void UploadAssetGroupSelectController::reloadTableView(const std::optional<Groups>& groups) {
    if (!groups || !bGroupEnum) return;
    assetGroups = *groups;
    if (dataTableView) dataTableView->reloadData();
}

void UploadAssetGroupSelectController::reloadData() {
    if (bGroupEnum && dataTableView) dataTableView->reloadData();
}

// The flag keeps a second appearance without a disappearance between from adding the observers
// twice, which would handle each notification twice.
void UploadAssetGroupSelectController::addNotify() {
    if (bAddNotify) return;
    bAddNotify = true;
    const std::weak_ptr<UploadAssetGroupSelectController> weak =
        std::static_pointer_cast<UploadAssetGroupSelectController>(shared_from_this());
    auto& center = platform::NotificationCenter::defaultCenter();
    notifyTokens_.push_back(center.observe(UMDidAddAssetsGroupNotification, nullptr, [weak](const platform::Notification& note) {
        const auto* posted = static_cast<const platform::AssetsGroup*>(note.object);
        if (!posted) return;
        // Copied before the hop to the main thread, because the block may run after the poster has
        // returned and its object is gone.
        auto group = std::make_shared<const platform::AssetsGroup>(*posted);
        chooserOnMain([weak, group] {
            const auto self = weak.lock();
            // An album already listed is skipped, so a repeated notification doesn't add a second
            // row.
            if (!self || self->containsGroupUrl(group->url)) return;
            self->assetGroups.push_back(group);
            // The argument becomes a temporary optional with its own copy of the list, so the
            // assignment inside reloadTableView doesn't read from the vector it writes.
            self->reloadTableView(self->assetGroups);
        });
    }));
    notifyTokens_.push_back(center.observe(UMDidRemoveAssetsGroupFinishedNotification, nullptr, [weak](const platform::Notification& note) {
        const auto* posted = static_cast<const platform::Value*>(note.object);
        // Stays empty when the posted value is missing or isn't text; removeGroupByUrl then
        // returns false and the table isn't reloaded.
        std::optional<std::string> url;
        if (posted && posted->isText()) url = posted->toText();
        chooserOnMain([weak, url] {
            const auto self = weak.lock();
            if (self && self->removeGroupByUrl(url)) self->reloadTableView(self->assetGroups);
        });
    }));
}

void UploadAssetGroupSelectController::removeNotify() {
    if (!bAddNotify) return;
    bAddNotify = false;
    notifyTokens_.clear();
}

// Uses the same URL test as removeGroupByUrl, so an album counted as present here can also be
// found for removal.
bool UploadAssetGroupSelectController::containsGroupUrl(const std::string& url) const {
    for (const auto& group : assetGroups)
        if (Util::isAssetsGroupUrl(group->url, url)) return true;
    return false;
}

bool UploadAssetGroupSelectController::removeGroupByUrl(const std::optional<std::string>& url) {
    if (!url) return false;
    for (auto it = assetGroups.begin(); it != assetGroups.end(); ++it) {
        if (Util::isAssetsGroupUrl((*it)->url, *url)) {
            // erase invalidates the iterator, so the loop has to end here. One match goes per
            // call, which is enough while addNotify refuses duplicates.
            assetGroups.erase(it);
            return true;
        }
    }
    return false;
}

std::int64_t UploadAssetGroupSelectController::tableViewNumberOfRowsInSection(platform::ui::TableView&, std::int64_t) {
    return static_cast<std::int64_t>(assetGroups.size());
}

// Tries a recycled cell, then the registered nib, then a plain new cell, so the result is never
// null. The reuse identifier must stay the one the cell's constructor passes to its base.
std::shared_ptr<platform::ui::TableViewCell> UploadAssetGroupSelectController::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<AssetGroupChooseCell>(table.dequeueReusableCell("AssetGroupChooseCell"));
    if (!cell) {
        const auto objects = platform::ui::Nib::load("AssetGroupChooseCell");
        cell = objects.empty() ? nullptr : std::dynamic_pointer_cast<AssetGroupChooseCell>(objects.front());
        if (!cell) cell = std::make_shared<AssetGroupChooseCell>();
    }
    // assetGroups can shrink without a reload while bGroupEnum is false, so the table may still
    // ask for a row that no longer exists.
    if (indexPath.row < 0 || indexPath.row >= static_cast<std::int64_t>(assetGroups.size())) return cell;
    const auto& group = assetGroups[static_cast<std::size_t>(indexPath.row)];
    // The newest item that gives a thumbnail.
    platform::Image thumb;
    for (auto it = group->assets.rbegin(); it != group->assets.rend(); ++it) {
        thumb = (*it)->thumbnail();
        if (!thumb.isNull()) break;
    }
    // Set even when no item gave a thumbnail, so that a recycled cell doesn't keep the picture of
    // its previous album.
    cell->groupImgView->setImage(thumb);
    cell->groupNameLabel->setText(group->name);
    cell->assetCount->setText(std::to_string(group->assets.size()));
    return cell;
}

void UploadAssetGroupSelectController::tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table,
                                                                        const platform::ui::IndexPath& indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row < 0 || indexPath.row >= static_cast<std::int64_t>(assetGroups.size())) return;
    chooseGroup(assetGroups[static_cast<std::size_t>(indexPath.row)]);
}

// Settles the folder anew on every tap, so a folder given through setUploadFolder is replaced
// here. In folder mode an empty stack leaves it null, which the container's pages turn into id 0
// and an empty name.
void UploadAssetGroupSelectController::chooseGroup(const Group& group) {
    if (uploadToCloudPhotoAlbum) {
        auto& hub = PhotoServiceCenter::instance();
        currentUploadFolder = std::make_shared<CARespFile>();
        currentUploadFolder->fileId = hub.getDefaultPhotoFolderId(false);
        hub.getCloudPhotoAlbumDefaultPath([this](const std::string& name, const std::string& display) {
            currentUploadFolder->fileName = name;
            path = display;
        });
    } else {
        const auto stack = FolderTracker::instance().getFolderStack(navigationController());
        if (stack && !stack->empty()) {
            path = FolderTracker::getFolderPath(*stack).value_or("");
            // The back of the stack is the destination, while path is built from the whole stack.
            currentUploadFolder = stack->back();
        } else {
            path.clear();
            currentUploadFolder = nullptr;
        }
    }
    // The fields are filled before the push, because the container copies them into its pages when
    // its view loads.
    auto container = std::make_shared<UploadAssetListWorkerContainerViewController>();
    container->assetGroup = group;
    container->albumInfo = albumInfo;
    container->currentUploadFolder = currentUploadFolder;
    container->path = path;
    container->uploadToCloudPhotoAlbum = uploadToCloudPhotoAlbum;
    if (const auto navigation = navigationController()) navigation->pushViewController(container, true);
}
