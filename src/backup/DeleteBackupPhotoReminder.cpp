#include "backup/DeleteBackupPhotoReminder.h"

#include "CloudAPI/Classes/APIUtil.h"
#include "backup/BackupScreens.h"
#include "platform/device/device.h"
#include "platform/device/local_notification.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/image.h"
#include "platform/ui/application_delegate.h"
#include "shell/base/IconTitleConfirmViewController.h"
#include "storage/Util.h"

std::shared_ptr<DeleteBackupPhotoReminder> DeleteBackupPhotoReminder::create() {
    std::shared_ptr<DeleteBackupPhotoReminder> reminder(new DeleteBackupPhotoReminder());
    reminder->currentChecker_ = SpaceChecker::initWithCheckInteval(kCheckInterval);
    reminder->currentChecker_->setCheckDelegate(reminder);
    return reminder;
}

DeleteBackupPhotoReminder::~DeleteBackupPhotoReminder() {
    if (currentChecker_) currentChecker_->stopCheck();
}

void DeleteBackupPhotoReminder::startRemindService() {
    if (platform::Device::systemVersionNumber() >= 8.0) currentChecker_->startCheck();
}

void DeleteBackupPhotoReminder::stopRemindService() {
    currentChecker_->stopCheck();
    auto weak = weak_from_this();
    auto dismiss = [weak] {
        auto self = weak.lock();
        if (self && self->confirmCtrl_) self->confirmCtrl_->dismissWithAnimate(false);
    };
    if (platform::RunLoop::isMainThread())
        dismiss();
    else
        platform::RunLoop::main().post(dismiss);
}

void DeleteBackupPhotoReminder::didObtainFreeSpace(std::int64_t freeSpace, std::int64_t totalSpace) {
    if (totalSpace >= 1 && freeSpace * 100 / totalSpace > 9) return;
    auto weak = weak_from_this();
    platform::RunLoop::main().post([weak] {
        if (auto self = weak.lock()) self->remind();
    });
}

void DeleteBackupPhotoReminder::didObtainSpaceError(const platform::Error&) {}

void DeleteBackupPhotoReminder::remind() {
    if (!APIUtil::getUserInfo()) return;
    if (platform::ui::ApplicationLoop::instance().state() != platform::ui::ApplicationState::Active) {
        if (localNty_) platform::LocalNotificationCenter::cancelLocalNotification(localNty_);
        auto notification = std::make_shared<platform::LocalNotification>();
        notification->repeatInterval = platform::LocalNotification::Repeat::Day;
        // The same text as the pop-up's title: one percent sign.
        notification->alertBody = kTitle;
        notification->alertAction = kAction;
        notification->soundName = platform::UILocalNotificationDefaultSoundName;
        notification->userInfo = {
            {"LocalNotificationAction", platform::Value(static_cast<int>(BackupScreen::BackupedAssetList))}};
        localNty_ = notification;
        platform::LocalNotificationCenter::scheduleLocalNotification(localNty_);
        return;
    }
    if (!confirmCtrl_) {
        confirmCtrl_ = IconTitleConfirmViewController::initWithConfirmTypeCancelTitleConfirmTitleCancelBlockConfirmBlock(
            IconTitleConfirmViewController::IconTitleConfirmTypeLargeIconTitle, "取消", "删除照片", [] {},
            [] { openBackupScreen(BackupScreen::BackupedAssetList); });
        confirmCtrl_->setIcon(platform::Image::named("ic_release_space"));
        confirmCtrl_->setMainTitle(kTitle);
        confirmCtrl_->setSubTitle(kSubTitle);
    }
    confirmCtrl_->popFillInView(Util::mainWindow());
}
