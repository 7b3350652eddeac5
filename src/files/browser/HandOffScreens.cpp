// The least hand-off screens: they keep what they were given.
#include "files/browser/HandOffScreens.h"

#include <atomic>

#include "CloudAPI/Classes/CAGroupSpaceRecords.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "platform/ui/popover_controller.h"

CV_REGISTER_CLASS(ShareFooterViewController, "ShareFooterViewController", "UIViewController");
CV_REGISTER_CLASS(ShareFooterViewController_iPad, "ShareFooterViewController_iPad", "ShareFooterViewController");
CV_REGISTER_CLASS(CreateGroupSpaceViewController_iPad, "CreateGroupSpaceViewController_iPad", "UIViewController");
CV_REGISTER_CLASS(NewSetGroupSpaceViewController, "NewSetGroupSpaceViewController", "UIViewController");

ShareFooterViewController::ShareFooterViewController(HandOffFiles files, std::string image, std::string url,
                                                     std::string cache, HandOffFiles totalFileList)
    : files(std::move(files)),
      image(std::move(image)),
      url(std::move(url)),
      cache(std::move(cache)),
      totalFileList(std::move(totalFileList)) {}

std::shared_ptr<ShareFooterViewController_iPad> ShareFooterViewController_iPad::initWithFileId(
    HandOffFiles files, std::string image, std::string url, std::string cache, HandOffFiles totalFileList) {
    return std::make_shared<ShareFooterViewController_iPad>(std::move(files), std::move(image), std::move(url),
                                                            std::move(cache), std::move(totalFileList));
}

void ShareFooterViewController_iPad::hidePopoverController() {
    ++hideCount;
    if (popover_) popover_->dismissPopoverAnimated(false);
}

CreateGroupSpaceViewController_iPad::CreateGroupSpaceViewController_iPad() = default;

NewSetGroupSpaceViewController::NewSetGroupSpaceViewController() = default;

namespace {
std::atomic<UploadStarter*> installedUploadStarter{nullptr};
}

UploadStarter* UploadStarter::installed() { return installedUploadStarter.load(); }

void UploadStarter::install(UploadStarter* starter) { installedUploadStarter.store(starter); }
