// Choosing an album and a photo of an album. AlbumCoverSelectionViewController is the album grid
// inside the add/move screen; AlbumDetailSelectionViewController shows the photos of the album
// chosen there, as the target of the add or move; AlbumDetailSingleSelectViewController picks one
// photo of an album (the album cover). Each loads through an album service instance of its own.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "photos/albums/AlbumDetailViewController.h"
#include "photos/albums/AlbumListViewController.h"

namespace platform::ui {
class BarButtonItem;
class Button;
}  // namespace platform::ui

// The add/move screen as seen by the chooser and the album's photo screen.
class AlbumSelectListProtocol {
public:
    virtual ~AlbumSelectListProtocol() = default;
    virtual void closeView() = 0;
    virtual void updateActionViewWithTip(const std::string& tip, bool createAlbumBtn, bool addToAlbumBtn) = 0;
    virtual std::int64_t fileListCount() = 0;
    // False refuses the album (the host tells the user why).
    virtual bool setupToAlbumId(std::int64_t albumId) = 0;
};

class AlbumCoverSelectionViewController : public AlbumListViewController {
public:
    void viewDidLoad() override;
    std::vector<std::shared_ptr<platform::ui::BarButtonItem>> createLeftItems();
    std::vector<std::shared_ptr<platform::ui::BarButtonItem>> createRightItems() override { return {}; }
    std::shared_ptr<PhotoAlbumManager> currentPhotoAlbumManager() override;
    void didSelectedAlbum(const std::shared_ptr<CARespAlbumInfo>& album) override;
    void showRightMaskView() override {}
    // No empty state.
    void reloadData() override;

    std::weak_ptr<AlbumSelectListProtocol> selectionDelegate;
    std::shared_ptr<PhotoAlbumManager> photoAlbumManager;

protected:
    void albumListWillAppear(bool animated) override;
};

class AlbumDetailSelectionViewController : public AlbumDetailViewController {
public:
    void viewWillAppear(bool animated) override;
    std::vector<std::shared_ptr<platform::ui::BarButtonItem>> createLeftItems();
    std::vector<std::shared_ptr<platform::ui::BarButtonItem>> createRightItems() override;
    void goBack();
    std::shared_ptr<PhotoAlbumManager> currentPhotoAlbumManager() override;
    std::vector<std::shared_ptr<CARespFile>> currentSelectFiles() { return getSelectFiles(); }
    void reloadFolder(bool force) override;
    void didSelectedPhotoFile(const std::shared_ptr<CARespFile>&) override {}
    void showRightMaskView() override {}
    void queryAddToPhotosFailInfo() override {}
    void queryAddToPhotosSuccessInfo() override {}
    void didClickCloseUploadSuccess(platform::ui::Control*) override {}
    // No empty state.
    void reloadData() override;

    std::weak_ptr<AlbumSelectListProtocol> selectionDelegate;
    std::shared_ptr<PhotoAlbumManager> photoAlbumManager;
};

// The album detail screen's two-step load (undated photos, then dated ones) as the pickers run it:
// the first reload is not forced and no upload records are asked.
void albumPickerReload(AlbumDetailViewController& screen, bool force);

class AlbumDetailSingleSelectViewController : public AlbumDetailViewController {
public:
    // (chosen photo record or none, cancelled).
    using SelectResult = std::function<void(std::shared_ptr<CARespPhotoFile>, bool)>;

    explicit AlbumDetailSingleSelectViewController(SelectResult result);
    static std::shared_ptr<AlbumDetailSingleSelectViewController> initSingelSelect(SelectResult result);
    // Presents the picker modally in a navigation controller of its own from the root screen; the
    // caller closes it with disimss.
    static std::shared_ptr<AlbumDetailSingleSelectViewController> popAlbum(std::shared_ptr<CARespAlbumInfo> album,
                                                                           std::string title, std::string cancelText,
                                                                           std::string confirmText,
                                                                           SelectResult photoSelect);
    static void disimss(const std::shared_ptr<AlbumDetailSingleSelectViewController>& picker);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    std::vector<std::shared_ptr<platform::ui::BarButtonItem>> createLeftItems();
    std::vector<std::shared_ptr<platform::ui::BarButtonItem>> createRightItems() override;
    std::shared_ptr<ListWorker> CreateListWorker() override;
    void onSelectIconItem(const SelectIndex& icon, bool selected) override;
    void onSelectSection(std::int64_t, bool) override {}
    void addOperToolView() override {}
    void click_confirm();
    void click_cancel();
    std::shared_ptr<PhotoAlbumManager> currentPhotoAlbumManager() override;
    void reloadFolder(bool force) override;

    std::string stateEmptyTip() override { return "您的Aurin云中没有照片哦"; }
    bool hideEmptyActionButton() override { return true; }
    void didSelectedPhotoFile(const std::shared_ptr<CARespFile>&) override {}
    void showRightMaskView() override {}
    void queryAddToPhotosFailInfo() override {}
    void queryAddToPhotosSuccessInfo() override {}
    void didClickCloseUploadSuccess(platform::ui::Control*) override {}

    std::shared_ptr<PhotoAlbumManager> phaMan;
    SelectResult selectResult;
    std::shared_ptr<CARespPhotoFile> selectPhoto;
    std::string topTitle, confirmText, cancelText;
    std::shared_ptr<platform::ui::Button> confirmBtn, cancelBtn;
};
