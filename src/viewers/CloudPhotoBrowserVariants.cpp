/*
 * Sets what five viewers built on CloudPhotoBrowser offer and how they react. A type number listed
 * by getMutilSelectOperList comes back through didSelecteOper; three of the viewers handle some
 * types themselves there and pass others to the base. Deleting, dating, setting a cover and
 * removing from an album go to the PhotoServiceCenter managers, whose answers hop to the main
 * queue before they touch the screen. New photo lists end in variantSetListOrPop, so a list that
 * runs empty closes the viewer. Apart from the answer in removeFromAlbum, callbacks that reach the
 * viewer hold it weakly, as it may be gone by then.
 */
#include "viewers/CloudPhotoBrowserVariants.h"

#include <algorithm>

#include "CloudAPI/Classes/CAPhotoRecords.h"
#include "CloudAPI/Classes/CAPhotoTasks.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "UI/CommonUI/alerts/CloudActionSheet.h"
#include "files/FileOper.h"
#include "photos/service/CloudPhotosManager.h"
#include "photos/service/PhotoAlbumManager.h"
#include "photos/service/PhotoServiceCenter.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/window.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/toast_overlay.h"
#include "storage/Util.h"
#include "viewers/BrowserPhoto.h"
#include "CmnLib/Swizzle.h"
#include "platform/foundation/interceptors.h"

CV_REGISTER_CLASS(NoToolCloudPhotoBrowser, "NoToolCloudPhotoBrowser", "CloudPhotoBrowser");
CV_REGISTER_CLASS(ShareManger_CloudPhotoBrowser, "ShareManger_CloudPhotoBrowser", "CloudPhotoBrowser");
CV_REGISTER_CLASS(CloudAlbumBrowser, "CloudAlbumBrowser", "CloudPhotoBrowser");
CV_REGISTER_CLASS(AlbumPhotoBrowser, "AlbumPhotoBrowser", "CloudPhotoBrowser");
CV_REGISTER_CLASS(NoTimePhotoBrowser, "NoTimePhotoBrowser", "CloudPhotoBrowser");
// The same three strings are handed to Interceptors::run in the didSelecteOper bodies below, so a
// renamed method has to change in both places.
CV_DECLARE_METHODS("CloudAlbumBrowser::didSelecteOper", "AlbumPhotoBrowser::didSelecteOper",
                   "NoTimePhotoBrowser::didSelecteOper");

