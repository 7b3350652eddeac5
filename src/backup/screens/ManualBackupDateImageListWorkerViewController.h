// The photos chosen for manual backup ("手动备份照片"), by day in the service's order; a tap opens
// the full-screen viewer on that photo among the chosen ones. Loaded once, at the first appearance.
#pragma once

#include <memory>
#include <string>

#include "backup/PhotoManualBackupService.h"
#include "backup/screens/AssetListWorkerViewController.h"

class ManualBackupDateImageListWorkerViewController : public AssetListWorkerViewController,
                                                      public AssetListWorkerDelegate {
public:
    static std::shared_ptr<ManualBackupDateImageListWorkerViewController> initAssetList();

    void viewDidLoad() override;
    std::string getEmptyTipStr() override { return "您尚未备份照片,请备份后查看。"; }
    std::shared_ptr<ListWorker> CreateListWorker() override;
    // Asks the service for its lists (any thread) and shows the chosen ones by day.
    void preparePhotos() override;
    // Groups the records by day, in their order, and shows them (main thread).
    void showBackupList(const PhotoManualBackupService::InformationList& records);
    void didSelectedImageFile(const AssetPtr& asset) override;

    std::shared_ptr<ChangeHeadAssetListWorker> changeHeadWorker;
    PhotoManualBackupService::InformationList bakcupList;
};
