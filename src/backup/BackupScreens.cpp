#include "backup/BackupScreens.h"

#include "CloudAPI/Classes/APIUtil.h"
#include "platform/ui/navigation_controller.h"
#include "storage/Util.h"

namespace {
PhotoBackUpScreenMaker& photoBackUpScreenMaker() {
    static PhotoBackUpScreenMaker maker;
    return maker;
}
}  // namespace

void setPhotoBackUpScreenMaker(PhotoBackUpScreenMaker maker) { photoBackUpScreenMaker() = std::move(maker); }

std::shared_ptr<BackupedAssetListWorkerViewController> BackupedAssetListWorkerViewController::initAssetList() {
    auto list = std::make_shared<BackupedAssetListWorkerViewController>();
    list->madeWithAssetList_ = true;
    return list;
}

void openBackupScreen(BackupScreen screen) {
    const auto isShown = [screen](const std::shared_ptr<platform::ui::ViewController>& top) {
        if (!top) return false;
        if (screen == BackupScreen::PhotoBackUp) return photoBackUpScreenMaker().isOne && photoBackUpScreenMaker().isOne(*top);
        return std::dynamic_pointer_cast<BackupedAssetListWorkerViewController>(top) != nullptr;
    };
    if (isShown(Util::rootViewBaseController())) return;
    Util::popToRootViewController(false);
    const auto base = Util::rootViewBaseController();
    const auto navigation = base ? base->navigationController() : nullptr;
    if (!navigation) return;
    std::shared_ptr<platform::ui::ViewController> next;
    if (screen == BackupScreen::PhotoBackUp) {
        if (photoBackUpScreenMaker().make) next = photoBackUpScreenMaker().make();
    } else {
        next = BackupedAssetListWorkerViewController::initAssetList();
    }
    if (!next) return;
    navigation->pushViewController(std::move(next), true);
}

bool openBackupScreenForLocalNotification(const platform::Dictionary& userInfo) {
    const auto action = userInfo.at("LocalNotificationAction").toInt();
    if (action != static_cast<int>(BackupScreen::PhotoBackUp) && action != static_cast<int>(BackupScreen::BackupedAssetList))
        return false;
    if (!APIUtil::getUserInfo()) return false;
    openBackupScreen(static_cast<BackupScreen>(action));
    return true;
}
