#include "transfer/screens/MediaOpenManager.h"

#include <mutex>

#include "CloudAPI/Classes/CARespFile.h"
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

}  // namespace

void MediaOpenManager::openPreviewWithIndexPath(const std::shared_ptr<CARespFile>& file,
                                                const std::vector<std::shared_ptr<CARespFile>>& originalFiles,
                                                const std::shared_ptr<platform::ui::NavigationController>&,
                                                std::int64_t curFolder, std::int64_t musicSFolderId,
                                                std::int64_t docSFolderId, const std::string& icon) {
    if (!file) return;
    mediaOpenAppend({"openPreviewWithIndexPath", file->fileName, originalFiles.size(), curFolder, musicSFolderId,
                     docSFolderId, icon});
}

void MediaOpenManager::openPreviewWithUpload(const std::shared_ptr<UploadObject>& upload,
                                             const std::vector<std::shared_ptr<UploadObject>>& uploadList,
                                             const std::shared_ptr<platform::ui::NavigationController>&,
                                             std::int64_t curFolder, std::int64_t musicSFolderId,
                                             std::int64_t docSFolderId, const std::string& icon) {
    if (!upload) return;
    mediaOpenAppend({"openPreviewWithUpload", upload->fileName(), uploadList.size(), curFolder, musicSFolderId,
                     docSFolderId, icon});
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
