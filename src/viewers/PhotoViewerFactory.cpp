#include "viewers/PhotoViewerFactory.h"

#include <memory>
#include <vector>

#include "CloudAPI/Classes/CARespFile.h"
#include "transfer/screens/MediaOpenManager.h"
#include "transfer/screens/TransferListWorker.h"
#include "viewers/BrowserPhoto.h"
#include "viewers/CloudPhotoBrowser.h"
#include "viewers/CloudPhotoBrowserExtensions.h"
#include "viewers/CloudPhotoBrowserVariants.h"
#include "viewers/PreviewDocumentController.h"
#include "viewers/PreviewDocumentVariants.h"

namespace {

std::shared_ptr<CloudPhotoBrowser> photoViewerOfKind(MediaOpenManager::PhotoViewerKind kind,
                                                     const std::vector<std::shared_ptr<BrowserPhoto>>& photos) {
    using Kind = MediaOpenManager::PhotoViewerKind;
    switch (kind) {
    case Kind::Cloud: return std::make_shared<CloudPhotoBrowser>(photos);
    case Kind::ShareManger: return std::make_shared<ShareManger_CloudPhotoBrowser>(photos);
    case Kind::NoTool: return std::make_shared<NoToolCloudPhotoBrowser>(photos);
    case Kind::SpaceFooter: return std::make_shared<SpaceFooterPhotoBrowser>(photos);
    case Kind::Security: return std::make_shared<Security_PhotoBrowser>(photos);
    case Kind::GroupManager: return std::make_shared<GroupManager_PhotoBrowserViewController>(photos);
    }
    return nullptr;
}

}  // namespace

namespace PhotoViewerFactory {

void install() {
    CloudPhotoBrowserExtensions::install();
    TransferListItemWorker::setLocalAssetPresenter(&BrowserPhoto::showLocalAsset);
    MediaOpenManager::setPhotoViewerFactory(
        [](const MediaOpenManager::PhotoViewerOpening& opening) -> std::shared_ptr<platform::ui::ViewController> {
            std::vector<std::shared_ptr<BrowserPhoto>> photos;
            photos.reserve(opening.photos.size());
            for (const auto& file : opening.photos) photos.push_back(BrowserPhoto::photoWithFile(file));
            auto viewer = photoViewerOfKind(opening.kind, photos);
            if (!viewer) return nullptr;
            viewer->setCurrentFolderId(opening.curFolder);
            if (const auto group = std::dynamic_pointer_cast<GroupManager_PhotoBrowserViewController>(viewer))
                group->setHasRight(opening.hasRight);
            viewer->setInitialPageIndex(opening.initialPageIndex);
            if (const auto footer = std::dynamic_pointer_cast<SpaceFooterPhotoBrowser>(viewer))
                footer->setRespFile(opening.respFile);
            return viewer;
        });
    MediaOpenManager::setPreviewFactory(
        [](const MediaOpenManager::PreviewOpening& opening) -> std::shared_ptr<platform::ui::ViewController> {
            using Kind = MediaOpenManager::PreviewKind;
            std::shared_ptr<PreviewDocumentController> screen;
            switch (opening.kind) {
            case Kind::Plain: screen = std::make_shared<PreviewDocumentController>(); break;
            case Kind::ShareManger: screen = std::make_shared<ShareManger_PreviewDocumentController>(); break;
            case Kind::Security: screen = std::make_shared<Security_PreviewDocumentController>(); break;
            case Kind::GroupSpace: screen = std::make_shared<GroupSpace_PreviewDocumentController>(); break;
            case Kind::Uploaded: {
                auto uploaded = std::make_shared<Uploaded_PreviewDocumentController>();
                uploaded->uploadObj = opening.upload;
                screen = uploaded;
                break;
            }
            }
            if (opening.kind != Kind::Uploaded) {
                screen->respFile = opening.respFile;
                screen->setFileIcon(opening.fileIcon);
            }
            if (opening.title) screen->setTitle(*opening.title);
            screen->isOnlineContent = opening.isOnlineContent;
            return screen;
        });
}

void uninstall() {
    MediaOpenManager::setPhotoViewerFactory(nullptr);
    MediaOpenManager::setPreviewFactory(nullptr);
    TransferListItemWorker::setLocalAssetPresenter(nullptr);
}

}  // namespace PhotoViewerFactory
