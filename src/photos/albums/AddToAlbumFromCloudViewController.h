// Adding photos that are already in the cloud to an album: AddToAlbumFromCloudViewController is the
// modal frame (target line, list area, "添加(n)" button) that sends at most 200 photos to the album;
// AddtoAlbumFromCloudSelectionViewController is the album screen's grid turned into a multi-select
// picker over all of the user's cloud photos, undated ones first. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "CloudAPI/Classes/CloudAPIError.h"
#include "photos/albums/AlbumDetailViewController.h"
#include "shell/base/CloudBaseController.h"

class SelectCloudPhotosManager;

namespace platform::ui {
class Button;
class Label;
class NavigationController;
class View;
}  // namespace platform::ui

class AlbumDetailCloudSelectionProtocol {
public:
    virtual ~AlbumDetailCloudSelectionProtocol() = default;
    virtual void closeView() = 0;
    virtual void setSelectCount(std::int64_t count) = 0;
};

class AddtoAlbumFromCloudSelectionViewController : public AlbumDetailViewController {
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void onSelectUIEvent(std::int64_t event) override;
    void onSelectCallback(std::int64_t count) override;
    std::vector<std::shared_ptr<CARespFile>> currentSelectFiles() { return getSelectFiles(); }

    // Loading from all cloud photos.
    void reloadFolder(bool force) override;
    void moreloadTableViewDataSource() override { getMoreAlbumPhotoList(); }
    void didSelectedMoreBtn(const ObjectPtr&) override { getMoreUnknownTimeAlbumPhotoList(); }
    void getUnknownTimeAlbumPhotoList(bool force, std::function<void()> callback);
    void getMoreUnknownTimeAlbumPhotoList();
    void getAlbumPhotoList(bool force);
    void getMoreAlbumPhotoList();

    // Switched off.
    void didSelectedPhotoFile(const std::shared_ptr<CARespFile>&) override {}
    void showRightMaskView() override {}
    void addOperToolView() override {}
    void queryAddToPhotosFailInfo() override {}
    void queryAddToPhotosSuccessInfo() override {}
    void didClickCloseUploadSuccess(platform::ui::Control*) override {}
    void reloadData() override;

    std::weak_ptr<AlbumDetailCloudSelectionProtocol> selectionDelegate;
    std::shared_ptr<SelectCloudPhotosManager> selectCloudPhotosManager;
};

class AddToAlbumFromCloudViewController : public CloudBaseController, public AlbumDetailCloudSelectionProtocol {
public:
    static constexpr std::size_t kBatchLimit = 200;
    using AddCallback = std::function<void(std::optional<CloudAPIError>)>;

    AddToAlbumFromCloudViewController();
    ~AddToAlbumFromCloudViewController() override;
    static std::shared_ptr<AddToAlbumFromCloudViewController> initWithAlbumInfo(std::shared_ptr<CARespAlbumInfo> album);

    void viewDidLoad() override;
    void initContentList();
    void actionBtnOnClick();

    // AlbumDetailCloudSelectionProtocol
    void closeView() override;
    void setSelectCount(std::int64_t count) override;

    std::shared_ptr<CARespAlbumInfo> albumInfo;
    AddCallback moveToAlbumCallback;
    std::shared_ptr<platform::ui::View> contentListView;
    std::shared_ptr<platform::ui::Label> tipLabel;
    std::shared_ptr<platform::ui::Button> actionBtn;
    std::shared_ptr<AddtoAlbumFromCloudSelectionViewController> selectController;
    std::shared_ptr<platform::ui::NavigationController> listNavigationController;
};
