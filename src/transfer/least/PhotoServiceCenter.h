// Least form of the add-to-album records the upload queue uses, until the album additions land.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/foundation/date.h"
#include "transfer/engine/UploadInterfaces.h"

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
