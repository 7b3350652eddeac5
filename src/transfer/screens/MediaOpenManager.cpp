#include "transfer/screens/MediaOpenManager.h"

#include <mutex>

#include "CloudAPI/Classes/CARespFile.h"
#include "files/FileSystemManager.h"
#include "platform/device/device.h"
#include "platform/ui/navigation_controller.h"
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

bool mediaOpenInGroupSpace(const CARespFile& file) { return file.groupSpaceId > 0 || file.groupSpaceIdUseForDownload != 0; }

// Makes the viewer through the installed factory and pushes it; nothing when none is made.
void mediaOpenPushViewer(const MediaOpenManager::PhotoViewerOpening& opening,
                         const std::shared_ptr<platform::ui::NavigationController>& navigation) {
    const auto& factory = mediaOpenFactory();
    if (!factory || !navigation) return;
    if (auto viewer = factory(opening)) navigation->pushViewController(viewer, true);
}

}  // namespace

void MediaOpenManager::setPhotoViewerFactory(PhotoViewerFactory factory) { mediaOpenFactory() = std::move(factory); }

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
    if (!file) return;
    mediaOpenAppend({"openPreviewWithIndexPath", file->fileName, originalFiles.size(), curFolder, musicSFolderId,
                     docSFolderId, icon});
    // Tablets hand the choice to the detail pane, which comes with the main frames; phones only below.
    if (platform::Device::isTablet()) return;
    auto& facade = FileSystemManager::instance();
    const std::int64_t mediaType = facade.getFileMediaType(*file);
    if (mediaType == 1) {
        PhotoViewerOpening opening;
        opening.photos = facade.filterFileList(originalFiles, 1);
        opening.kind = photoViewerKind(*file, docSFolderId);
        opening.initialPageIndex = startIndex(opening.photos, *file);
        opening.curFolder = curFolder;
        if (opening.kind == PhotoViewerKind::SpaceFooter || opening.kind == PhotoViewerKind::Cloud) opening.respFile = file;
        mediaOpenPushViewer(opening, navigation);
    } else if (mediaType == 2 && navigation) {
        auto player = MusicPlayController::initLoadFolderId(curFolder, musicSFolderId);
        player->setCurrentFile(file);
        player->setReceiveArray(facade.filterFileList(originalFiles, 2));
        navigation->pushViewController(player, true);
    }
    // Video, documents and other kinds go to the media player and the preview screens, which come
    // with their own subsystems: the record above is all for now.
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
    if (facade.getFileMediaTypeByName(upload->fileName()) != 1 || docSFolderId != -30001) return;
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
    ViewController::viewDidLoad();
    setTitle(currentFile_ ? currentFile_->fileName : std::string("音乐"));
}