namespace {

// Keeps the order of the given types, so the order written at the call is the order of the
// returned list.
std::vector<std::shared_ptr<FileOper>> variantOpers(std::initializer_list<std::uint64_t> types) {
    std::vector<std::shared_ptr<FileOper>> list;
    for (const auto type : types) list.push_back(FileOper::FileOperWithType(type));
    return list;
}

// Type 7 when starLabel is 1; type 6 for any other label and also when there is no file.
std::uint64_t variantStarType(const std::shared_ptr<CARespFile>& file) { return file && file->starLabel == 1 ? 7 : 6; }

void variantShowNavigationBar(CloudPhotoBrowser& viewer) {
    if (const auto nav = viewer.navigationController()) nav->setNavigationBarHidden(false, false);
}

void variantToast(const std::string& text) { platform::ui::ToastOverlay::makeToast(Util::mainWindow(), text, 1.5, "bottom"); }

// An error object alone is not a failure: one with code 0 counts as success, just like no error at
// all.
bool variantFailed(const std::optional<CloudAPIError>& error) { return error && error->code != 0; }

// Without a main window, or with a root that is not a ViewController, nothing is presented and the
// screen is dropped.
void variantPresentFromRoot(std::shared_ptr<platform::ui::ViewController> screen) {
    const auto window = Util::mainWindow();
    const auto root = window ? std::dynamic_pointer_cast<platform::ui::ViewController>(window->rootViewController()) : nullptr;
    if (root) root->presentViewController(std::move(screen), true);
}

// The add-to-album screen for the current photo, presented on the next main-queue turn.
void variantAddPhotoToAlbum(CloudPhotoBrowser& viewer) {
    // Read now and not in the queued block, so a page turned in between does not change which
    // photo is added.
    const auto file = viewer.getFile(viewer.currentIndex());
    platform::DispatchQueue::main()->async([file] {
        // With no current file the screen is still made, with an empty list, rather than with a
        // list holding a null.
        auto screen = makeAddPhotoToAlbumScreen(file ? AlbumChooserFiles{file} : AlbumChooserFiles{});
        if (screen) variantPresentFromRoot(std::move(screen));
    });
}

// The new list becomes the photo list; the viewer leaves when it is empty.
void variantSetListOrPop(CloudPhotoBrowser& viewer, std::vector<std::shared_ptr<platform::kits::PhotoBrowserPhoto>> list) {
    // Has to be read before the move below, after which the contents of the list can no longer be
    // relied on.
    const bool empty = list.empty();
    viewer.setPhotos(std::move(list));
    // An emptied viewer has still been given its empty list, but it is popped instead of reloaded.
    if (!empty) viewer.reloadData();
    else if (const auto nav = viewer.navigationController()) nav->popViewController(true);
}

// Callable from any thread: off the main thread it posts itself to the main queue with its own
// copy of the list and returns at once. The viewer is locked only after that hop, so one that
// closed meanwhile is left alone.
void variantReloadWithList(const std::weak_ptr<CloudPhotoBrowser>& weak, const CloudPhotoFileList& list) {
    if (!platform::RunLoop::isMainThread()) {
        platform::DispatchQueue::main()->async([weak, list] { variantReloadWithList(weak, list); });
        return;
    }
    const auto viewer = weak.lock();
    if (!viewer) return;
    std::vector<std::shared_ptr<platform::kits::PhotoBrowserPhoto>> photos;
    // Null records are skipped, so a list holding nothing but nulls counts as empty and closes the
    // viewer.
    for (const auto& file : list)
        if (file) photos.push_back(BrowserPhoto::photoWithFile(file));
    variantSetListOrPop(*viewer, std::move(photos));
}

// With haveTime {A, B} and noTime {C} the result is {C, A, B}; the order inside each part is kept.
CloudPhotoFileList variantNoTimeFirst(const CloudPhotoFileList& haveTime, const CloudPhotoFileList& noTime) {
    CloudPhotoFileList list = noTime;
    list.insert(list.end(), haveTime.begin(), haveTime.end());
    return list;
}

// Shows the shooting-time picker over the main window, or closes it when it is shown.
void variantShowSetDateView(std::shared_ptr<MaskLayerInfoViewController>& picker,
                            const std::shared_ptr<PhotoSetDateMaskViewDelegate>& delegate) {
    // The caller's field is filled through the reference, so the panel is made once and the same
    // one is used for later openings.
    if (!picker) picker = makePhotoSetDatePanel(delegate);
    if (!picker) return;
    // A view with a superview is the sign that the picker is on screen. isViewLoaded is asked
    // first so that the check itself does not cause a view to be loaded.
    if (picker->isViewLoaded() && picker->view()->superview()) {
        picker->dismissWithAnimate(true);
        return;
    }
    const auto window = Util::mainWindow();
    if (!window) return;
    // The result is not used: the view is asked for here so that it exists before the panel's size
    // is read and the transition starts.
    picker->view();
    const platform::Rect bounds = window->bounds();
    const platform::Size panel = picker->getInfoViewOriSize();
    // Centred across and flush with the bottom edge: a 320 by 260 panel in a 768 by 1024 window
    // gets x = (768 - 320) / 2 = 224 and y = 1024 - 260 = 764.
    const platform::Rect info{{(bounds.size.width - panel.width) / 2, bounds.size.height - panel.height}, panel};
    picker->pushInViewTransition(window, bounds, info, MaskLayerInfoViewController::EdgeBottom);
}

// Gives a shared pointer of the viewer's own class, from which callers make weak ones. The viewer
// must already be owned by a shared pointer, so this is not for use in a constructor.
template <class Viewer>
std::shared_ptr<Viewer> variantSelf(Viewer& viewer) {
    return std::dynamic_pointer_cast<Viewer>(viewer.shared_from_this());
}

}  // namespace

// --- No operations

