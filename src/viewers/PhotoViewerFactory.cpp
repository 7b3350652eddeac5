/*
 * Connects the media opener to the screens that show photos and documents. install() registers two
 * factories that choose a screen class by the kind asked for; kinds without a class here are
 * looked up in two maps of makers. The lookup happens at each opening, so a maker may be
 * registered before or after install(). The two sides differ when no maker is found: a photo
 * viewer comes back null, while a preview falls back to the plain document screen.
 */
#include "viewers/PhotoViewerFactory.h"

#include <map>
#include <memory>
#include <mutex>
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

// One mutex guards both maps. It and the maps are created on first use and never destroyed, so
// they also work during static initialisation and at exit.
std::mutex& viewerMakersMutex() {
    static auto* const mutex = new std::mutex();
    return *mutex;
}

// Hands out a bare reference; callers hold viewerMakersMutex for as long as they use it.
std::map<MediaOpenManager::PhotoViewerKind, PhotoViewerFactory::ViewerMaker>& viewerMakers() {
    static auto* const makers = new std::map<MediaOpenManager::PhotoViewerKind, PhotoViewerFactory::ViewerMaker>();
    return *makers;
}

std::map<MediaOpenManager::PreviewKind, PhotoViewerFactory::PreviewMaker>& previewMakers() {
    static auto* const makers = new std::map<MediaOpenManager::PreviewKind, PhotoViewerFactory::PreviewMaker>();
    return *makers;
}

// Copies the maker under the lock and calls it after the lock is released. A maker that registers
// or looks up another maker would otherwise block on the mutex its own thread holds.
std::shared_ptr<PreviewDocumentController> installedPreview(MediaOpenManager::PreviewKind kind) {
    PhotoViewerFactory::PreviewMaker maker;
    {
        std::lock_guard lock(viewerMakersMutex());
        if (const auto found = previewMakers().find(kind); found != previewMakers().end()) maker = found->second;
    }
    return maker ? maker() : nullptr;
}

std::shared_ptr<CloudPhotoBrowser> photoViewerOfKind(const MediaOpenManager::PhotoViewerOpening& opening,
                                                     const std::vector<std::shared_ptr<BrowserPhoto>>& photos) {
    using Kind = MediaOpenManager::PhotoViewerKind;
    // The first three kinds return at once, so a maker registered for one of them isn't consulted.
    // The last three have no class here and go on to the map.
    switch (opening.kind) {
    case Kind::Cloud: return std::make_shared<CloudPhotoBrowser>(photos);
    case Kind::ShareManger: return std::make_shared<ShareManger_CloudPhotoBrowser>(photos);
    case Kind::NoTool: return std::make_shared<NoToolCloudPhotoBrowser>(photos);
    case Kind::Security:
    case Kind::SpaceFooter:
    case Kind::GroupManager: break;
    }
    PhotoViewerFactory::ViewerMaker maker;
    {
        std::lock_guard lock(viewerMakersMutex());
        if (const auto found = viewerMakers().find(opening.kind); found != viewerMakers().end()) maker = found->second;
    }
    // Null tells makeViewer that this kind can't be shown.
    return maker ? maker(opening, photos) : nullptr;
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
            // One record per file in the same order, which keeps initialPageIndex pointing at the
            // right photo.
            for (const auto& file : opening.photos) photos.push_back(BrowserPhoto::photoWithFile(file));
            return makeViewer(opening, photos);
        });
    MediaOpenManager::setPreviewFactory(
        [](const MediaOpenManager::PreviewOpening& opening) -> std::shared_ptr<platform::ui::ViewController> {
            using Kind = MediaOpenManager::PreviewKind;
            std::shared_ptr<PreviewDocumentController> screen;
            // Every kind has to set the screen, because the lines after the switch use it without
            // a null test. A new kind needs its own case here.
            switch (opening.kind) {
            case Kind::Plain: screen = std::make_shared<PreviewDocumentController>(); break;
            case Kind::ShareManger: screen = std::make_shared<ShareManger_PreviewDocumentController>(); break;
            // The one preview kind that consults the installed makers in this factory; with none
            // installed it gets the plain screen.
            case Kind::Security: screen = makePreview(Kind::Security); break;
            case Kind::GroupSpace: screen = std::make_shared<GroupSpace_PreviewDocumentController>(); break;
            case Kind::Uploaded: {
                auto uploaded = std::make_shared<Uploaded_PreviewDocumentController>();
                uploaded->uploadObj = opening.upload;
                screen = uploaded;
                break;
            }
            }
            // An uploaded document is described by its upload object instead, so it gets neither
            // the file record nor the icon.
            if (opening.kind != Kind::Uploaded) {
                screen->respFile = opening.respFile;
                screen->setFileIcon(opening.fileIcon);
            }
            // Without a title in the request the screen keeps its own.
            if (opening.title) screen->setTitle(*opening.title);
            screen->isOnlineContent = opening.isOnlineContent;
            return screen;
        });
}

// An empty maker removes the entry, and a second one for the same kind replaces the first. Screens
// already open aren't affected.
void installPreviewMaker(MediaOpenManager::PreviewKind kind, PreviewMaker maker) {
    std::lock_guard lock(viewerMakersMutex());
    if (maker)
        previewMakers()[kind] = std::move(maker);
    else
        previewMakers().erase(kind);
}

std::shared_ptr<PreviewDocumentController> makePreview(MediaOpenManager::PreviewKind kind) {
    if (auto screen = installedPreview(kind)) return screen;
    return std::make_shared<PreviewDocumentController>();
}

// Follows the same rules as installPreviewMaker, but matters only for the kinds that
// photoViewerOfKind looks up.
void installViewerMaker(MediaOpenManager::PhotoViewerKind kind, ViewerMaker maker) {
    std::lock_guard lock(viewerMakersMutex());
    if (maker)
        viewerMakers()[kind] = std::move(maker);
    else
        viewerMakers().erase(kind);
}

// Applies the folder and start page in one place, so built-in viewers and those from makers are
// set up alike.
std::shared_ptr<CloudPhotoBrowser> makeViewer(const MediaOpenManager::PhotoViewerOpening& opening,
                                              const std::vector<std::shared_ptr<BrowserPhoto>>& photos) {
    auto viewer = photoViewerOfKind(opening, photos);
    if (!viewer) return nullptr;
    viewer->setCurrentFolderId(opening.curFolder);
    viewer->setInitialPageIndex(opening.initialPageIndex);
    return viewer;
}

// Clears the three hooks but leaves the registered makers in their maps, so a later install()
// finds them again.
void uninstall() {
    MediaOpenManager::setPhotoViewerFactory(nullptr);
    MediaOpenManager::setPreviewFactory(nullptr);
    TransferListItemWorker::setLocalAssetPresenter(nullptr);
}

}  // namespace PhotoViewerFactory
