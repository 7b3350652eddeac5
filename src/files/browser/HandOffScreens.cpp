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
CV_REGISTER_CLASS(NewSpaceFileManageController, "NewSpaceFileManageController", "UIViewController");
CV_REGISTER_CLASS(CreateSpaceSelectMemberViewController, "CreateSpaceSelectMemberViewController", "UIViewController");
CV_REGISTER_CLASS(DlnaDeviceViewController, "DlnaDeviceViewController", "UIViewController");
CV_REGISTER_CLASS(PhotoDlnaCtrViewController, "PhotoDlnaCtrViewController", "UIViewController");
CV_REGISTER_CLASS(MediaDlnaCtrViewController, "MediaDlnaCtrViewController", "UIViewController");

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

NewSpaceFileManageController::NewSpaceFileManageController(std::shared_ptr<CARespGetNewGroupSpaceInfo> listSpaceInfo)
    : listSpaceInf(std::move(listSpaceInfo)) {}

CreateSpaceSelectMemberViewController::CreateSpaceSelectMemberViewController(
    std::shared_ptr<CARespGetNewGroupSpaceInfo> space)
    : space(std::move(space)) {}

DlnaDeviceViewController::DlnaDeviceViewController(HandOffFiles dataSource, std::int64_t curIndex)
    : dataSource(std::move(dataSource)), curIndex(curIndex) {}

void DlnaDeviceViewController::selectRenderer(platform::Value mediaController) {
    const auto target = delegate.lock();
    if (!target) return;
    platform::Dictionary result{{"DLNADATASOURCE", platform::Array(dataSource.begin(), dataSource.end())},
                                {"DLNACURINDEX", curIndex},
                                {"DLNAMEDIACTR", std::move(mediaController)}};
    target->DlnaDeviceSelectedRes(result);
}

DlnaCtrViewController::DlnaCtrViewController(std::string nibName, HandOffFiles dataSource, std::int64_t curIndex,
                                             platform::Value mediaCtr)
    : platform::ui::ViewController(nibName),
      layoutName(std::move(nibName)),
      dataSource(std::move(dataSource)),
      curIndex(curIndex),
      mediaCtr(std::move(mediaCtr)) {}

namespace {
std::atomic<UploadStarter*> installedUploadStarter{nullptr};
}

UploadStarter* UploadStarter::installed() { return installedUploadStarter.load(); }

void UploadStarter::install(UploadStarter* starter) { installedUploadStarter.store(starter); }