void NoToolCloudPhotoBrowser::viewWillAppear(bool animated) {
    // The base goes first, so the navigation bar ends up shown even if the base hid it.
    // ShareManger_CloudPhotoBrowser keeps the same order.
    callSuper(typeid(CloudPhotoBrowser), "viewWillAppear", [&](bool a) { CloudPhotoBrowser::viewWillAppear(a); }, animated);
    variantShowNavigationBar(*this);
}

// Runs again with each title update, so a page whose image is already available must not start a
// download; that is what the check below prevents. The spinner is optional, and the download
// starts without it too.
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
    callSuper(typeid(CloudPhotoBrowser), "viewWillAppear", [&](bool a) { CloudPhotoBrowser::viewWillAppear(a); }, animated);
    variantShowNavigationBar(*this);
}

std::vector<std::shared_ptr<platform::ui::BarButtonItem>> ShareManger_CloudPhotoBrowser::getToolBarItems() {
    // The buttons' handlers hold the viewer weakly; a strong pointer would let the viewer's own
    // buttons keep it alive.
    std::weak_ptr<CloudPhotoBrowser> weak = std::dynamic_pointer_cast<CloudPhotoBrowser>(shared_from_this());
    const auto save = barButtonItemWithName("scanPhotoDownload.png", "scanPhotoDownload_click.png", 3, [weak] {
        if (const auto self = weak.lock()) self->saveAlbum();
    });
    const auto original = barButtonItemWithName("scanPhotoOri.png", "scanPhotoOri_click.png", 5, [weak] {
        if (const auto self = weak.lock()) self->downOriginImg();
    });
    using Item = platform::ui::BarButtonItem;
    // Three flexible spaces around two buttons share the free width, so the buttons stand evenly
    // spread at any bar width.
    return {Item::flexibleSpace(), save, Item::flexibleSpace(), original, Item::flexibleSpace()};
}

// This class has no didSelecteOper of its own, so both types are handled by the inherited one.
std::vector<std::shared_ptr<FileOper>> ShareManger_CloudPhotoBrowser::getMutilSelectOperList() { return variantOpers({12, 13}); }

// --- Timeline day list

std::vector<std::shared_ptr<FileOper>> CloudAlbumBrowser::getMutilSelectOperList() {
    // The star entry is worked out at each call from the current file: with starLabel 1 the types
    // are 1, 12, 30, 7, 13, 3, otherwise 6 stands in place of 7. Only 30 is handled in this class.
    return variantOpers({1, 12, 30, variantStarType(respFile()), 13, 3});
}

void CloudAlbumBrowser::didSelecteOper(const std::shared_ptr<FileOper>& oper) {
    // The body captures nothing and gets the viewer and the operation as arguments, so it works on
    // what the interceptor chain passes on.
    platform::Interceptors::run<void(CloudAlbumBrowser&, const std::shared_ptr<FileOper>&)>(
        className(), "CloudAlbumBrowser::didSelecteOper",
        [](CloudAlbumBrowser& self, const std::shared_ptr<FileOper>& chosen) {
            // A null operation is not dropped here but goes on to the base, unlike in
            // AlbumPhotoBrowser and NoTimePhotoBrowser, which ignore it.
            if (chosen && chosen->operType() == 30) {
                self.addPhotoToAlbum();
                return;
            }
            // The qualified name calls the base body directly; a plain virtual call would come
            // back to this override without end.
            self.CloudPhotoBrowser::didSelecteOper(chosen);
        },
        *this, oper);
}

void CloudAlbumBrowser::addPhotoToAlbum() { variantAddPhotoToAlbum(*this); }

