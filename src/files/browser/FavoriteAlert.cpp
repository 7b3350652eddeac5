#include "files/browser/FavoriteAlert.h"

#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "files/GetFileInfoProcessor.h"
#include "platform/foundation/object.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/toast_overlay.h"
#include "storage/FavoritedFileCache.h"
#include "storage/KeptOfflineQueue.h"
#include "storage/Util.h"
#include "transfer/engine/FavoriteDownloadManager.h"

FavoriteAlert& FavoriteAlert::instance() {
    static const std::shared_ptr<FavoriteAlert> shared(new FavoriteAlert());
    return *shared;
}

void FavoriteAlert::showWithFileId(const FileList& files, const std::shared_ptr<platform::Object>& delegate) {
    showAlertWithTitle("是否下载?", kDownloadTag, files, delegate);
}

void FavoriteAlert::showAlertWithTitle(const std::string& title, std::int64_t tag, const FileList& files,
                                       const std::shared_ptr<platform::Object>& delegate) {
    customAlert_.reset();
    auto alert = std::make_shared<platform::ui::AlertView>(title, "", "取消");
    alert->addButtonWithTitle("确定");
    alert->setTag(tag);
    customAlert_ = alert;
    const std::int64_t index = alert->showModal();
    FileList list = files;
    if (index == 1 && tag == kDownloadTag) list = downloadDuplicateToast(list);
    carryOut(index, tag, list);
    if (!delegate) return;
    if (auto* favorite = dynamic_cast<FavoriteAlertDelegate*>(delegate.get()))
        favorite->favoriteAlertClickedAlertTag(*this, tag);
    else if (auto* plain = dynamic_cast<platform::ui::AlertViewDelegate*>(delegate.get()))
        plain->alertViewClickedButtonAtIndex(*alert, index);
}

void FavoriteAlert::downloadOrCancelDownload(std::int64_t buttonIndex, const FileList& files) {
    carryOut(buttonIndex, customAlert_ ? customAlert_->tag() : -1, files);
}

FavoriteAlert::FileList FavoriteAlert::downloadDuplicateToast(const FileList& files) {
    // The kept-offline list, as the favourite download manager registers it.
    const auto queue = KeptOfflineQueue::registered();
    FileList duplicates;
    FileList others;
    for (const auto& file : files) {
        if (file && queue && queue->GetDownloadTaskByFileId(file->fileId))
            duplicates.insert(duplicates.begin(), file);
        else
            others.push_back(file);
    }
    if (!duplicates.empty())
        platform::ui::ToastOverlay::makeToast(Util::mainWindow(),
                                              files.size() == 1 ? "已下载过该文件" : "部分文件重复下载，请在已下载列表查看",
                                              3, "center");
    duplicates.insert(duplicates.end(), others.begin(), others.end());
    return duplicates;
}

void FavoriteAlert::carryOut(std::int64_t buttonIndex, std::int64_t tag, const FileList& files) {
    if (buttonIndex != 1) return;
    auto& cache = FavoritedFileCache::currentCache();
    for (const auto& file : files) {
        if (!file) continue;
        if (tag == kCancelDownloadTag) {
            const auto queue = FavoriteDownloadManager::current();
            const std::int64_t state =
                queue ? DownloadManager::getDownloadState(queue->GetDownloadTaskByFileId(file->fileId)) : 0;
            cache.removeCacheForFileId(file->fileId);
            if (state == 2 && queue)
                if (const auto task = queue->GetDownloadTaskByFileId(file->fileId)) queue->RemoveDownload(task);
        } else if (tag == kDownloadTag) {
            if (!file->md5.empty()) {
                cache.startFavoriteWithFileObjectSavePhoto(file, false);
                continue;
            }
            if (!getFileInfoProcessor_) getFileInfoProcessor_ = std::make_shared<GetFileInfoProcessor>();
            const std::weak_ptr<FavoriteAlert> weak = weak_from_this();
            getFileInfoProcessor_->requestGetFileInfo(
                file->fileId, 0, 0, [weak](const std::shared_ptr<CARespFile>& fetched, const CloudAPIError& error) {
                    platform::RunLoop::main().post([weak, fetched, code = error.code] {
                        const auto self = weak.lock();
                        if (!self || code != 0 || !fetched || fetched->md5.empty()) return;
                        self->carryOut(1, kDownloadTag, {fetched});
                    });
                });
        }
    }
}
