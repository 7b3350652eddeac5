/*
 * Brings camera shots and photo library picks into the upload manager and shows the user the
 * outcome. A camera shot is first written to the device's album, then found again by its URL on a
 * background thread and handed over as a single upload that is remembered under its file URL.
 * Library picks are looked up the same way but handed over as one batch, without being remembered.
 * Upload state notifications are matched against the remembered tasks to feed the list behind the
 * share prompt. Work on screens is queued to the main thread, while mutexes cover the library
 * handle and the remembered uploads, which background threads also reach. The album chooser flow
 * is separate: it records the navigation stack before pushing and restores it when the upload is
 * finished.
 */
#include "backup/screens/PickImageUpload.h"

#include <algorithm>
#include <cstdio>
#include <thread>
#include <utility>

#include "CloudAPI/Classes/CAPhotoRecords.h"
#include "backup/screens/UIMultiImagePickerController.h"
#include "backup/screens/UploadAssetGroupSelectController.h"
#include "photos/service/PhotoServiceCenter.h"
#include "platform/device/camera.h"
#include "platform/device/device.h"
#include "platform/device/location_manager.h"
#include "platform/device/photo_album_writer.h"
#include "platform/device/photo_library.h"
#include "platform/foundation/bundle.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/interceptors.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/user_defaults.h"
#include "platform/graphics/image.h"
#include "platform/ui/screen.h"
#include "platform/ui/detail_progress_hud.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/nib.h"
#include "platform/ui/popover_controller.h"
#include "storage/MEUserDefaults.h"
#include "shell/base/ToastLayerViewController.h"
#include "storage/Util.h"
#include "transfer/engine/UploadManager.h"
#include "transfer/engine/UploadObject.h"
#include "transfer/hub/TransferListManager.h"
#include "CmnLib/Swizzle.h"

CV_DECLARE_METHODS("PickImageUpload::UploadStateChanged");

CV_REGISTER_CLASS(PickImageUpload, "PickImageUpload", "NSObject");

namespace {

void pickLog(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }

// The setter and the reader share this one process-wide slot through the returned reference. No
// lock guards it, so the query should be installed before notifications can cause it to be read.
std::function<bool()>& pickShareAlertQuery() {
    static auto* const query = new std::function<bool()>;   // never destroyed
    return *query;
}

// With no query installed the answer is false, so finished uploads are then handled as if no share
// alert were on screen.
bool pickShareAlertActive() {
    const auto& query = pickShareAlertQuery();
    return query && query();
}

// Queues even when the caller is already on the main thread, so the function runs after the
// current main-thread work and not inside the call.
void pickOnMainQueued(std::function<void()> fn) { platform::DispatchQueue::main()->async(std::move(fn)); }

}  // namespace

// start() is called here and not in the constructor because it uses shared_from_this(), which
// works only once a shared_ptr owns the object. call_once lets several threads ask for the
// instance at the same time and still registers the observers once.
PickImageUpload& PickImageUpload::instance() {
    static std::once_flag once;
    static std::shared_ptr<PickImageUpload>* held = nullptr;   // never destroyed
    std::call_once(once, [] {
        held = new std::shared_ptr<PickImageUpload>(new PickImageUpload);
        (*held)->start();
    });
    return **held;
}

// A second object beside the one from PickImageUpload::instance(). start() runs for each of them,
// so each registers its own observers and both react to the same notifications.
SubPickImageUpload& SubPickImageUpload::instance() {
    static std::once_flag once;
    static std::shared_ptr<SubPickImageUpload>* held = nullptr;   // never destroyed
    std::call_once(once, [] {
        held = new std::shared_ptr<SubPickImageUpload>(new SubPickImageUpload);
        (*held)->start();
    });
    return **held;
}

PickImageUpload::PickImageUpload() : library(std::make_shared<platform::PhotoLibrary>()) {}

PickImageUpload::~PickImageUpload() = default;