void CloudAlbumBrowser::deleteOriginImg() {
    const std::weak_ptr<CloudAlbumBrowser> weak = variantSelf(*this);
    CloudActionSheet::showActionSheetWithNoteTitle(std::string("将同时删除云盘文件"), {}, "删除", [weak](std::int64_t index) {
        const auto self = weak.lock();
        // The file is looked up when the sheet is answered, so it is the one current at that
        // moment. A viewer that is gone, or a record that is no photo file, ends in null and
        // nothing is deleted.
        const auto file = self ? std::dynamic_pointer_cast<CARespPhotoFile>(self->respFile()) : nullptr;
        if (index != 0 || !file) return;
        PhotoServiceCenter::instance().cloudPhotosManager()->deletePhotos(
            {file}, 0, [weak, file](auto&&, auto&&, const CloudAPIError& error) {
                // Only the code is copied into the block, because the error is a reference that
                // need not outlive this callback.
                platform::DispatchQueue::main()->async([weak, file, code = error.code] {
                    if (code != 0) {
                        variantToast("图片删除失败");
                        return;
                    }
                    // The success toast below does not depend on the viewer, so it also appears
                    // when the viewer was closed before the answer.
                    if (const auto viewer = weak.lock()) viewer->handleDeletePhotoFile(file);
                    variantToast("图片删除成功");
                });
            });
    });
}

// Works on a copy of the photo list and compares record pointers, so another object describing the
// same file does not match. When nothing matches, the unchanged list is set again.
void CloudAlbumBrowser::handleDeletePhotoFile(const std::shared_ptr<CARespFile>& file) {
    auto list = photos();
    const auto it = std::find_if(list.begin(), list.end(), [&](const auto& photo) {
        const auto record = std::dynamic_pointer_cast<BrowserPhoto>(photo);
        return record && record->photoFile() == file;
    });
    if (it != list.end()) list.erase(it);
    variantSetListOrPop(*this, std::move(list));
}

// --- One album

std::vector<std::shared_ptr<FileOper>> AlbumPhotoBrowser::getMutilSelectOperList() {
    const auto photo = std::dynamic_pointer_cast<CARespPhotoFile>(respFile());
    // Type 28, the shooting-time picker, is offered only for a photo whose shootTime is not set. A
    // current file that is no photo file gets the list without it.
    if (photo && !photo->shootTime) return variantOpers({26, 1, 27, 28, 29, 3});
    return variantOpers({26, 1, 27, 29, 3});
}

void AlbumPhotoBrowser::didSelecteOper(const std::shared_ptr<FileOper>& oper) {
    platform::Interceptors::run<void(AlbumPhotoBrowser&, const std::shared_ptr<FileOper>&)>(
        className(), "AlbumPhotoBrowser::didSelecteOper",
        [](AlbumPhotoBrowser& self, const std::shared_ptr<FileOper>& chosen) {
            const auto file = std::dynamic_pointer_cast<CARespPhotoFile>(self.respFile());
            // Without a photo file nothing happens at all, not even for the types the base would
            // handle. It also lets the methods below use the file without a null check.
            if (!chosen || !file) return;
            switch (chosen->operType()) {
            case 3: self.removeFromAlbum(file); break;
            case 26: self.saveAlbum(); break;
            case 27: self.setAsCover(file); break;
            case 28: self.showSetDateView(); break;
            case 29: self.moveToOtherAlbum(file); break;
            default: self.CloudPhotoBrowser::didSelecteOper(chosen); break;
            }
        },
        *this, oper);
}

void AlbumPhotoBrowser::tellShouldReload() {
    // The album screen is held weakly, so once it is gone the notice is simply dropped.
    if (const auto target = shouldReloadDelegate.lock()) target->setShouldReload(true);
}

// The photo is fixed when the operation is chosen, not when the sheet is answered. Only answer
// index 0 goes on.
void AlbumPhotoBrowser::removeFromAlbum(const std::shared_ptr<CARespPhotoFile>& file) {
    const std::weak_ptr<AlbumPhotoBrowser> weak = variantSelf(*this);
    CloudActionSheet::showActionSheetWithNoteTitle(std::string("移除后可在云相册照片列表中找到"), {}, "删除", [weak, file](std::int64_t index) {
        const auto self = weak.lock();
        if (index != 0 || !self) return;
        // Read after the confirmation; 0 is sent when the viewer was given no album.
        const std::int64_t albumId = self->albumInfo ? self->albumInfo->albumId : 0;
        // The answer keeps the viewer until it ran.
        PhotoServiceCenter::instance().photoAlbumManager()->removeAlbumPhotoList(
            {file}, albumId, [self](std::optional<AlbumPhotoList> haveTime, std::optional<AlbumPhotoList> noTime,
                                    std::optional<CloudAPIError> error) {
                platform::DispatchQueue::main()->async([self, haveTime, noTime, failed = variantFailed(error)] {
                    // On failure the shown list and the album screen stay untouched.
                    if (failed) {
                        variantToast("删除图片失败");
                        return;
                    }
                    variantToast("删除图片成功");
                    self->tellShouldReload();
                    // Comes last because it may close the viewer. A missing list counts as empty,
                    // so with both missing no photo is left and the viewer is popped.
                    self->handleHaveTimePhotoList(haveTime.value_or(AlbumPhotoList{}), noTime.value_or(AlbumPhotoList{}));
                });
            });
    });
}

