/*
 * Makes the share screen and moves the file and photo list into its public fields, so both are set
 * before the caller gets it.
 */
#include "viewers/ViewerSharingScreens.h"

#include "CloudAPI/Classes/CARespFile.h"

std::shared_ptr<ShareMainViewController> ShareMainViewController::initShareMainView(
    std::shared_ptr<CARespFile> file, std::vector<std::shared_ptr<platform::kits::PhotoBrowserPhoto>> dataSources) {
    auto screen = std::make_shared<ShareMainViewController>();
    screen->file = std::move(file);
    screen->dataSources = std::move(dataSources);
    return screen;
}
