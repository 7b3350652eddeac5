// The least forms of the album screens the photo viewers open, until the cloud photo screens land:
// the add-to-album and move-to-album screens keep what they were given. The shooting-time panel
// is made by the photo screens through an installed maker. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "CloudAPI/Classes/CloudAPIError.h"
#include "platform/foundation/value.h"
#include "platform/ui/view_controller.h"
#include "shell/base/MaskLayerInfoViewController.h"

class CARespFile;
class CARespPhotoFile;

// Adds the photos to an album the user chooses.
class AddPhotoToAlbumViewController : public platform::ui::ViewController {
public:
    AddPhotoToAlbumViewController() : ViewController("AddToAlbumViewController") {}
    void setFileList(std::vector<std::shared_ptr<CARespFile>> files) { fileList = std::move(files); }
    std::vector<std::shared_ptr<CARespFile>> fileList;
};

// Moves the photos from one album to another the user chooses; calls back after a success only.
class AddToAlbumViewController : public platform::ui::ViewController {
public:
    using PhotoList = std::vector<std::shared_ptr<CARespPhotoFile>>;
    // (photos with a shooting time, photos without, error)
    using MoveCallback = std::function<void(PhotoList, PhotoList, std::optional<CloudAPIError>)>;

    void setFromAlbumId(std::int64_t albumId) { fromAlbumId = albumId; }
    void setFileList(std::vector<std::shared_ptr<CARespFile>> files) { fileList = std::move(files); }
    void setMoveToAlbumCallback(MoveCallback callback) { moveToAlbumCallback = std::move(callback); }

    std::int64_t fromAlbumId = 0;
    std::vector<std::shared_ptr<CARespFile>> fileList;
    MoveCallback moveToAlbumCallback;
};

class PhotoSetDateMaskViewDelegate {
public:
    virtual ~PhotoSetDateMaskViewDelegate() = default;
    virtual void setPhotoDate(platform::Date date) = 0;
};

// The shooting-time panel belongs to the photo screens above this library, which install its
// maker; until then no panel opens.
using PhotoSetDatePanelMaker =
    std::function<std::shared_ptr<MaskLayerInfoViewController>(const std::shared_ptr<PhotoSetDateMaskViewDelegate>&)>;
void installPhotoSetDatePanelMaker(PhotoSetDatePanelMaker maker);
// A new panel reporting to the delegate; none without a maker.
std::shared_ptr<MaskLayerInfoViewController> makePhotoSetDatePanel(
    const std::shared_ptr<PhotoSetDateMaskViewDelegate>& delegate);