// Must run once per object, since a second call would add the observers again and handle every
// notification twice. The blocks hold the object weakly, so being registered does not keep it
// alive.
void PickImageUpload::start() {
    const std::weak_ptr<PickImageUpload> weak = shared_from_this();
    auto& center = platform::NotificationCenter::defaultCenter();
    observers_.push_back(center.observe(UMUploadStateChangedNotification, nullptr, [weak](const platform::Notification& note) {
        const auto self = weak.lock();
        if (!self) return;
        // The handler is run through the interceptors under its class and method name, so hooks
        // registered for that name can step in. A direct call to UploadStateChanged() would bypass
        // them.
        platform::Interceptors::run<void(PickImageUpload&, const platform::Notification&)>(
            self->className(), "PickImageUpload::UploadStateChanged",
            [](PickImageUpload& receiver, const platform::Notification& n) { receiver.UploadStateChanged(n); }, *self,
            note);
    }));
    observers_.push_back(center.observe(IsAlertActiveNotification, nullptr, [weak](const platform::Notification&) {
        if (const auto self = weak.lock()) self->getNextUploadNotification();
    }));
}

void PickImageUpload::setShareAlertActiveQuery(std::function<bool()> query) { pickShareAlertQuery() = std::move(query); }

// --- Camera

bool PickImageUpload::canTakeMediaFromCamera() {
    return platform::ui::ImagePickerController::isSourceTypeAvailable(platform::ui::ImagePickerController::SourceType::Camera);
}

// Returns true only when the camera screen has been presented. On false nothing was presented and
// takeMediaToCloudPhoto keeps its former value.
bool PickImageUpload::takeMediaFromCameraToCloudPhoto(std::int32_t mediaKind, bool toCloudPhoto) {
    if (!canTakeMediaFromCamera()) return false;
    // Before system version 6.0 the location authorization status decides whether to go on. Only 3
    // continues to the camera; 0 makes a library lookup with a placeholder URL, and any other
    // value queues the alert. Both of these return false, so the caller has to ask again after
    // access is granted.
    if (platform::Device::systemVersionNumber() < 6.0) {
        const int status = platform::LocationManager::authorizationStatus();
        if (status != 3) {
            if (status != 0) {
                pickOnMainQueued([] { showError(); });
            } else {
                getALAsset("about:blank");
            }
            return false;
        }
    }
    const auto root = Util::rootViewController();
    if (!root) return false;
    // Kept in the object because startUpload() reads it much later, after the shot has been taken,
    // saved and looked up. It selects the target folder there.
    takeMediaToCloudPhoto = toCloudPhoto;
    auto picker = std::make_shared<platform::ui::ImagePickerController>();
    picker->delegate = std::weak_ptr<platform::ui::ImagePickerControllerDelegate>(shared_from_this());
    picker->sourceType = platform::ui::ImagePickerController::SourceType::Camera;
    picker->showsCameraControls = true;
    picker->allowsEditing = false;
    // 1 offers photos only and 3 movies only. Any other value, such as 0 or 2, offers everything
    // the camera supports.
    if (mediaKind == 1)
        picker->mediaTypes = {platform::kMediaTypeImage};
    else if (mediaKind == 3)
        picker->mediaTypes = {platform::kMediaTypeMovie};
    else
        picker->mediaTypes = platform::ui::ImagePickerController::availableMediaTypesForSourceType(
            platform::ui::ImagePickerController::SourceType::Camera);
    // Hidden for as long as the camera is up. imagePickerControllerDidCancel() shows it again, and
    // a finished shot passes through that method too.
    platform::ui::Screen::main().setStatusBarHidden(true);
    root->presentViewController(picker, true);
    return true;
}

void PickImageUpload::imagePickerControllerDidCancel(platform::ui::ImagePickerController& picker) {
    platform::ui::Screen::main().setStatusBarHidden(false);
    picker.dismissViewController(true);
}

