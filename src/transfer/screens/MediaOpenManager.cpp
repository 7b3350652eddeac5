#include "transfer/screens/MediaOpenManager.h"

#include <mutex>

#include "CloudAPI/Classes/CARespFile.h"
#include "CmnLib/Swizzle.h"
#include "files/FileSystemManager.h"
#include "platform/foundation/interceptors.h"
#include "platform/device/device.h"
#include "platform/ui/navigation_controller.h"
#include "shell/base/TabletDetailPane.h"
#include "transfer/engine/UploadObject.h"

namespace {

struct MediaOpenRecord {
    std::mutex lock;
    std::vector<MediaOpenManager::Request> requests;
};

MediaOpenRecord& mediaOpenRecord() {
    static auto* record = new MediaOpenRecord;
    return *record;
}

void mediaOpenAppend(MediaOpenManager::Request request) {
    auto& record = mediaOpenRecord();
    const std::lock_guard guard(record.lock);
    record.requests.push_back(std::move(request));
}

MediaOpenManager::PhotoViewerFactory& mediaOpenFactory() {
    static auto* factory = new MediaOpenManager::PhotoViewerFactory;
    return *factory;
}

MediaOpenManager::MediaPlayHandler& mediaOpenPlayHandler() {
    static MediaOpenManager::MediaPlayHandler handler;
    return handler;
}

void mediaOpenPlay(const MediaOpenManager::MediaPlayOpening& opening) {
    if (const auto& handler = mediaOpenPlayHandler()) handler(opening);
}

MediaOpenManager::PreviewFactory& mediaOpenPreviewFactory() {
    static auto* factory = new MediaOpenManager::PreviewFactory;
    return *factory;
}

// The lists that are not a folder of the user's own space: shares, downloads, several folders.
bool mediaOpenIsShareListFolder(std::int64_t docSFolderId) {
    return docSFolderId == -10003 || docSFolderId == -10002 || docSFolderId == -30000 || docSFolderId == -1;
}

bool mediaOpenInGroupSpace(const CARespFile& file) { return file.groupSpaceId > 0 || file.groupSpaceIdUseForDownload != 0; }

// Makes the viewer through the installed factory and pushes it; nothing when none is made.
void mediaOpenPushViewer(const MediaOpenManager::PhotoViewerOpening& opening,
                         const std::shared_ptr<platform::ui::NavigationController>& navigation) {
    const auto& factory = mediaOpenFactory();
    if (!factory || !navigation) return;
    if (auto viewer = factory(opening)) navigation->pushViewController(viewer, true);
}

}  // namespace

// Only class operations: named for them, never made.
[[maybe_unused]] static const bool mediaOpenManagerRegistered =
    platform::ClassRegistry::instance().add(MediaOpenManager::kClassName, "NSObject", typeid(MediaOpenManager), nullptr);
CV_DECLARE_CLASS_METHODS("MediaOpenManager::openPreviewWithIndexPath");

void MediaOpenManager::setPhotoViewerFactory(PhotoViewerFactory factory) { mediaOpenFactory() = std::move(factory); }

void MediaOpenManager::setMediaPlayHandler(MediaPlayHandler handler) { mediaOpenPlayHandler() = std::move(handler); }

void MediaOpenManager::setPreviewFactory(PreviewFactory factory) { mediaOpenPreviewFactory() = std::move(factory); }

void MediaOpenManager::pushPreview(const PreviewOpening& opening,
                                   const std::shared_ptr<platform::ui::NavigationController>& navigation) {
    const auto& factory = mediaOpenPreviewFactory();
    if (!factory || !navigation) return;
    if (auto screen = factory(opening)) navigation->pushViewController(screen, true);
}

MediaOpenManager::PhotoViewerKind MediaOpenManager::photoViewerKind(const CARespFile& file, std::int64_t docSFolderId) {
    switch (docSFolderId) {
    case -10003:
    case -10002: return PhotoViewerKind::ShareManger;
    case -30000: return PhotoViewerKind::NoTool;
    case -1: return PhotoViewerKind::SpaceFooter;
    case -10: return PhotoViewerKind::Security;
    default: return mediaOpenInGroupSpace(file) ? PhotoViewerKind::GroupManager : PhotoViewerKind::Cloud;
    }
}

