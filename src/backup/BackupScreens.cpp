#include "backup/BackupScreens.h"

#include "platform/ui/navigation_controller.h"
#include "storage/Util.h"

namespace {
PhotoBackUpScreenMaker& photoBackUpScreenMaker() {
    static PhotoBackUpScreenMaker maker;
    return maker;
}
PhotoBackUpScreenMaker& backupedAssetListScreenMaker() {
    static PhotoBackUpScreenMaker maker;
    return maker;
}
}  // namespace

void setPhotoBackUpScreenMaker(PhotoBackUpScreenMaker maker) { photoBackUpScreenMaker() = std::move(maker); }

void setBackupedAssetListScreenMaker(PhotoBackUpScreenMaker maker) { backupedAssetListScreenMaker() = std::move(maker); }

void openBackupScreen(BackupScreen screen) {
    const auto& maker = screen == BackupScreen::PhotoBackUp ? photoBackUpScreenMaker() : backupedAssetListScreenMaker();
    const auto isShown = [&maker](const std::shared_ptr<platform::ui::ViewController>& top) {
        return top && maker.isOne && maker.isOne(*top);
    };
    if (isShown(Util::rootViewBaseController())) return;
    Util::popToRootViewController(false);
    const auto base = Util::rootViewBaseController();
    const auto navigation = base ? base->navigationController() : nullptr;
    if (!navigation) return;
    const auto next = maker.make ? maker.make() : nullptr;
    if (!next) return;
    navigation->pushViewController(next, true);
}

