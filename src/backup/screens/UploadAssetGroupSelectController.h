// "选择相册": the albums of the device's library that hold at least one item of the wanted kind
// (photos, or videos for pick type 1), the camera roll first, each with its newest item's
// thumbnail, its name and its count. A tap settles the destination (the folder the caller browses,
// or this month's cloud photo folder) and pushes the upload container for the album. The list
// follows albums that the backup engine reports added or removed while it is shown. Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"
#include "shell/base/CloudBaseController.h"

class CARespAlbumInfo;
class CARespFile;

namespace platform {
class PhotoLibrary;
struct AssetsGroup;
}  // namespace platform

namespace platform::ui {
class ImageView;
class Label;
}  // namespace platform::ui

class AssetGroupChooseCell : public platform::ui::TableViewCell {
public:
    AssetGroupChooseCell();
    void layoutSubviews() override;

    std::shared_ptr<platform::ui::ImageView> groupImgView;
    std::shared_ptr<platform::ui::Label> groupNameLabel;
    std::shared_ptr<platform::ui::Label> assetCount;
};

class UploadAssetGroupSelectController : public CloudBaseController,
                                         public platform::ui::TableViewDataSource,
                                         public platform::ui::TableViewDelegate {
public:
    using Group = std::shared_ptr<const platform::AssetsGroup>;
    using Groups = std::vector<Group>;

    UploadAssetGroupSelectController();
    ~UploadAssetGroupSelectController() override;
    static std::shared_ptr<UploadAssetGroupSelectController> initWithUploadFolder(std::int64_t folderId,
                                                                                  const std::string& folderName);
    void setUploadFolder(std::int64_t folderId, const std::string& folderName);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void getAssetsGroup();
    void reloadTableView(const std::optional<Groups>& groups);
    void reloadData();
    void addNotify();
    void removeNotify();
    bool containsGroupUrl(const std::string& url) const;
    bool removeGroupByUrl(const std::optional<std::string>& url);
    // The group's items of the wanted kind only (videos for pick type 1, else photos).
    Group filtered(const platform::AssetsGroup& group) const;
    // The album the row was tapped for: settles the destination and pushes the upload container.
    void chooseGroup(const Group& group);

    std::int64_t tableViewNumberOfRowsInSection(platform::ui::TableView&, std::int64_t) override;
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView& table,
                                                                               const platform::ui::IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&, const platform::ui::IndexPath&) override {
        return 65.0;
    }
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) override;

    std::int64_t pickType = 0;
    bool uploadToCloudPhotoAlbum = false;
    std::shared_ptr<CARespAlbumInfo> albumInfo;
    std::shared_ptr<CARespFile> currentUploadFolder;
    std::string path;
    std::shared_ptr<platform::PhotoLibrary> assetlibrary;
    Groups assetGroups;
    std::shared_ptr<platform::ui::TableView> dataTableView;
    bool bAddNotify = false;
    bool bGroupEnum = false;

private:
    std::vector<std::shared_ptr<void>> notifyTokens_;
};
