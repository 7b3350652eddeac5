// The least forms of the share screens and the casting screen the photo viewers open, until the
// sharing and media subsystems land: each keeps what it was made with. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/view_controller.h"

class CARespFile;

namespace platform::kits {
class PhotoBrowserPhoto;
}
namespace platform::ui {
class PopoverController;
}

// The phone share screen of one file.
class ShareMainViewController : public platform::ui::ViewController {
public:
    static std::shared_ptr<ShareMainViewController> initShareMainView(
        std::shared_ptr<CARespFile> file, std::vector<std::shared_ptr<platform::kits::PhotoBrowserPhoto>> dataSources);

    std::shared_ptr<CARespFile> file;
    std::vector<std::shared_ptr<platform::kits::PhotoBrowserPhoto>> dataSources;
};

// The tablet share sheet shown in a popover.
class ShareFooterViewController_iPad : public platform::ui::ViewController {
public:
    static std::shared_ptr<ShareFooterViewController_iPad> initWithFileId(
        std::vector<std::shared_ptr<CARespFile>> files, std::string img, std::string url, std::string cache,
        std::vector<std::shared_ptr<CARespFile>> totalFileList);

    void setPopoverCtr(std::shared_ptr<platform::ui::PopoverController> popover) { popoverCtr_ = std::move(popover); }
    const std::shared_ptr<platform::ui::PopoverController>& popoverCtr() const { return popoverCtr_; }
    // Dismisses the popover that holds the sheet, without animation.
    void hidePopoverController();

    std::vector<std::shared_ptr<CARespFile>> files;
    std::string img;
    std::string url;
    std::string cache;
    std::vector<std::shared_ptr<CARespFile>> totalFileList;

private:
    std::shared_ptr<platform::ui::PopoverController> popoverCtr_;
};

// The photo casting screen for the renderer chosen in the device list.
class PhotoDlnaCtrViewController : public platform::ui::ViewController {
public:
    using ViewController::ViewController;
};

// The device list's answer: the renderer chosen.
class CADlnaDeviceDelegate {
public:
    virtual ~CADlnaDeviceDelegate() = default;
    virtual void DlnaDeviceSelectedRes(const std::shared_ptr<platform::Object>& result) = 0;
};