void PickImageUpload::imagePickerControllerDidFinishPickingMediaWithInfo(platform::ui::ImagePickerController& picker,
                                                                        const platform::Dictionary& info) {
    // Closes the camera and restores the status bar before the media is examined, so the early
    // returns below cannot leave the camera screen open.
    imagePickerControllerDidCancel(picker);
    const std::weak_ptr<PickImageUpload> weak = shared_from_this();
    // The lookup and the upload start run off the calling thread. The thread is detached and holds
    // the object weakly, so if the object is gone by then the shot stays in the album but is not
    // uploaded.
    const auto lookUpInBackground = [weak](std::string url) {
        std::thread([weak, url = std::move(url)] {
            if (const auto self = weak.lock()) self->getALAsset(url);
        }).detach();
    };
    const std::string mediaType = info.at(platform::ui::kImagePickerMediaType).toText();
    if (mediaType == platform::kMediaTypeImage) {
        const auto image = info.at(platform::ui::kImagePickerOriginalImage).asObject<platform::ui::PickedImage>();
        if (!image) {
            pickLog("Error loading image!");
            return;
        }
        // The upload works from a library asset, so the picture has to be in the album before it
        // can start. The URL given to the completion block is what getALAsset() later resolves.
        platform::PhotoAlbumWriter::writeImageData(
            image->bytes, [lookUpInBackground](const std::optional<std::string>& url, const std::optional<platform::Error>& error) {
                if (error || !url) {
                    pickLog("Saving image to library: ERRORE " + (error ? error->localizedDescription() : std::string{}));
                    // Only refused library access, or code -3312, brings up the alert with the
                    // settings path. Other failures are just logged, and in every failing case no
                    // upload starts.
                    if (error && (error->code == platform::kAssetsLibraryAccessUserDeniedError || error->code == -3312))
                        pickOnMainQueued([] { showError(); });
                    return;
                }
                pickLog("Saving image to library: OK");
                lookUpInBackground(*url);
            });
    } else if (mediaType == platform::kMediaTypeMovie) {
        const auto* path = info.find(platform::ui::kImagePickerMediaURL);
        if (!path || path->toText().empty()) {
            pickLog("Error loading video!");
            return;
        }
        // The path is copied into the block because info belongs to the caller and may be gone
        // when the queued block runs.
        pickOnMainQueued([path = path->toText(), lookUpInBackground] {
            platform::PhotoAlbumWriter::writeVideoAtPath(
                path, [lookUpInBackground](const std::optional<std::string>& url, const std::optional<platform::Error>& error) {
                    if (error || !url) {
                        pickLog("Saving video to library: ERRORE");
                        return;
                    }
                    pickLog("Saving video to library: OK");
                    lookUpInBackground(*url);
                });
        });
    } else {
        pickLog("Unknown media type!");
    }
}

// Callers get a shared_ptr, so a lookup in progress keeps its library alive even if another thread
// replaces the member meanwhile. The lock covers both the folder check and the replacement.
std::shared_ptr<platform::PhotoLibrary> PickImageUpload::currentLibrary() {
    std::lock_guard lock(libraryMutex_);
    // The device's library may have moved to another folder since the last lookup.
    if (!library || library->folder() != platform::PhotoLibrary::deviceFolder())
        library = std::make_shared<platform::PhotoLibrary>();
    return library;
}

// Runs on a background thread after a camera shot, but on the caller's thread for the lookup made
// by takeMediaFromCameraToCloudPhoto(). A URL that yields no asset ends here without a message.
void PickImageUpload::getALAsset(const std::string& url) {
    const auto lookup = currentLibrary();
    const auto asset = Util::assetForURL(url, lookup.get());
    if (asset) startUpload(asset);
}

void PickImageUpload::startUpload(const std::shared_ptr<const platform::Asset>& asset) {
    // Shots meant for the cloud photos go to the default photo folder, all others to
    // parentFolderId as it stands at this moment, not when the camera was opened.
    const std::int64_t folder =
        takeMediaToCloudPhoto ? PhotoServiceCenter::instance().getDefaultPhotoFolderId(false) : parentFolderId;
    const auto manager = TransferListManager::instance().uploadManager();
    if (!manager) return;
    const auto task = manager->UploadAsset(asset, nullptr, std::nullopt, takeMediaToCloudPhoto, folder, true,
                                           confirmWhenKept());
    if (!task) return;
    // Falls back to the asset's URL when the task has no file URL yet. UploadStateChanged()
    // searches by the task's file URL, so an entry under the fallback is found only if the two are
    // equal.
    std::string url = task->fileURL().value_or(asset->url);
    std::lock_guard lock(uploadsMutex_);
    // Keyed by file URL: a later task for the same file takes the place of the earlier one.
    const auto same = std::find_if(imgUploadDic_.begin(), imgUploadDic_.end(), [&](const auto& entry) { return entry.first == url; });
    if (same != imgUploadDic_.end())
        same->second = task;
    else
        imgUploadDic_.emplace_back(std::move(url), task);
}

