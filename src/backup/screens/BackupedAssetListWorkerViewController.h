// The device photo lists that free space once photos are safe in the cloud.
// BackupedAssetListWorkerViewController ("删除已备份照片") lists every photo automatic backup has
// recorded as backed up, newest day first, and deletes the ticked ones from the device.
// DeleteBackupedAssetListWorkerViewController ("待删除") lists manual backup's to-delete photos,
// all ticked at first, and deletes them or puts them back. Main thread; the services answer on
// their own threads and the screens move the answers to the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backup/BackupScreens.h"
#include "backup/PhotoManualBackupService.h"
#include "backup/screens/AssetListWorkerViewController.h"

class DateImages;
class GroupSpaceDate;

// What the two lists ask of the backup services; each empty entry goes to the real service.
struct BackedUpListServices {
    using UrlsBlock = std::function<void(std::optional<std::vector<std::string>>, std::optional<platform::Error>)>;
    std::function<void(UrlsBlock)> queryBackupALAssets;
    std::function<void(const std::vector<std::string>&, std::function<void(std::int32_t)>)> deleteAssetUrls;
    std::function<void(PhotoManualBackupService::ListsBlock, bool)> queryPhotoBackupList;
    std::function<void(std::vector<AssetPtr>, PhotoManualBackupService::DeleteBlock)> deleteAssets;
    std::function<void(std::vector<AssetPtr>, std::function<void(PhotoManualBackupService::InformationList)>)>
        getInformationsForAssets;
    std::function<void(PhotoManualBackupService::InformationList, PhotoManualBackupService::ListsBlock)> toProcessAsset;

    // Process-wide; tests script the services' answers with it.
    static BackedUpListServices& current();
};

class BackupedAssetListWorkerViewController : public MutilSelectAssetListWorkerViewController {
public:
    static std::shared_ptr<BackupedAssetListWorkerViewController> initAssetList();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    // Asks the automatic backup service for the backed-up photos and looks each up in the library.
    void preparePhotos() override;
    // Groups the assets by day, newest day first, and shows them (any thread).
    void updateAssets(const std::vector<AssetPtr>& assets);
    static std::shared_ptr<DateImages> dateImagesFor(const GroupSpaceDate& date,
                                                     const std::vector<std::shared_ptr<DateImages>>& groups);
    static void insertDateImages(const std::shared_ptr<DateImages>& group, std::vector<std::shared_ptr<DateImages>>& groups);

    std::vector<std::shared_ptr<FileOper>> getMutilSelectOperList() override;
    void didSelecteOper(const std::shared_ptr<FileOper>& oper) override;
    virtual void deleteSelectAssets();
    // The text of the wait progress while the list loads.
    virtual std::string loadingText() const { return "正在加载已备份照片"; }

protected:
    // The first load shows the wait progress until the list is shown.
    bool loadPending_ = true;
};

class DeleteBackupedAssetListWorkerViewController : public BackupedAssetListWorkerViewController {
public:
    static std::shared_ptr<DeleteBackupedAssetListWorkerViewController> initAssetList();

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    // Asks manual backup for its lists, rescanning; the to-delete list is shown.
    void preparePhotos() override;
    // Rebuilds and shows the list from the service's to-delete records (main thread).
    void updataDeleteBackupedData(const PhotoManualBackupService::InformationList& records);
    std::vector<std::shared_ptr<FileOper>> getMutilSelectOperList() override;
    void didSelecteOper(const std::shared_ptr<FileOper>& oper) override;
    void deleteSelectAssets() override;
    void reductionSelectAssets();
    void selectAll();
    std::string getEmptyTipStr() override { return "没有需要删除的照片哦~"; }
    std::string loadingText() const override { return "正在加载待删除照片"; }

    bool shouldSelectAll = false;
};
