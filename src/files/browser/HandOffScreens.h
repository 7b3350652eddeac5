// What the file browser hands a selection or a folder to in the libraries above it: the share
// sheet's face, the delegates of the recipients screen and the renderer pickers, and the upload
// starter. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/object.h"
#include "platform/foundation/value.h"
#include "platform/ui/view_controller.h"

class CARespFile;
class CARespGetNewGroupSpaceInfo;

namespace platform::ui {
class NavigationController;
class PopoverController;
}

using HandOffFiles = std::vector<std::shared_ptr<CARespFile>>;

// --- Sharing. The file share sheet and its tablet variant are the share screens': openers make
// them through FileListHandOffs::shareSheet and hold them by this face, which keeps what the
// sheet was made with and the popover that shows it.
class ShareFooterSheet : public platform::ui::ViewController {
public:
    explicit ShareFooterSheet(std::string nibName = {});
    std::shared_ptr<CARespFile> getFile() const { return file; }
    const std::string& getImage() const { return img; }
    const std::string& getImgUrl() const { return imgUrl; }

    // The popover that shows the sheet on a tablet, set by the opener. The opener keeps it; the sheet
    // (the popover's content) holds it weakly, so a replaced or closed pair does not hold itself.
    void setPopoverCtr(const std::shared_ptr<platform::ui::PopoverController>& popover) { popover_ = popover; }
    std::shared_ptr<platform::ui::PopoverController> popoverCtr() const { return popover_.lock(); }
    // Dismisses that popover, without animation, when it is set.
    void hidePopoverController();

    std::shared_ptr<CARespFile> file;   // the first of the files handed over
    std::string img;                    // the icon's name when no address is given
    std::string imgUrl;                 // the image's address, for photos
    std::string cacheUrl;               // its icon-cache address
    HandOffFiles shareFileLists;        // the list the opener showed the file in

private:
    std::weak_ptr<platform::ui::PopoverController> popover_;
};

// Told by the recipients screen (the share screens' AddContactController, made through
// FileListHandOffs::addContactScreen) whether the files were shared.
class AddContactDelegate {
public:
    virtual ~AddContactDelegate() = default;
    // Whether the files were shared.
    virtual void AddContactResult(bool shared) = 0;
};

// --- DLNA. The renderer pickers and remote controls are the media screens', reached through the
// makers of FileListHandOffs.
class CADlnaDeviceDelegate {
public:
    virtual ~CADlnaDeviceDelegate() = default;
    // "DLNADATASOURCE" (the play list), "DLNACURINDEX" (the index), "DLNAMEDIACTR" (the renderer).
    virtual void DlnaDeviceSelectedRes(const platform::Dictionary& result) = 0;
};

// --- The upload starter, as the browser reaches it: the photo backup screens install theirs at
// start-up; until then (and in tests that install none) there is none.
class UploadStarter {
public:
    virtual ~UploadStarter() = default;
    virtual bool canTakeMediaFromCamera() = 0;
    // The folder that camera captures and library picks go to.
    virtual void setParentFolderId(std::int64_t folderId) = 0;
    // Media kind 1: photos only, 3: videos only, other values: every kind. Whether the camera showed.
    virtual bool takeMediaFromCamera(std::int32_t mediaKind) = 0;
    // Whether the multi-photo picker showed.
    virtual bool takeMediaFromPhotoLibrary(const std::shared_ptr<platform::ui::View>& anchor) = 0;
    // Pushes the album chooser: pick type 0 photos, 1 videos. Whether it was pushed.
    virtual bool pickImage(std::int64_t folderId, const std::string& folderName,
                           const std::shared_ptr<platform::ui::NavigationController>& navigation, std::int64_t pickType) = 0;
    // A photo taken and uploaded to the cloud photos (or to the parent folder). Whether the camera showed.
    virtual bool takePhoto(bool toCloudPhoto) = 0;
    // Pushes the album chooser whose picks go to the cloud photos. Whether it was pushed.
    virtual bool pickImageToCloudPhotoAlbum(const std::shared_ptr<platform::ui::NavigationController>& navigation) = 0;

    static UploadStarter* installed();
    // Not owned; lives for the process.
    static void install(UploadStarter* starter);
};