void AlbumPhotoBrowser::moveToOtherAlbum(const std::shared_ptr<CARespPhotoFile>& file) {
    const std::weak_ptr<AlbumPhotoBrowser> weak = variantSelf(*this);
    // Without albumInfo the album comes from the photo's own record, whereas removeFromAlbum and
    // setAsCover fall back to 0.
    auto screen = makeMoveToAlbumScreen(
        albumInfo ? albumInfo->albumId : file->albumId, {file},
        [weak](CloudPhotoFileList haveTime, CloudPhotoFileList noTime, std::optional<CloudAPIError> error) {
            platform::DispatchQueue::main()->async([weak, haveTime, noTime, failed = variantFailed(error)] {
                const auto self = weak.lock();
                if (!self) return;
                if (!failed) self->tellShouldReload();
                self->handleHaveTimePhotoList(haveTime, noTime);
            });
        });
    if (screen) variantPresentFromRoot(screen);
}

// The viewer passes itself as the delegate, so the chosen date arrives in setPhotoDate.
void AlbumPhotoBrowser::showSetDateView() { variantShowSetDateView(photoSetDateView, variantSelf(*this)); }

// Sends the date for the photo current at this moment and closes the picker at once, without
// waiting for the answer. The result is reported later by toast.
void AlbumPhotoBrowser::setPhotoDate(platform::Date date) {
    const auto file = std::dynamic_pointer_cast<CARespPhotoFile>(respFile());
    if (file) {
        // Held weakly: the block is let go on the photo manager's queue, and a screen goes on the
        // main thread only.
        const std::weak_ptr weak = variantSelf(*this);
        PhotoServiceCenter::instance().cloudPhotosManager()->setShootTimeForPhotoList(
            {file}, date, [weak](CloudPhotoList, const CloudAPIError& error) {
                platform::DispatchQueue::main()->async([weak, code = error.code] {
                    if (code != 0) {
                        variantToast("设置时间失败");
                        return;
                    }
                    variantToast("设置时间成功");
                    // The photo stays in the album, so the viewer's list is kept and only the
                    // album screen is told.
                    if (const auto self = weak.lock()) self->tellShouldReload();
                });
            });
    }
    if (photoSetDateView) photoSetDateView->dismissWithAnimate(true);
}

void AlbumPhotoBrowser::handleHaveTimePhotoList(const CloudPhotoFileList& haveTime, const CloudPhotoFileList& noTime) {
    reloadDataWithList(variantNoTimeFirst(haveTime, noTime));
}

// On the main thread the list is replaced before this returns; from another thread it is replaced
// later.
void AlbumPhotoBrowser::reloadDataWithList(const CloudPhotoFileList& list) {
    variantReloadWithList(std::static_pointer_cast<CloudPhotoBrowser>(variantSelf(*this)), list);
}

void AlbumPhotoBrowser::setAsCover(const std::shared_ptr<CARespPhotoFile>& file) {
    CASetAlbumCoverRequest request;
    request.albumId = albumInfo ? albumInfo->albumId : 0;
    request.phFileId = file->fileId;
    // The answer uses nothing of the viewer, so the toast appears even after the viewer has
    // closed.
    PhotoServiceCenter::instance().photoAlbumManager()->setAlbumCover(request, [](std::optional<CloudAPIError> error) {
        const bool failed = error && error->code != 0;
        platform::DispatchQueue::main()->async([failed] { variantToast(failed ? "设置封面失败" : "设置封面成功"); });
    });
}

// --- Photos without a shooting time

