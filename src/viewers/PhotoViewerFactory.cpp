#include "viewers/PhotoViewerFactory.h"

#include <memory>
#include <vector>

#include "CloudAPI/Classes/CARespFile.h"
#include "transfer/screens/MediaOpenManager.h"
#include "transfer/screens/TransferListWorker.h"
#include "viewers/BrowserPhoto.h"
#include "viewers/CloudPhotoBrowser.h"
#include "viewers/CloudPhotoBrowserVariants.h"

namespace {

std::shared_ptr<CloudPhotoBrowser> photoViewerOfKind(MediaOpenManager::PhotoViewerKind kind,
                                                     const std::vector<std::shared_ptr<BrowserPhoto>>& photos) {
    using Kind = MediaOpenManager::PhotoViewerKind;
    switch (kind) {
    case Kind::Cloud: return std::make_shared<CloudPhotoBrowser>(photos);
    case Kind::ShareManger: return std::make_shared<ShareManger_CloudPhotoBrowser>(photos);
    case Kind::NoTool: return std::make_shared<NoToolCloudPhotoBrowser>(photos);
    // The group-space and private-space viewers come with their subsystems.
    case Kind::SpaceFooter:
    case Kind::Security:
    case Kind::GroupManager: return nullptr;
    }
    return nullptr;
}

}  // namespace

namespace PhotoViewerFactory {

void install() {
    TransferListItemWorker::setLocalAssetPresenter(&BrowserPhoto::showLocalAsset);
    MediaOpenManager::setPhotoViewerFactory(
        [](const MediaOpenManager::PhotoViewerOpening& opening) -> std::shared_ptr<platform::ui::ViewController> {
            std::vector<std::shared_ptr<BrowserPhoto>> photos;
            photos.reserve(opening.photos.size());
            for (const auto& file : opening.photos) photos.push_back(BrowserPhoto::photoWithFile(file));
            auto viewer = photoViewerOfKind(opening.kind, photos);
            if (!viewer) return nullptr;
            viewer->setCurrentFolderId(opening.curFolder);
            viewer->setInitialPageIndex(opening.initialPageIndex);
            return viewer;
        });
}

void uninstall() {
    MediaOpenManager::setPhotoViewerFactory(nullptr);
    TransferListItemWorker::setLocalAssetPresenter(nullptr);
}

}  // namespace PhotoViewerFactory
