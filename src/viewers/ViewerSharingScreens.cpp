#include "viewers/ViewerSharingScreens.h"

#include "CloudAPI/Classes/CARespFile.h"
#include "platform/ui/popover_controller.h"

std::shared_ptr<ShareMainViewController> ShareMainViewController::initShareMainView(
    std::shared_ptr<CARespFile> file, std::vector<std::shared_ptr<platform::kits::PhotoBrowserPhoto>> dataSources) {
    auto screen = std::make_shared<ShareMainViewController>();
    screen->file = std::move(file);
    screen->dataSources = std::move(dataSources);
    return screen;
}

std::shared_ptr<ShareFooterViewController_iPad> ShareFooterViewController_iPad::initWithFileId(
    std::vector<std::shared_ptr<CARespFile>> files, std::string img, std::string url, std::string cache,
    std::vector<std::shared_ptr<CARespFile>> totalFileList) {
    auto sheet = std::make_shared<ShareFooterViewController_iPad>();
    sheet->files = std::move(files);
    sheet->img = std::move(img);
    sheet->url = std::move(url);
    sheet->cache = std::move(cache);
    sheet->totalFileList = std::move(totalFileList);
    return sheet;
}

void ShareFooterViewController_iPad::hidePopoverController() {
    if (popoverCtr_) popoverCtr_->dismissPopoverAnimated(false);
}