std::vector<std::shared_ptr<FileOper>> NoTimePhotoBrowser::getMutilSelectOperList() { return variantOpers({1, 26, 30, 28, 3}); }

void NoTimePhotoBrowser::didSelecteOper(const std::shared_ptr<FileOper>& oper) {
    platform::Interceptors::run<void(NoTimePhotoBrowser&, const std::shared_ptr<FileOper>&)>(
        className(), "NoTimePhotoBrowser::didSelecteOper",
        [](NoTimePhotoBrowser& self, const std::shared_ptr<FileOper>& chosen) {
            const auto file = std::dynamic_pointer_cast<CARespPhotoFile>(self.respFile());
            // The same guard as in AlbumPhotoBrowser: no operation or no photo file means that
            // nothing runs, base handling included.
            if (!chosen || !file) return;
            switch (chosen->operType()) {
            case 3: self.deleteFromCloud(file); break;
            case 26: self.saveAlbum(); break;
            case 28: self.showSetDateView(); break;
            case 30: self.addPhotoToAlbum(); break;
            default: self.CloudPhotoBrowser::didSelecteOper(chosen); break;
            }
        },
        *this, oper);
}

void NoTimePhotoBrowser::addPhotoToAlbum() { variantAddPhotoToAlbum(*this); }

// Unlike CloudAlbumBrowser, it does not search its own list for the deleted photo: the service
// answers with the photos that remain, and these replace the list.
void NoTimePhotoBrowser::deleteFromCloud(const std::shared_ptr<CARespPhotoFile>& file) {
    const std::weak_ptr<CloudPhotoBrowser> weak = std::static_pointer_cast<CloudPhotoBrowser>(variantSelf(*this));
    CloudActionSheet::showActionSheetWithNoteTitle(std::string("将同时删除云盘文件"), {}, "删除", [weak, file](std::int64_t index) {
        if (index != 0) return;
        PhotoServiceCenter::instance().cloudPhotosManager()->deletePhotos(
            {file}, 1, [weak](auto&&, std::optional<CloudPhotoList> remaining, const CloudAPIError& error) {
                platform::DispatchQueue::main()->async([weak, remaining, code = error.code] {
                    if (code != 0) {
                        variantToast("图片删除失败");
                        return;
                    }
                    // An answer without a list is taken as an empty one, which closes the viewer.
                    variantReloadWithList(weak, remaining.value_or(CloudPhotoList{}));
                    variantToast("图片删除成功");
                });
            });
    });
}

void NoTimePhotoBrowser::showSetDateView() { variantShowSetDateView(photoSetDateView, variantSelf(*this)); }

// Differs from AlbumPhotoBrowser in the answer: the list that comes back replaces the shown one,
// and the viewer closes when that list is empty.
void NoTimePhotoBrowser::setPhotoDate(platform::Date date) {
    const auto file = std::dynamic_pointer_cast<CARespPhotoFile>(respFile());
    if (file) {
        const std::weak_ptr<CloudPhotoBrowser> weak = std::static_pointer_cast<CloudPhotoBrowser>(variantSelf(*this));
        PhotoServiceCenter::instance().cloudPhotosManager()->setShootTimeForPhotoList(
            {file}, date, [weak](CloudPhotoList remaining, const CloudAPIError& error) {
                platform::DispatchQueue::main()->async([weak, remaining, code = error.code] {
                    if (code != 0) {
                        variantToast("设置时间失败");
                        return;
                    }
                    variantToast("设置时间成功");
                    variantReloadWithList(weak, remaining);
                });
            });
    }
    // Outside the file check, so the picker closes even when there was no photo to date.
    if (photoSetDateView) photoSetDateView->dismissWithAnimate(true);
}

// When both lists are empty the viewer leaves, since the joined list goes through
// variantSetListOrPop.
void NoTimePhotoBrowser::handleHaveTimePhotoList(const CloudPhotoFileList& haveTime, const CloudPhotoFileList& noTime) {
    reloadDataWithList(variantNoTimeFirst(haveTime, noTime));
}

void NoTimePhotoBrowser::reloadDataWithList(const CloudPhotoFileList& list) {
    variantReloadWithList(std::static_pointer_cast<CloudPhotoBrowser>(variantSelf(*this)), list);
}
