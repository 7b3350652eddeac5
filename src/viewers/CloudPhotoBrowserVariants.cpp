#include "viewers/CloudPhotoBrowserVariants.h"

#include "CloudAPI/Classes/CAPhotoRecords.h"
#include "CloudAPI/Classes/CAPhotoTasks.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "files/FileOper.h"
#include "photos/service/PhotoAlbumManager.h"
#include "photos/service/PhotoServiceCenter.h"
#include "platform/foundation/dispatch.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/toast_overlay.h"
#include "storage/Util.h"
#include "viewers/BrowserPhoto.h"

namespace {

std::vector<std::shared_ptr<FileOper>> variantOpers(std::initializer_list<std::uint64_t> types) {
    std::vector<std::shared_ptr<FileOper>> list;
    for (const auto type : types) list.push_back(FileOper::FileOperWithType(type));
    return list;
}

std::uint64_t variantStarType(const std::shared_ptr<CARespFile>& file) { return file && file->starLabel == 1 ? 7 : 6; }

void variantShowNavigationBar(CloudPhotoBrowser& viewer) {
    if (const auto nav = viewer.navigationController()) nav->setNavigationBarHidden(false, false);
}

void variantToast(const std::string& text) { platform::ui::ToastOverlay::makeToast(Util::mainWindow(), text, 1.5, "bottom"); }

}  // namespace

// --- No operations

void NoToolCloudPhotoBrowser::viewWillAppear(bool animated) {
    CloudPhotoBrowser::viewWillAppear(animated);
    variantShowNavigationBar(*this);
}

void NoToolCloudPhotoBrowser::updateTitle() {
    CloudPhotoBrowser::updateTitle();
    const auto photo = myPhoto();
    if (photo && !photo->isImageAvailable()) {
        if (spinner) startSpinner();
        downPhoto();
    }
}

// --- Shares

void ShareManger_CloudPhotoBrowser::viewWillAppear(bool animated) {
    CloudPhotoBrowser::viewWillAppear(animated);
    variantShowNavigationBar(*this);
}

std::vector<std::shared_ptr<platform::ui::BarButtonItem>> ShareManger_CloudPhotoBrowser::getToolBarItems() {
    std::weak_ptr<CloudPhotoBrowser> weak = std::dynamic_pointer_cast<CloudPhotoBrowser>(shared_from_this());
    const auto save = barButtonItemWithName("scanPhotoDownload.png", "scanPhotoDownload_click.png", 3, [weak] {
        if (const auto self = weak.lock()) self->saveAlbum();
    });
    const auto original = barButtonItemWithName("scanPhotoOri.png", "scanPhotoOri_click.png", 5, [weak] {
        if (const auto self = weak.lock()) self->downOriginImg();
    });
    using Item = platform::ui::BarButtonItem;
    return {Item::flexibleSpace(), save, Item::flexibleSpace(), original, Item::flexibleSpace()};
}

std::vector<std::shared_ptr<FileOper>> ShareManger_CloudPhotoBrowser::getMutilSelectOperList() { return variantOpers({12, 13}); }

// --- Timeline day list

std::vector<std::shared_ptr<FileOper>> CloudAlbumBrowser::getMutilSelectOperList() {
    return variantOpers({1, 12, 30, variantStarType(respFile()), 13, 3});
}

void CloudAlbumBrowser::didSelecteOper(const std::shared_ptr<FileOper>& oper) {
    if (oper && oper->operType() == 30) return;   // the add-to-album screen comes with the album screens
    CloudPhotoBrowser::didSelecteOper(oper);
}

// --- One album

std::vector<std::shared_ptr<FileOper>> AlbumPhotoBrowser::getMutilSelectOperList() {
    const auto photo = std::dynamic_pointer_cast<CARespPhotoFile>(respFile());
    if (photo && !photo->shootTime) return variantOpers({26, 1, 27, 28, 29, 3});
    return variantOpers({26, 1, 27, 29, 3});
}

void AlbumPhotoBrowser::didSelecteOper(const std::shared_ptr<FileOper>& oper) {
    const auto file = std::dynamic_pointer_cast<CARespPhotoFile>(respFile());
    if (!oper || !file) return;
    switch (oper->operType()) {
    case 26: saveAlbum(); break;
    case 27: setAsCover(file); break;
    case 1: CloudPhotoBrowser::didSelecteOper(oper); break;
    default: break;
    }
}

void AlbumPhotoBrowser::setAsCover(const std::shared_ptr<CARespPhotoFile>& file) {
    CASetAlbumCoverRequest request;
    request.albumId = albumInfo ? albumInfo->albumId : 0;
    request.phFileId = file->fileId;
    PhotoServiceCenter::instance().photoAlbumManager()->setAlbumCover(request, [](std::optional<CloudAPIError> error) {
        const bool failed = error && error->code != 0;
        platform::DispatchQueue::main()->async([failed] { variantToast(failed ? "设置封面失败" : "设置封面成功"); });
    });
}

// --- Photos without a shooting time

std::vector<std::shared_ptr<FileOper>> NoTimePhotoBrowser::getMutilSelectOperList() { return variantOpers({1, 26, 30, 28, 3}); }

void NoTimePhotoBrowser::didSelecteOper(const std::shared_ptr<FileOper>& oper) {
    if (!oper || !std::dynamic_pointer_cast<CARespPhotoFile>(respFile())) return;
    if (oper->operType() == 26) {
        saveAlbum();
        return;
    }
    if (oper->operType() == 1) CloudPhotoBrowser::didSelecteOper(oper);
}
