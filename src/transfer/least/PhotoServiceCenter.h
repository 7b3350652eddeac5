// Least forms of the cloud photo services the upload queue uses, until they land: the default
// photo folder (as the UploadFolderInterface of uploads into it) and the add-to-album records.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/foundation/date.h"
#include "transfer/engine/UploadInterfaces.h"

class PhotoServiceCenter : public UploadFolderInterface {
public:
    static std::shared_ptr<PhotoServiceCenter> instance();

    // The remembered folder id; -1 while it is not known (creating it comes with the photo services).
    std::int64_t getDefaultPhotoFolderId(bool create) override;
    void setDefaultPhotoFolderId(std::int64_t folderId);

private:
    std::mutex mutex_;
    std::int64_t folderId_ = -1;
};

class AddPhotosToAlbumManager : public AddPhotosToAlbumInterface {
public:
    void markShoulodAddPhotoToAlbum(std::int64_t albumId, platform::Date key) override;
    std::optional<AddPhotoToAlbumInfo> getAddPhotoToAlbumInfo(platform::Date key) const override;
    // Stores the file id and reports success to the block (adding to the album comes with the
    // photo services).
    void addPhotoFile(std::int64_t fileId, platform::Date key, std::function<void(bool)> result) override;
    void cancelAddPhotoToAlbum(platform::Date key) override;
    // Before each upload-list reload: forgets the records already added; the pending ones stay (they
    // are kept in memory only until the photo services land).
    void reloadAddPhotoToAlbumInfos();

private:
    mutable std::mutex mutex_;
    std::map<platform::Date, AddPhotoToAlbumInfo> records_;
};
