#include "backup/screens/ManualBackupDateImageListWorkerViewController.h"

#include <vector>

#include "CloudAPI/Classes/CARespFile.h"
#include "backup/screens/PhotoManualBackupViewController.h"
#include "photos/service/CloudPhotoDate.h"
#include "platform/device/photo_library.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/navigation_controller.h"
#include "storage/GroupSpaceDate.h"
#include "viewers/BrowserPhoto.h"
#include "viewers/CloudPhotoBrowserVariants.h"

std::shared_ptr<ManualBackupDateImageListWorkerViewController> ManualBackupDateImageListWorkerViewController::initAssetList() {
    return std::make_shared<ManualBackupDateImageListWorkerViewController>();
}

void ManualBackupDateImageListWorkerViewController::viewDidLoad() {
    callSuper(typeid(AssetListWorkerViewController), "viewDidLoad", [&] { AssetListWorkerViewController::viewDidLoad(); });
    setTitle("手动备份照片");
    bakcupList.clear();
}

std::shared_ptr<ListWorker> ManualBackupDateImageListWorkerViewController::CreateListWorker() {
    changeHeadWorker = std::make_shared<ChangeHeadAssetListWorker>();
    changeHeadWorker->setAssetDelegate(std::dynamic_pointer_cast<AssetListWorkerDelegate>(shared_from_this()));
    assetListWorker = changeHeadWorker;
    return changeHeadWorker;
}

void ManualBackupDateImageListWorkerViewController::preparePhotos() {
    const std::weak_ptr<ManualBackupDateImageListWorkerViewController> weak =
        std::static_pointer_cast<ManualBackupDateImageListWorkerViewController>(shared_from_this());
    PhotoManualBackupService::ListsBlock answer = [weak](const auto&, const auto&, const auto&, const auto& shouldBackup,
                                                          const auto&) {
        platform::RunLoop::main().post([weak, records = shouldBackup] {
            if (const auto self = weak.lock()) self->showBackupList(records);
        });
    };
    if (const auto& scripted = ManualBackupScreenServices::current().queryPhotoBackupList)
        scripted(std::move(answer), true);
    else
        PhotoManualBackupService::instance().queryPhotoBackupList(std::move(answer), true);
}

void ManualBackupDateImageListWorkerViewController::showBackupList(const PhotoManualBackupService::InformationList& records) {
    bakcupList = records;
    std::vector<std::shared_ptr<DateImages>> groups;
    for (const auto& record : records) {
        if (!record || !record->asset) continue;
        if (!isShownInWindow()) return;
        auto day = std::make_shared<GroupSpaceDate>(record->asset->date);
        auto file = platform::Value(std::make_shared<AssetObject>(record->asset));
        if (!groups.empty() && groups.back()->isSameDate(*day)) {
            groups.back()->addImageFile(std::move(file));
            continue;
        }
        auto group = std::make_shared<DateImages>(std::move(day));
        group->addImageFile(std::move(file));
        groups.push_back(std::move(group));
    }
    std::vector<ObjectPtr> rows;
    for (const auto& group : groups) rows.push_back(std::make_shared<AssetDayGroup>(group));
    showDayGroups(std::move(rows));
    if (const auto tip = emptyTipView()) tip->setHidden(!groups.empty());
}

void ManualBackupDateImageListWorkerViewController::didSelectedImageFile(const AssetPtr& asset) {
    const std::weak_ptr<ManualBackupDateImageListWorkerViewController> weak =
        std::static_pointer_cast<ManualBackupDateImageListWorkerViewController>(shared_from_this());
    platform::RunLoop::main().post([weak, asset] {
        const auto self = weak.lock();
        if (!self) return;
        std::vector<std::shared_ptr<BrowserPhoto>> photos;
        std::uint64_t first = 0;
        for (const auto& record : self->bakcupList) {
            if (!record || !record->asset || !record->asset->defaultRepresentation) continue;
            const auto& representation = *record->asset->defaultRepresentation;
            auto file = std::make_shared<CARespFile>();
            file->fileName = representation.filename;
            file->iconSmallUrl = file->iconMediumUrl = file->iconLargeUrl = file->icon600maxUrl = representation.url;
            if (record->asset == asset) first = photos.size();
            photos.push_back(std::make_shared<BrowserPhoto>(file));
        }
        const auto navigation = self->navigationController();
        if (!navigation) return;
        auto browser = std::make_shared<NoToolCloudPhotoBrowser>(photos);
        browser->setInitialPageIndex(first);
        navigation->pushViewController(browser, true);
    });
}
