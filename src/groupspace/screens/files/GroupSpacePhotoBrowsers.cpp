/*
 * Builds two group photo viewers on top of CloudPhotoBrowser and registers their makers with
 * PhotoViewerFactory. In the first, checkCanDelete is the one rule for deletion: it decides
 * whether the multi-selection list offers it and whether a toolbar tap goes on to the base viewer.
 * The second shows no toolbar and carries the file it was opened with. The group uploader's shared
 * instance and the layout name for its picker are set up here too.
 */
#include "groupspace/screens/files/GroupSpacePhotoBrowsers.h"

#include <mutex>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "files/FileOper.h"
#include "groupspace/screens/files/Space_PickImageUpload.h"
#include "platform/device/device.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"
#include "platform/ui/toolbar.h"
#include "viewers/BrowserPhoto.h"
#include "viewers/PhotoViewerFactory.h"

CV_REGISTER_CLASS(GroupManager_PhotoBrowserViewController, "GroupManager_PhotoBrowserViewController",
                  "CloudPhotoBrowser");
CV_REGISTER_CLASS(SpaceFooterPhotoBrowser, "SpaceFooterPhotoBrowser", "CloudPhotoBrowser");
CV_REGISTER_CLASS(Space_PickImageUpload, "Space_PickImageUpload", "PickImageUpload");

// The group uploads' picker: the multi-selection picker's layout.
CV_REGISTER_NIB("SpaceUIMutilImagePicker", [](const std::shared_ptr<platform::Object>& owner) {
    return platform::ui::Nib::load("UIMultiImagePickerController", owner);
});

namespace {

void groupViewerShowBar(CloudPhotoBrowser& viewer) {
    if (const auto nav = viewer.navigationController()) nav->setNavigationBarHidden(false, false);
}

}  // namespace

// --- GroupManager_PhotoBrowserViewController

bool GroupManager_PhotoBrowserViewController::checkCanDelete() const {
    // The right settles it at once. Without it the picture's creator must match the signed-in
    // account, and a missing file, creator or user means no. The empty-name test matters because a
    // creator without an account name would otherwise equal a user without a login name.
    if (hasRight_) return true;
    const auto file = respFile();
    const auto user = APIUtil::getUserInfo();
    return file && file->creator && user && !user->loginName.empty() && file->creator->userAccount == user->loginName;
}

void GroupManager_PhotoBrowserViewController::viewWillAppear(bool animated) {
    callSuper(typeid(CloudPhotoBrowser), "viewWillAppear", [&](bool a) { CloudPhotoBrowser::viewWillAppear(a); }, animated);
    // Comes after the base step, so the navigation bar ends up shown whatever that step did with
    // it.
    groupViewerShowBar(*this);
}

std::vector<std::shared_ptr<FileOper>> GroupManager_PhotoBrowserViewController::getMutilSelectOperList() {
    std::vector<std::shared_ptr<FileOper>> list{FileOper::FileOperWithType(1), FileOper::FileOperWithType(12)};
    // The rule is asked anew for each list, against the current picture. The types come out as 1,
    // 12, 3, 13 when deletion is allowed and as 1, 12, 13 when it is not.
    if (checkCanDelete()) list.push_back(FileOper::FileOperWithType(3));
    list.push_back(FileOper::FileOperWithType(13));
    return list;
}