// Returns a shared_ptr taken under the lock, so the task stays valid for the caller even if
// startUpload() replaces the entry right afterwards. An unknown URL gives null.
std::shared_ptr<UploadObject> PickImageUpload::imgUploadTask(const std::string& fileURL) const {
    std::lock_guard lock(uploadsMutex_);
    for (const auto& [url, task] : imgUploadDic_)
        if (url == fileURL) return task;
    return nullptr;
}

std::size_t PickImageUpload::imgUploadCount() const {
    std::lock_guard lock(uploadsMutex_);
    return imgUploadDic_.size();
}

// --- Confirmation HUD (tablets)

void PickImageUpload::showProgressHudWithNum(std::int64_t count) {
    // On phones, and for counts below 1, nothing is shown. Touches views, so it has to be called
    // on the main thread, as confirmWhenKept() does.
    if (count < 1 || !platform::Device::isTablet()) return;
    const auto window = Util::mainWindow();
    if (!window) return;
    if (progressHUD) progressHUD->removeFromSuperview();
    auto hud = std::make_shared<platform::ui::DetailProgressHUD>(window);
    hud->setMode(platform::ui::ProgressHUD::Mode::CustomView);
    hud->setCustomView(std::make_shared<platform::ui::ImageView>(Util::imageWithName("checkmark")));
    hud->setLabelText("添加到上传列表");
    hud->setDelegate(std::shared_ptr<platform::ui::ProgressHUDDelegate>(shared_from_this()));
    window->addSubview(hud);
    progressHUD = hud;
    // The counting block is handed to the HUD itself; a strong pointer in it could make the HUD
    // keep itself alive.
    const std::weak_ptr<platform::ui::DetailProgressHUD> weakHud = hud;
    hud->showWhileCounting(
        count,
        [weakHud, count](std::int64_t i) {
            // Turns the rising step into a countdown: with count 3, step 1 shows "2" and step 2
            // shows "1".
            if (const auto h = weakHud.lock()) h->setDetailsLabelText(std::to_string(count - i));
        },
        true);
}

void PickImageUpload::hudWasHidden(platform::ui::ProgressHUD& hud) {
    hud.removeFromSuperview();
    // showProgressHudWithNum() may already have put a newer HUD in place. Comparing the pointers
    // keeps a late callback from the old one from dropping the new one.
    if (progressHUD.get() == &hud) progressHUD.reset();
}

// --- Access alert and bar styling

void PickImageUpload::showError() {
    // Needs no instance, so queued blocks can call it without holding the object. The version
    // split matches the one in takeMediaFromCameraToCloudPhoto(): below 6.0 the text leads to the
    // location settings, from 6.0 on to the photo privacy settings.
    const std::string appName = platform::Bundle::main().objectForInfoDictionaryKey("CFBundleDisplayName").toText();
    if (platform::Device::systemVersionNumber() < 6.0)
        Util::showAlertWithTitle("为了保证上传能正常使用，请在[设置]->[定位服务]->[" + appName + "]，打开定位服务", "定位服务不可用");
    else
        Util::showAlertWithTitle("为了保证上传能正常使用，请在[设置]->[隐私]->[照片]->[" + appName + "]，打开照片访问", "照片不可访问");
}

