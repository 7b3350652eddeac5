// The least forms of the album screens the photo viewers open, until the cloud photo screens land:
// the add-to-album and move-to-album screens keep what they were given, and the shooting-time
// picker is a bottom panel that reports a chosen date to its delegate. Main thread only.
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

// The shooting-time picker panel.
class PhotoSetDateMaskViewController : public MaskLayerInfoViewController {
public:
    static constexpr double kPanelWidth = 320;
    static constexpr double kPanelHeight = 260;

    PhotoSetDateMaskViewController();
    static std::shared_ptr<PhotoSetDateMaskViewController> initPhotoSetDateMaskView();

    void setDelegate(const std::shared_ptr<PhotoSetDateMaskViewDelegate>& delegate) { delegate_ = delegate; }
    std::shared_ptr<PhotoSetDateMaskViewDelegate> delegate() const { return delegate_.lock(); }
    // Closes the picker.
    void cancel_Click();
    // The date chosen: told to the delegate.
    void chooseDate(platform::Date date);

private:
    std::weak_ptr<PhotoSetDateMaskViewDelegate> delegate_;
};
