// The album screens the photo viewers open: the add-to-album and move-to-album screens and the
// shooting-time panel, made by the photo screens through installed makers. Main thread only.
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

// The add-to-album and move-to-album screens belong to the album screens above this library,
// which install their makers; until then nothing opens.
using AlbumChooserFiles = std::vector<std::shared_ptr<CARespFile>>;
using AlbumChooserPhotoList = std::vector<std::shared_ptr<CARespPhotoFile>>;
// After a successful move: (photos with a shooting time, photos without, error) of the source album.
using MoveToAlbumCallback = std::function<void(AlbumChooserPhotoList, AlbumChooserPhotoList, std::optional<CloudAPIError>)>;
using AddToAlbumScreenMaker = std::function<std::shared_ptr<platform::ui::ViewController>(AlbumChooserFiles files)>;
using MoveToAlbumScreenMaker = std::function<std::shared_ptr<platform::ui::ViewController>(
    std::int64_t fromAlbumId, AlbumChooserFiles files, MoveToAlbumCallback callback)>;
void installAlbumChooserMakers(AddToAlbumScreenMaker add, MoveToAlbumScreenMaker move);
// The screen to present, or none.
std::shared_ptr<platform::ui::ViewController> makeAddPhotoToAlbumScreen(AlbumChooserFiles files);
std::shared_ptr<platform::ui::ViewController> makeMoveToAlbumScreen(std::int64_t fromAlbumId, AlbumChooserFiles files,
                                                                    MoveToAlbumCallback callback);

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
