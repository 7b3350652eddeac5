#include "backup/DeleteBackupPhotoReminder.h"

#include "CloudAPI/Classes/APIUtil.h"
#include "backup/BackupScreens.h"
#include "platform/device/device.h"
#include "platform/device/local_notification.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/image.h"
#include "platform/ui/application_delegate.h"
#include "storage/EngineUIHooks.h"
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
        const auto& close = EngineUIHooks::installed().dismissConfirmation;
        if (self && self->confirmCtrl_ && close) close(self->confirmCtrl_, false);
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
    const auto& ui = EngineUIHooks::installed();
    if (!confirmCtrl_ && ui.makeConfirmation) {
        EngineUIHooks::Confirmation question;
        question.type = EngineUIHooks::Confirmation::kLargeIconTitles;
        question.cancelTitle = "取消";
        question.confirmTitle = "删除照片";
        question.iconName = "ic_release_space";
        question.title = kTitle;
        question.subTitle = kSubTitle;
        question.onCancel = [] {};
        question.onConfirm = [] { openBackupScreen(BackupScreen::BackupedAssetList); };
        confirmCtrl_ = ui.makeConfirmation(question);
    }
    if (confirmCtrl_ && ui.showConfirmation) ui.showConfirmation(confirmCtrl_);
}