std::uint64_t MediaOpenManager::startIndex(const std::vector<std::shared_ptr<CARespFile>>& photos, const CARespFile& file) {
    std::uint64_t index = 0;
    for (std::size_t i = 0; i < photos.size(); ++i)
        if (photos[i] && photos[i]->fileId == file.fileId) index = i;
    return index;
}

void MediaOpenManager::openPreviewWithIndexPath(const std::shared_ptr<CARespFile>& file,
                                                const std::vector<std::shared_ptr<CARespFile>>& originalFiles,
                                                const std::shared_ptr<platform::ui::NavigationController>& navigation,
                                                std::int64_t curFolder, std::int64_t musicSFolderId,
                                                std::int64_t docSFolderId, const std::string& icon) {
    platform::Interceptors::run<OpenPreviewSignature>(kClassName, "MediaOpenManager::openPreviewWithIndexPath",
                                                      &MediaOpenManager::openPreview, file, originalFiles, navigation,
                                                      curFolder, musicSFolderId, docSFolderId, icon);
}

void MediaOpenManager::openPreview(const std::shared_ptr<CARespFile>& file,
                                   const std::vector<std::shared_ptr<CARespFile>>& originalFiles,
                                   const std::shared_ptr<platform::ui::NavigationController>& navigation,
                                   std::int64_t curFolder, std::int64_t musicSFolderId, std::int64_t docSFolderId,
                                   const std::string& icon) {
    if (!file) return;
    mediaOpenAppend({"openPreviewWithIndexPath", file->fileName, originalFiles.size(), curFolder, musicSFolderId,
                     docSFolderId, icon});
    auto& facade = FileSystemManager::instance();
    const std::int64_t mediaType = facade.getFileMediaType(*file);
    // Tablets hand the choice to the detail pane; the navigation is not used.
    if (platform::Device::isTablet()) {
        const auto pane = TabletDetailPane::current();
        if (!pane) return;
        if (mediaType == 1 || mediaType == 2) {
            pane->openPreviewWithFiles(facade.filterFileList(originalFiles, mediaType), file, curFolder,
                                       mediaType == 2 ? musicSFolderId : docSFolderId, mediaType, icon);
        } else {
            pane->openPreviewWithFiles({file}, file, curFolder, docSFolderId, mediaType, icon);
        }
        return;
    }
    if (mediaType == 1) {
        PhotoViewerOpening opening;
        opening.photos = facade.filterFileList(originalFiles, 1);
        opening.kind = photoViewerKind(*file, docSFolderId);
        opening.initialPageIndex = startIndex(opening.photos, *file);
        opening.curFolder = curFolder;
        if (opening.kind == PhotoViewerKind::SpaceFooter || opening.kind == PhotoViewerKind::Cloud) opening.respFile = file;
        mediaOpenPushViewer(opening, navigation);
    } else if (mediaType == 2) {
        if (!navigation) return;
        auto player = MusicPlayController::initLoadFolderId(curFolder, musicSFolderId);
        player->setCurrentFile(file);
        player->setReceiveArray(facade.filterFileList(originalFiles, 2));
        navigation->pushViewController(player, true);
    } else if (mediaType == 3) {
        mediaOpenPlay({{file}, {}, 3, navigation});
    } else {
        PreviewOpening opening;
        opening.respFile = file;
        opening.fileIcon = facade.getIconWithFile(*file, docSFolderId);
        if (mediaOpenIsShareListFolder(docSFolderId)) {
            opening.kind = PreviewKind::ShareManger;
        } else if (docSFolderId == -10) {
            opening.kind = PreviewKind::Security;
            opening.fileIcon = facade.getIconWithFile(*file, -10);
        } else if (file->groupSpaceId >= 1) {
            opening.kind = PreviewKind::GroupSpace;
        } else if (mediaType == 4) {
            // Documents of the user's own folders go through the media player manager.
            mediaOpenPlay({{file}, {}, 4, navigation});
            return;
        }
        // A document of a share list gets no title; every other preview is titled with the name.
        if (!(mediaType == 4 && opening.kind == PreviewKind::ShareManger)) opening.title = file->fileName;
        pushPreview(opening, navigation);
    }
}

