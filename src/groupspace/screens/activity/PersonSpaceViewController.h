// The older table form of the recent-uploads feed on the all-groups feed screen: the user's own
// entries ten at a time, no owner names, entries that open their personal folders. The phone form
// is titled "我的动态"; the tablet form ("最近上传", the tablet's avatar button) shows photos from
// the device's own copies where it can. Main thread only.
#pragma once

#include <memory>

#include "groupspace/screens/activity/SpaceFooterViewController.h"

class LocalThumbnailManager;

class PersonSpaceViewController : public SpaceFooterViewController {
public:
    void viewDidLoad() override;
    std::shared_ptr<CAResGroupSpaceFiles> getCacheInfo() override;
    void addNotification() override;
    void getSpaceMethod() override;
    // Only with a network; otherwise "网络连接失败" and no request.
    void getGroupInfo(const std::string& timeStamp, std::int64_t opType, std::int64_t pageSize) override;
    bool needShowOwner() override { return false; }
    bool implementsGetFolderInfo() const override { return true; }
    void getFolderInfo(std::int64_t folderId, std::int64_t spaceId) override;
    // The folder button and a row tap open the entry's personal folder, titled with its name.
    void didSelectCell(const platform::ui::IndexPath& indexPath) override;
    void didSelectCell(const std::shared_ptr<platform::ui::TableViewCell>& cell, const GroupSpaceRecodePtr& item) override;
    void openFolder(const CAResGroupSpaceRecode& record);
    // Swipes on the table are watched by the screen base.
    std::shared_ptr<platform::ui::ScrollView> getObserveScrollView() override { return dataTableView; }
};

class PersonSpaceViewController_iPad : public PersonSpaceViewController {
public:
    void viewDidLoad() override;
    std::optional<std::string> getCellIdentifierByItem(const GroupSpaceRecodePtr& item) override;
    double heightForItem(const GroupSpaceRecodePtr& item) override;
    void tableCellSelectedFiles(const std::vector<GroupSpaceFilePtr>& files, std::int64_t folderId, std::int64_t index,
                                bool isImage) override;
    // Pictures from the device's copies first, else the small cloud thumbnail.
    void updateSubCellContent(const std::shared_ptr<platform::ui::TableViewCell>& cell, const GroupSpaceRecodePtr& record,
                              std::int64_t index) override;
    void updateLocalImage(const std::shared_ptr<FourImgCell>& cell, std::int64_t index, std::int64_t imgIndex,
                          std::int64_t imgCount, const GroupSpaceFilePtr& file, const GroupSpaceRecodePtr& record,
                          const platform::Image& image);
    const std::shared_ptr<LocalThumbnailManager>& localThumbnailMgr();

private:
    std::shared_ptr<LocalThumbnailManager> localThumbnailMgr_;
};