std::vector<std::shared_ptr<platform::ui::BarButtonItem>> GroupManager_PhotoBrowserViewController::getToolBarItems() {
    // The viewer holds its buttons, so a strong pointer inside their actions would form a cycle
    // and keep the viewer alive after it closes.
    const std::weak_ptr<CloudPhotoBrowser> weak = std::dynamic_pointer_cast<CloudPhotoBrowser>(shared_from_this());
    const bool tablet = platform::Device::isTablet();
    // Builds one button from the device's image names and a member function to run on tap. Phones
    // have no separate highlighted image and pass an empty name.
    const auto item = [&](const char* tabletName, const char* tabletHigh, const char* phoneName, std::int64_t tag,
                          void (CloudPhotoBrowser::*step)()) {
        return barButtonItemWithName(tablet ? tabletName : phoneName, tablet ? tabletHigh : "", tag, [weak, step] {
            if (const auto self = weak.lock()) ((*self).*step)();
        });
    };
    const auto save = item("scanPhotoDownload.png", "scanPhotoDownload_click.png", "imgSaveLibrary_normal.png", 3,
                           &CloudPhotoBrowser::saveAlbum);
    const auto original = item("scanPhotoOri.png", "scanPhotoOri_click.png", "imgOriginal.png", 5,
                               &CloudPhotoBrowser::downOriginImg);
    // The pointer names the base method, but the call is virtual, so a tap runs this class's
    // deleteOriginImg and its permission check. The button is present even when deletion isn't
    // allowed, unlike the entry in getMutilSelectOperList.
    const auto remove = item("scanPhotoDel.png", "scanPhotoDel_click.png", "imgDelete.png", 5,
                             &CloudPhotoBrowser::deleteOriginImg);
    using Item = platform::ui::BarButtonItem;
    // Flexible spaces at both ends and between the buttons spread the three evenly at any width.
    return {Item::flexibleSpace(), save, Item::flexibleSpace(), original, Item::flexibleSpace(), remove,
            Item::flexibleSpace()};
}

void GroupManager_PhotoBrowserViewController::deleteOriginImg() {
    // The check stands before the base call, since that call begins the deletion itself.
    if (!checkCanDelete()) {
        toastOnView("权限不足", false);
        return;
    }
    CloudPhotoBrowser::deleteOriginImg();
}

// --- SpaceFooterPhotoBrowser

void SpaceFooterPhotoBrowser::viewWillAppear(bool animated) {
    callSuper(typeid(CloudPhotoBrowser), "viewWillAppear", [&](bool a) { CloudPhotoBrowser::viewWillAppear(a); }, animated);
    groupViewerShowBar(*this);
}

std::shared_ptr<platform::ui::Toolbar> SpaceFooterPhotoBrowser::createToolbar() {
    // The width is read once from the view; the flexible mask below lets the bar follow later size
    // changes.
    auto bar = std::make_shared<platform::ui::Toolbar>(platform::Rect(0, 0, view()->bounds().width(), 44));
    bar->setHidden(true);
    bar->setBarTintColor(platform::Color::white());
    bar->setAlpha(0.5);
    bar->setAutoresizingMask(platform::ui::View::FlexibleWidth);
    return bar;
}

// --- Space_PickImageUpload

Space_PickImageUpload& Space_PickImageUpload::instance() {
    static std::once_flag once;
    static std::shared_ptr<Space_PickImageUpload>* held = nullptr;   // never destroyed
    // call_once lets the first caller build and start the uploader while other threads wait, so
    // none of them sees it before start has returned. start must not call instance() itself, as
    // entering the same call_once again would deadlock.
    std::call_once(once, [] {
        // The constructor is protected, so make_shared can't reach it. The object already belongs
        // to a shared_ptr when start runs.
        held = new std::shared_ptr<Space_PickImageUpload>(new Space_PickImageUpload);
        (*held)->start();
    });
    return **held;
}

// --- Makers

void GroupSpacePhotoBrowsers::install() {
    using Kind = MediaOpenManager::PhotoViewerKind;
    PhotoViewerFactory::installViewerMaker(
        Kind::GroupManager, [](const MediaOpenManager::PhotoViewerOpening& opening,
                               const std::vector<std::shared_ptr<BrowserPhoto>>& photos) -> std::shared_ptr<CloudPhotoBrowser> {
            auto viewer = std::make_shared<GroupManager_PhotoBrowserViewController>(photos);
            // hasRight_ begins as false, so without this line even a user with the right could
            // delete only pictures of their own.
            viewer->setHasRight(opening.hasRight);
            return viewer;
        });
    PhotoViewerFactory::installViewerMaker(
        Kind::SpaceFooter, [](const MediaOpenManager::PhotoViewerOpening& opening,
                              const std::vector<std::shared_ptr<BrowserPhoto>>& photos) -> std::shared_ptr<CloudPhotoBrowser> {
            auto viewer = std::make_shared<SpaceFooterPhotoBrowser>(photos);
            viewer->setRespFile(opening.respFile);
            return viewer;
        });
}