void MediaOpenManager::openGroupspacePreviewWithIndexPath(
    const std::shared_ptr<CARespFile>& file, const std::vector<std::shared_ptr<CARespFile>>& originalFiles,
    const std::shared_ptr<platform::ui::NavigationController>& navigation, std::int64_t curFolder,
    std::int64_t musicSFolderId, std::int64_t docSFolderId, const std::string& icon, bool hasRight) {
    if (!file) return;
    auto& facade = FileSystemManager::instance();
    if (facade.getFileMediaType(*file) == 1 && !platform::Device::isTablet() && mediaOpenInGroupSpace(*file)) {
        mediaOpenAppend({"openGroupspacePreviewWithIndexPath", file->fileName, originalFiles.size(), curFolder,
                         musicSFolderId, docSFolderId, icon});
        PhotoViewerOpening opening;
        opening.kind = PhotoViewerKind::GroupManager;
        opening.photos = facade.filterFileList(originalFiles, 1);
        opening.initialPageIndex = startIndex(opening.photos, *file);
        opening.curFolder = curFolder;
        opening.hasRight = hasRight;
        mediaOpenPushViewer(opening, navigation);
        return;
    }
    openPreviewWithIndexPath(file, originalFiles, navigation, curFolder, musicSFolderId, docSFolderId, icon);
}

void MediaOpenManager::openPreviewWithUpload(const std::shared_ptr<UploadObject>& upload,
                                             const std::vector<std::shared_ptr<UploadObject>>& uploadList,
                                             const std::shared_ptr<platform::ui::NavigationController>& navigation,
                                             std::int64_t curFolder, std::int64_t musicSFolderId,
                                             std::int64_t docSFolderId, const std::string& icon) {
    if (!upload) return;
    mediaOpenAppend({"openPreviewWithUpload", upload->fileName(), uploadList.size(), curFolder, musicSFolderId,
                     docSFolderId, icon});
    if (platform::Device::isTablet()) return;
    auto& facade = FileSystemManager::instance();
    const std::int64_t mediaType = facade.getFileMediaTypeByName(upload->fileName());
    if (mediaType == 0 || mediaType == 4) {
        PreviewOpening opening;
        opening.kind = PreviewKind::Uploaded;
        opening.upload = upload;
        pushPreview(opening, navigation);
        return;
    }
    if (mediaType == 3) {
        mediaOpenPlay({{}, {upload}, 3, navigation});
        return;
    }
    if (mediaType != 1 || docSFolderId != -30001) return;
    // The finished uploads' images, shown from their local file URLs (the records carry no file id).
    PhotoViewerOpening opening;
    opening.kind = PhotoViewerKind::NoTool;
    opening.curFolder = curFolder;
    const auto chosenUrl = upload->fileURL();
    for (const auto& item : uploadList) {
        if (!item || facade.getFileMediaTypeByName(item->fileName()) != 1) continue;
        const auto url = item->fileURL();
        if (url == chosenUrl) opening.initialPageIndex = opening.photos.size();
        auto record = std::make_shared<CARespFile>();
        record->fileName = item->fileName();
        const std::string address = url.value_or(std::string());
        record->icon600maxUrl = record->iconLargeUrl = record->iconMediumUrl = record->iconSmallUrl = address;
        opening.photos.push_back(std::move(record));
    }
    mediaOpenPushViewer(opening, navigation);
}

std::vector<MediaOpenManager::Request> MediaOpenManager::requests() {
    auto& record = mediaOpenRecord();
    const std::lock_guard guard(record.lock);
    return record.requests;
}

void MediaOpenManager::resetRequests() {
    auto& record = mediaOpenRecord();
    const std::lock_guard guard(record.lock);
    record.requests.clear();
}

MusicPlayController::MusicPlayController(std::int64_t folder, std::int64_t systemFolder)
    : folderId(folder), systemFolderId(systemFolder) {}

std::shared_ptr<MusicPlayController> MusicPlayController::initLoadFolderId(std::int64_t folder,
                                                                           std::int64_t systemFolder) {
    return std::make_shared<MusicPlayController>(folder, systemFolder);
}

void MusicPlayController::viewDidLoad() {
    callSuper(typeid(ViewController), "viewDidLoad", [&] { ViewController::viewDidLoad(); });
    setTitle(currentFile_ ? currentFile_->fileName : std::string("音乐"));
}
