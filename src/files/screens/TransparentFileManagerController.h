// The file manager shown inside a parent screen: its navigation bar stays hidden, sub-folders open
// in plain file browsers, and at the root of the personal space a marketing banner row
// ("AdvertisementCell") can stand before the entries. It acts on the right-hand menu (photo upload,
// new folder, sort) and on the photo-upload menu itself. Main thread only; the advertisement-list
// notice moves there.
#pragma once

#include <cstdint>
#include <memory>

#include "files/browser/CloudFileListWorker.h"
#include "files/screens/FileManagerController.h"
#include "platform/foundation/notification_center.h"

class CARespAction;
class RemoteImageView;

// The banner row: the advertisement's picture with its link over it and a close button.
class AdvertisementCell : public platform::ui::TableViewCell {
public:
    explicit AdvertisementCell(std::string reuseIdentifier = "AdvertisementCell");
    std::shared_ptr<RemoteImageView> adIconImgView;
    std::shared_ptr<platform::ui::Button> linkButton;
    std::shared_ptr<platform::ui::Button> closeButton;
    std::weak_ptr<AdvertisementCellDelegate> cellDelegate;
};

class TransparentFileManagerController : public FileManagerController, public AdvertisementCellDelegate {
public:
    using FileManagerController::FileManagerController;
    ~TransparentFileManagerController() override;
    static std::shared_ptr<TransparentFileManagerController> initLoadFolderId(std::int64_t folderId,
                                                                             std::int64_t systemFolderId);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // Sub-folders open in plain file browsers, not in this kind.
    std::shared_ptr<FileBrowserController> makeFolderScreen(std::int64_t folderId, std::int64_t systemFolderId) override;
    double getShowHeight() { return FileManagerController::getFirstCellHeight(); }
    std::shared_ptr<platform::ui::View> getTopPopMenuParentView();
    // Phones: the parent screen's view when embedded; tablets: the base's.
    std::shared_ptr<platform::ui::View> getHeaderViewParent() override;
    std::shared_ptr<platform::ui::ScrollView> getObserveScrollView() override;

    // --- The advertisement row (row 1 when shown).
    bool shouldDisplayAdvertisement() const override;
    void updateAdvertisementCell(const std::shared_ptr<platform::ui::TableViewCell>& cell) override;
    void reloadTableViewDataSource(bool force) override;
    void refreshTableViewDataSource() override;
    void processAdvertisementListUpdate();
    void onLinkClick();
    void onCloseClick();

    void toolbarItemClicked(std::int64_t tag, const platform::ui::Event* event) override;
    void openPreviewWithIndexPath(const IndexPath& indexPath) override;
    // 1 the photo-upload menu, 2 a new folder, 3 the sort by size; then the menu goes.
    void rightMaskSelectType(std::int64_t type) override;
    // 1 the camera, 2 the photo library; then the menu goes.
    void PhotoUpType(std::int32_t type) override;

    std::shared_ptr<CARespAction> curAdAction;

private:
    void hideNavigationBar();
    std::shared_ptr<platform::NotificationCenter::Token> adObserver_;
};
