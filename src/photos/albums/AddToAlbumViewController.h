// Putting cloud photos into an album. AddToAlbumViewController is the full-screen target-album
// screen: the album chooser in an embedded navigation stack, a tip line, a create-album button and
// an add button; used as is it moves the photos from their album to the chosen one. Its subclass
// AddPhotoToAlbumViewController adds them instead. AddAlbumPhotoRightMaskViewController is the album
// screen's add-photo menu ("云端添加", "本地添加"). Main thread only; service answers are moved there.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CloudAPI/Classes/CloudAPIError.h"
#include "photos/albums/AlbumSelectionScreens.h"
#include "shell/base/CloudBaseController.h"
#include "shell/base/RightMaskViewController.h"

class CARespFile;
class CARespPhotoFile;

namespace platform::ui {
class Button;
class Label;
class NavigationController;
class View;
}  // namespace platform::ui

class AddToAlbumViewController : public CloudBaseController, public AlbumSelectListProtocol {
public:
    static constexpr std::size_t kBatchLimit = 200;
    using PhotoList = std::vector<std::shared_ptr<CARespPhotoFile>>;
    // After a successful move: the source album's photos with a shoot time, without one, the error.
    using MoveCallback = std::function<void(PhotoList, PhotoList, std::optional<CloudAPIError>)>;

    AddToAlbumViewController();
    ~AddToAlbumViewController() override;

    void viewDidLoad() override;
    void createAlbum();
    virtual void addToAlbum();

    // AlbumSelectListProtocol
    void closeView() override;
    void updateActionViewWithTip(const std::string& tip, bool createAlbumBtn, bool addToAlbumBtn) override;
    std::int64_t fileListCount() override { return static_cast<std::int64_t>(fileList.size()); }
    bool setupToAlbumId(std::int64_t albumId) override;

    // Requests go through it; the photo service hub's album manager when none is set.
    void setPhotoAlbumManager(std::shared_ptr<PhotoAlbumManager> albums) { albums_ = std::move(albums); }
    std::shared_ptr<PhotoAlbumManager> albumManager();
    std::shared_ptr<AlbumCoverSelectionViewController> chooser() const { return chooser_; }

    std::int64_t fromAlbumId = 0;
    std::int64_t toAlbumId = 0;
    std::vector<std::shared_ptr<CARespFile>> fileList;
    MoveCallback moveToAlbumCallback;
    std::shared_ptr<platform::ui::Label> tipLabel;
    std::shared_ptr<platform::ui::Button> createAlbumBtn, addToAlbumBtn;
    std::shared_ptr<platform::ui::View> listContentView;
    std::shared_ptr<platform::ui::NavigationController> listNavigationController;

protected:
    static void bottomToast(const std::string& message);

private:
    std::shared_ptr<AlbumCoverSelectionViewController> chooser_;
    std::shared_ptr<PhotoAlbumManager> albums_;
};

class AddPhotoToAlbumViewController : public AddToAlbumViewController {
public:
    void addToAlbum() override;
    // The ids of the photos that have one, in list order.
    std::vector<std::int64_t> getSetlectFileId() const;
};

class AddAlbumPhotoRightMaskDelegate {
public:
    virtual ~AddAlbumPhotoRightMaskDelegate() = default;
    // 1 "云端添加", 2 "本地添加".
    virtual void addAlbumPhotoRightMaskSelectType(std::uint64_t type) = 0;
};

class AddAlbumPhotoRightMaskViewController : public RightMaskViewController {
public:
    static std::shared_ptr<AddAlbumPhotoRightMaskViewController> initRightMaskView();
    void viewDidLoad() override;
    // Tag 1 reports 1, any other 2; the menu stays.
    void buttonClick(platform::ui::Button& button);

    std::weak_ptr<AddAlbumPhotoRightMaskDelegate> addAlbumPhotoDelegate;
};
