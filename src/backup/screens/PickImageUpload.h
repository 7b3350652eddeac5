// The single entry through which the app uploads media from the device: a camera capture is saved
// into the library and then queued; a library pick through the multi-photo picker is queued in one
// batch; the album chooser is pushed on the caller's stack, which is recorded so that the upload
// list can put it back (finishUpload). PickImageUpload and SubPickImageUpload are two independent
// process-wide instances. Public operations run on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "files/browser/HandOffScreens.h"
#include "platform/foundation/object.h"
#include "platform/foundation/value.h"
#include "platform/ui/image_picker_controller.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/progress_hud.h"

class CARespAlbumInfo;
class UploadObject;
class UIMultiImagePickerController;

namespace platform {
class PhotoLibrary;
struct Asset;
}  // namespace platform

namespace platform::ui {
class DetailProgressHUD;
class PopoverController;
class ViewController;
}  // namespace platform::ui

// Posted by sharing when its prompt is answered or closed.
inline constexpr const char* IsAlertActiveNotification = "IsAlertActiveNotification";

class UIMultiImagePickerControllerDelegate {
public:
    virtual ~UIMultiImagePickerControllerDelegate() = default;
    // Each info: the media type and the reference URL of a picked asset.
    virtual void multiImagePickerControllerDidFinishPickingMediaWithInfo(UIMultiImagePickerController& picker,
                                                                        const std::vector<platform::Dictionary>& info) = 0;
    virtual void multiImagePickerControllerDidCancel(UIMultiImagePickerController& picker) = 0;
};

class PickImageUpload : public platform::Object,
                        public UploadStarter,
                        public platform::ui::ImagePickerControllerDelegate,
                        public platform::ui::NavigationControllerDelegate,
                        public platform::ui::ProgressHUDDelegate,
                        public UIMultiImagePickerControllerDelegate,
                        public std::enable_shared_from_this<PickImageUpload> {
public:
    static PickImageUpload& instance();
    ~PickImageUpload() override;

    // --- Camera.
    bool canTakeMediaFromCamera() override;
    bool takeMediaFromCameraToCloudPhoto(std::int32_t mediaKind, bool toCloudPhoto);
    bool takeMediaFromCamera(std::int32_t mediaKind) override { return takeMediaFromCameraToCloudPhoto(mediaKind, false); }
    bool takePhoto(bool toCloudPhoto) override { return takeMediaFromCameraToCloudPhoto(1, toCloudPhoto); }

    // --- Library and album picks.
    bool takeMediaFromPhotoLibrary(const std::shared_ptr<platform::ui::View>& anchor) override;
    bool pickImage(std::int64_t folderId, const std::string& folderName,
                   const std::shared_ptr<platform::ui::NavigationController>& navigation, std::int64_t pickType) override;
    bool pickImageToCloudPhotoAlbumWithAlbum(const std::shared_ptr<CARespAlbumInfo>& album,
                                             const std::shared_ptr<platform::ui::NavigationController>& navigation);
    bool pickImageToCloudPhotoAlbum(const std::shared_ptr<platform::ui::NavigationController>& navigation) override {
        return pickImageToCloudPhotoAlbumWithAlbum(nullptr, navigation);
    }
    // Puts the navigation controller's stack back to the one recorded for it, then clears the record.
    void finishUpload(const std::shared_ptr<platform::ui::NavigationController>& navigation);

    void setParentFolderId(std::int64_t folderId) override { parentFolderId = folderId; }

    // --- Callbacks.
    void imagePickerControllerDidFinishPickingMediaWithInfo(platform::ui::ImagePickerController& picker,
                                                           const platform::Dictionary& info) override;
    void imagePickerControllerDidCancel(platform::ui::ImagePickerController& picker) override;
    void navigationControllerWillShowViewController(platform::ui::NavigationController& navigation,
                                                    platform::ui::ViewController& controller, bool animated) override;
    void hudWasHidden(platform::ui::ProgressHUD& hud) override;
    void multiImagePickerControllerDidFinishPickingMediaWithInfo(UIMultiImagePickerController& picker,
                                                                const std::vector<platform::Dictionary>& info) override;
    void multiImagePickerControllerDidCancel(UIMultiImagePickerController& picker) override;
    // A task's state changed (through the interceptors).
    void UploadStateChanged(const platform::Notification& note);
    void getNextUploadNotification();

    // The photo-library access alert.
    static void showError();
    // Whether sharing's prompt is showing; sharing installs its query (none: never).
    static void setShareAlertActiveQuery(std::function<bool()> query);

    std::int64_t parentFolderId = 0;
    bool takeMediaToCloudPhoto = false;
    bool noShouldBeShared = false;
    // The stack recorded when the album chooser was pushed, and the navigation controller it is of.
    std::vector<std::shared_ptr<platform::ui::ViewController>> preUploadControllers;
    std::weak_ptr<platform::ui::NavigationController> preUploadNavigation;
    std::vector<std::shared_ptr<UploadObject>> notificationList;
    std::shared_ptr<platform::ui::DetailProgressHUD> progressHUD;
    std::shared_ptr<platform::ui::PopoverController> popController;
    std::shared_ptr<platform::PhotoLibrary> library;

    // Camera-started tasks by file URL (any thread).
    std::shared_ptr<UploadObject> imgUploadTask(const std::string& fileURL) const;
    std::size_t imgUploadCount() const;

    void showProgressHudWithNum(std::int64_t count);
    // Looks each reference URL up and queues the assets found in one batch (background thread); the
    // confirmation comes once the upload list on disk holds the batch, the failure when it cannot.
    void execInBackGround(const std::vector<platform::Dictionary>& info);
    // On the main window: the upload list could not be written, so the uploads just added are not
    // kept past this launch.
    static void showUploadsNotKept();

protected:
    PickImageUpload();
    void start();
    // The interface description of the picker.
    virtual std::string pickerNibName() const { return "UIMultiImagePickerController"; }
    std::shared_ptr<UIMultiImagePickerController> getImagePickerController();

private:
    void getALAsset(const std::string& url);
    std::shared_ptr<platform::PhotoLibrary> currentLibrary();
    void startUpload(const std::shared_ptr<const platform::Asset>& asset);
    void getUploadDoneNotification();
    void recordStack(const std::shared_ptr<platform::ui::NavigationController>& navigation);
    // For the upload engine: the confirmation (tablets) once the list file holds what was queued,
    // or the failure when it cannot.
    std::function<void(bool kept)> confirmWhenKept();

    mutable std::mutex uploadsMutex_;
    std::mutex libraryMutex_;
    std::vector<std::pair<std::string, std::shared_ptr<UploadObject>>> imgUploadDic_;
    std::vector<std::shared_ptr<void>> observers_;
};

class SubPickImageUpload : public PickImageUpload {
public:
    static SubPickImageUpload& instance();

protected:
    std::string pickerNibName() const override { return "SubUIMultiImagePickerController"; }
};
