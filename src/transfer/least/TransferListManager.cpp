/*
 * Builds both transfer queues with their helpers on first use of the hub and passes reload
 * requests on to them.
 */
#include "transfer/least/TransferListManager.h"

#include "transfer/engine/FavoriteDownloadManager.h"
#include "transfer/engine/SaveDownloadPhotosManager.h"
#include "transfer/engine/UploadManager.h"
#include "transfer/least/PhotoServiceCenter.h"

TransferListManager& TransferListManager::instance() {
    static auto* hub = new TransferListManager();
    return *hub;
}

// Members are initialised in declaration order, which puts each helper before the queue that
// receives it: addPhotosToAlbumManager_ before uploadManager_, savePhotosManager_ before
// favoriteDownloadManager_. Reordering the fields in the class would hand a queue an unconstructed
// pointer.
TransferListManager::TransferListManager()
    : addPhotosToAlbumManager_(std::make_shared<AddPhotosToAlbumManager>()),
      uploadManager_(std::make_shared<UploadManager>(nullptr, addPhotosToAlbumManager_)),
      savePhotosManager_(std::make_shared<SaveDownloadPhotosManager>()),
      favoriteDownloadManager_(
          std::make_shared<FavoriteDownloadManager>(std::weak_ptr<DownloadManagerDelegate>(), savePhotosManager_)) {
    favoriteDownloadManager_->addNotify();
    FavoriteDownloadManager::setCurrent(favoriteDownloadManager_);
}

void TransferListManager::reloadUploadList() { uploadManager_->reloadUploadList(); }

void TransferListManager::reloadDownloadList() {
    favoriteDownloadManager_->reloadDownloadList();
    savePhotosManager_->reloadSaveDownloadPhotoInfos();
}
