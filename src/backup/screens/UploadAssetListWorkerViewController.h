// Choosing photos of one device album for upload. UploadAssetListWorkerViewController is the
// multi-select grid of the album (all photos, only those not yet uploaded, or only those uploaded)
// with a bottom bar that shows the destination, lets the user change it and starts the upload.
// UploadAssetListWorkerContainerViewController holds three such grids under the segments
// "未上传", "已上传" and "全部", each title with its count, and a tip bar to the photo backup home
// while automatic backup is off. UploadAssetOperToolController is the grid's bar for a folder
// destination. Main thread, except where a method says otherwise.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backup/screens/AssetListWorkerViewController.h"
#include "files/oper/CloudFileOperControl.h"
#include "files/oper/UploadAssetOperTool.h"
#include "platform/foundation/observable.h"
#include "platform/ui/view_controller.h"
#include "shell/base/CloudBaseController.h"

class CARespAlbumInfo;
class CARespFile;
class CLSegmentedItem;
class CLSegmentedViewController;
class Selectable;

namespace platform::ui {
class Button;
class Label;
}  // namespace platform::ui

class UploadAssetOperToolController : public platform::ui::ViewController,
                                      public FileOperUIInterface,
                                      public UploadAssetOperToolProtocol {
public:
    static std::shared_ptr<UploadAssetOperToolController> initWithFolderName(const std::string& name,
                                                                             const std::string& path,
                                                                             const std::shared_ptr<Selectable>& selectable);
    void setFolderName(const std::string& name, const std::string& path);

    void loadView() override;
    void viewDidLoad() override;

    void enableSelectPath(bool enable) override;
    void updateSelectCount() override;
    void setMutilSelectable(const std::shared_ptr<Selectable>& selectable) override;
    void setPathLabelText(const std::string&) override {}
    void clickSelectPath();
    void clickUpload();

    std::shared_ptr<platform::ui::View> getToolView() override;
    void setOperDelegate(const std::shared_ptr<OperDelegate>& delegate) override { opDelegate = delegate; }
    void setOperList(const FileOperList&) override {}
    void popOperView() override {}

    std::shared_ptr<platform::ui::Label> pathLabel;
    std::shared_ptr<platform::ui::Label> nameLabel;
    std::shared_ptr<platform::ui::View> pathContainer;
    std::shared_ptr<platform::ui::Button> uploadButton;
    std::shared_ptr<platform::ui::Button> selectPathButton;
    std::string currentFolder;
    std::string currentPath;
    std::weak_ptr<OperDelegate> opDelegate;
    std::weak_ptr<Selectable> currentSelectable;
    bool disableSelectPathButton = false;
};

class UploadAssetListWorker : public AssetListWorker {};

class UploadAssetListWorkerViewController : public MutilSelectAssetListWorkerViewController {
public:
    static std::shared_ptr<UploadAssetListWorkerViewController> initWithFolderId(std::int64_t folderId,
                                                                                 const std::string& folderName,
                                                                                 const std::string& pathName);

    std::shared_ptr<AssetListWorker> createAssetListWorker() override;
    // The folder bar, or in album mode the album screens' bar (a text bar until they are installed).
    std::shared_ptr<UploadAssetOperToolProtocol> currentOperToolCtrl();
    double getOperToolHeight() override { return 80; }
    std::shared_ptr<platform::ui::View> getSelectViewParent() override;
    // Reads the album with the filter (background thread).
    void preparePhotos() override;
    void updatePhotoCount();
    void clearSelectedItem();
    void didSelecteOper(const std::shared_ptr<FileOper>& oper) override;
    void processChooseUploadPath();
    void processUploadAssets(const std::shared_ptr<CARespFile>& folder);

    void onSelectIconItem(const SelectIndex& icon, bool selected) override;
    void onSelectSection(std::int64_t section, bool selected) override;
    void onSelectUIEvent(std::int64_t event) override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    std::int64_t photoCount() const { return photoCount_.value(); }
    platform::Observable<std::int64_t>& photoCountProperty() { return photoCount_; }
    // The bar's text in album mode.
    std::string albumBarText() const;

    std::shared_ptr<UploadAssetListWorker> uploadAssetListWorker;
    std::shared_ptr<UploadAssetOperToolProtocol> opToolCtrl;
    std::int64_t curFolderId = 0;
    std::string curFolder;
    std::string curPath;
    bool alreadyReload = false;
    std::int64_t uploadAssetType = 0;   // 0 all, 1 uploaded, 2 not uploaded
    bool uploadToCloudPhotoAlbum = false;
    std::shared_ptr<CARespAlbumInfo> albumInfo;

private:
    platform::Observable<std::int64_t> photoCount_{0};
};

class UploadAssetListWorkerContainerViewController : public CloudBaseController {
public:
    UploadAssetListWorkerContainerViewController();
    ~UploadAssetListWorkerContainerViewController() override;

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void initItems();
    void resizeView();
    void jumpToPhotoBackup();
    // The page of a segment (0 "未上传", 1 "已上传", 2 "全部").
    std::shared_ptr<UploadAssetListWorkerViewController> page(std::size_t index) const;

    std::shared_ptr<platform::ui::View> autoBackupTipView;
    std::shared_ptr<platform::ui::Label> autoBackupTipLabel;
    std::shared_ptr<platform::ui::View> controlContainer;
    std::shared_ptr<platform::ui::View> contentContainer;
    std::shared_ptr<platform::ui::View> line;

    std::shared_ptr<const platform::AssetsGroup> assetGroup;
    std::shared_ptr<CARespFile> currentUploadFolder;
    std::string path;
    bool uploadToCloudPhotoAlbum = false;
    std::shared_ptr<CARespAlbumInfo> albumInfo;
    std::vector<std::shared_ptr<CLSegmentedItem>> items;
    std::shared_ptr<CLSegmentedViewController> segmentedViewController;

private:
    std::vector<std::shared_ptr<void>> observers_;
};
