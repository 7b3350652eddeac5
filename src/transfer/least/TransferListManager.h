// The transfer hub as the application shell and the file screens reach it: the persistent upload
// queue, the favourite download queue and the add-to-album records, made together on first use and
// kept for the life of the process. The hub's own lists, counts and worker thread come with the
// transfer list screens. Any thread.
#pragma once

#include <memory>

class AddPhotosToAlbumManager;
class FavoriteDownloadManager;
class SaveDownloadPhotosManager;
class UploadManager;

class TransferListManager {
public:
    static TransferListManager& instance();

    const std::shared_ptr<UploadManager>& uploadManager() const { return uploadManager_; }
    const std::shared_ptr<FavoriteDownloadManager>& favoriteDownloadManager() const { return favoriteDownloadManager_; }
    const std::shared_ptr<AddPhotosToAlbumManager>& addPhotosToAlbumManager() const { return addPhotosToAlbumManager_; }

    // Reloads the upload queue's list file of the signed-in user (on the queue's worker thread).
    void reloadUploadList();
    // Reloads the favourite queue's list file and the photo-save records of the signed-in user.
    void reloadDownloadList();

private:
    TransferListManager();

    std::shared_ptr<AddPhotosToAlbumManager> addPhotosToAlbumManager_;
    std::shared_ptr<UploadManager> uploadManager_;
    std::shared_ptr<SaveDownloadPhotosManager> savePhotosManager_;
    std::shared_ptr<FavoriteDownloadManager> favoriteDownloadManager_;
};