void PickImageUpload::navigationControllerWillShowViewController(platform::ui::NavigationController& navigation,
                                                                 platform::ui::ViewController&, bool) {
    if (popController || platform::Device::isTablet()) return;
    if (const auto bar = navigation.navigationBar())
        bar->setBackgroundImage(Util::imageWithName("btopbar_400X64@2x.png"), platform::ui::BarPosition::TopAttached,
                                platform::ui::BarMetrics::Default);
}

// --- Finished uploads for the share prompt

void PickImageUpload::UploadStateChanged(const platform::Notification& note) {
    const auto* state = note.userInfo.find(UMUploadStateKey);
    if (!state || state->toInt() != 1 || !note.object) return;
    // The cast is unchecked: whoever posts this notification with state 1 must pass an
    // UploadObject as its object.
    const auto* task = static_cast<const UploadObject*>(note.object);
    const auto url = task->fileURL();
    if (!url) return;
    // Only tasks recorded by startUpload() are found here. Library picks go through UploadAssets()
    // and are not recorded, so their completion never reaches notificationList.
    const auto started = imgUploadTask(*url);
    if (!started || !MEUserDefaults::isCanShowShareAlertActive()) return;
    notificationList.push_back(started);
    getUploadDoneNotification();
}

void PickImageUpload::getUploadDoneNotification() {
    // While a share alert is active the list is left untouched, and getNextUploadNotification()
    // returns to it at the next alert notification. Otherwise one entry, the oldest, is taken off
    // per call.
    if (pickShareAlertActive()) return;
    if (!notificationList.empty()) notificationList.erase(notificationList.begin());
}

void PickImageUpload::getNextUploadNotification() {
    // Once share alerts are no longer allowed, the waiting entries are dropped together, so they
    // do not surface later if alerts are allowed again.
    if (MEUserDefaults::isCanShowShareAlertActive())
        getUploadDoneNotification();
    else
        notificationList.clear();
}

// --- Library picks

std::shared_ptr<UIMultiImagePickerController> PickImageUpload::getImagePickerController() {
    // The picker is expected as the first object of the nib. An empty nib, or a first object of
    // another type, gives null, which takeMediaFromPhotoLibrary() reports as false.
    const auto objects = platform::ui::Nib::load(pickerNibName());
    if (objects.empty()) return nullptr;
    return std::dynamic_pointer_cast<UIMultiImagePickerController>(objects.front());
}

bool PickImageUpload::takeMediaFromPhotoLibrary(const std::shared_ptr<platform::ui::View>& anchor) {
    const auto picker = getImagePickerController();
    if (!picker) return false;
    picker->pickerDelegate = std::weak_ptr<UIMultiImagePickerControllerDelegate>(shared_from_this());
    picker->starter = shared_from_this();
    picker->setDelegate(std::shared_ptr<platform::ui::NavigationControllerDelegate>(shared_from_this()));
    // The anchor selects the presentation: with one the picker goes into a popover attached to it,
    // without one it is presented as a form sheet on the root controller.
    if (anchor) {
        auto popover = std::make_shared<platform::ui::PopoverController>(picker);
        popover->setPopoverContentSize(UIMultiImagePickerController::contentSizeForViewInPopover());
        // A popover from an earlier call is dismissed before its pointer is replaced, as
        // afterwards it could no longer be reached from here.
        if (popController) popController->dismissPopoverAnimated(true);
        popController = popover;
        if (const auto parent = anchor->superview())
            popover->presentPopoverFromRect(anchor->frame(), *parent, platform::ui::PopoverArrowDirectionAny, true);
        return true;
    }
    const auto root = Util::rootViewController();
    if (!root) return false;
    picker->setModalPresentationStyle(platform::ui::ModalPresentationStyle::FormSheet);
    root->presentViewController(picker, true);
    return true;
}

void PickImageUpload::multiImagePickerControllerDidCancel(UIMultiImagePickerController& picker) {
    if (popController) popController->dismissPopoverAnimated(true);
    picker.dismissViewController(true);
}

void PickImageUpload::multiImagePickerControllerDidFinishPickingMediaWithInfo(UIMultiImagePickerController& picker,
                                                                             const std::vector<platform::Dictionary>& info) {
    // Closing comes first, so confirming with nothing selected still dismisses the picker.
    multiImagePickerControllerDidCancel(picker);
    if (info.empty()) return;
    const std::weak_ptr<PickImageUpload> weak = shared_from_this();
    // Both the weak pointer and a copy of info go into the thread, since the caller's vector may
    // be gone before the lookups are done.
    std::thread([weak, info] {
        if (const auto self = weak.lock()) self->execInBackGround(info);
    }).detach();
}

void PickImageUpload::execInBackGround(const std::vector<platform::Dictionary>& info) {
    std::vector<std::shared_ptr<const platform::Asset>> assets;
    const auto lookup = currentLibrary();
    for (const auto& entry : info) {
        const auto* url = entry.find(platform::ui::kImagePickerReferenceURL);
        // Entries without a URL, or whose asset is not found, are skipped and the rest still go
        // up. With three picks and one missing asset, two are uploaded; with none left, the
        // manager is not called.
        if (!url) continue;
        if (auto asset = Util::assetForURL(url->toText(), lookup.get())) assets.push_back(std::move(asset));
    }
    if (assets.empty()) return;
    const auto manager = TransferListManager::instance().uploadManager();
    if (!manager) return;
    manager->UploadAssets(assets, parentFolderId, std::nullopt, false, confirmWhenKept());
}

// The returned block may be called on any thread, as it moves to the main one itself. The failure
// toast appears even if this object is gone, while the confirmation needs it alive. The 3 is the
// HUD's countdown start, not the number of files.
std::function<void(bool kept)> PickImageUpload::confirmWhenKept() {
    const std::weak_ptr<PickImageUpload> weak = shared_from_this();
    return [weak](bool kept) {
        pickOnMainQueued([weak, kept] {
            if (!kept) {
                showUploadsNotKept();
            } else if (const auto self = weak.lock()) {
                self->showProgressHudWithNum(3);
            }
        });
    };
}

void PickImageUpload::showUploadsNotKept() {
    if (const auto window = Util::mainWindow()) CloudToast::makeFailToast(window, "上传列表无法保存，退出后这些文件不会继续上传");
}

// --- Album chooser

void PickImageUpload::recordStack(const std::shared_ptr<platform::ui::NavigationController>& navigation) {
    // Has to run before the chooser is pushed, so that the recorded stack ends at the screen the
    // user came from. The list holds those controllers until finishUpload() clears it or another
    // flow overwrites it.
    preUploadControllers = navigation->viewControllers();
    preUploadNavigation = navigation;
}

bool PickImageUpload::pickImage(std::int64_t folderId, const std::string& folderName,
                                const std::shared_ptr<platform::ui::NavigationController>& navigation, std::int64_t pickType) {
    if (!navigation) return false;
    recordStack(navigation);
    auto chooser = UploadAssetGroupSelectController::initWithUploadFolder(folderId, folderName);
    chooser->pickType = pickType;
    navigation->pushViewController(chooser, true);
    return true;
}

bool PickImageUpload::pickImageToCloudPhotoAlbumWithAlbum(const std::shared_ptr<CARespAlbumInfo>& album,
                                                          const std::shared_ptr<platform::ui::NavigationController>& navigation) {
    if (!navigation) return false;
    recordStack(navigation);
    auto chooser = UploadAssetGroupSelectController::initWithUploadFolder(-1, "");
    // The album and the flag are set before the push, so the chooser already has its target when
    // its view is loaded.
    chooser->albumInfo = album;
    chooser->pickType = 0;
    chooser->uploadToCloudPhotoAlbum = true;
    navigation->pushViewController(chooser, true);
    return true;
}

void PickImageUpload::finishUpload(const std::shared_ptr<platform::ui::NavigationController>& navigation) {
    // A record left by another flow (the user went back from its chooser) belongs to another stack.
    if (navigation && !preUploadControllers.empty() && preUploadNavigation.lock() == navigation)
        navigation->setViewControllers(preUploadControllers, true);
    // Cleared even when nothing was restored, so a second call does nothing and the recorded
    // controllers are released.
    preUploadControllers.clear();
    preUploadNavigation.reset();
}
