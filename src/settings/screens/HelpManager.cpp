#include "settings/screens/HelpManager.h"

#include "CmnLib/UIUtil.h"
#include "platform/device/device.h"
#include "platform/device/local_notification.h"
#include "platform/foundation/bundle.h"
#include "platform/foundation/date.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/application_delegate.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/view_controller.h"
#include "settings/screens/HelpViewController.h"
#include "settings/screens/UserGuidanceManager.h"
#include "shell/base/CustomBarNavationController.h"
#include "storage/Util.h"

// --- The reminder.

HelpChecker::~HelpChecker() {
    if (notifyTimer_) notifyTimer_->invalidate();
}

void HelpChecker::startHelpCheck() {
    if (backgroundToken_) return;
    backgroundToken_ = platform::NotificationCenter::defaultCenter().observe(
        platform::ui::kApplicationDidEnterBackgroundNotification, nullptr,
        [this](const platform::Notification&) { handleDidEnterBackground(); });
}

void HelpChecker::stopObserving() {
    if (backgroundToken_) platform::NotificationCenter::defaultCenter().remove(backgroundToken_);
    backgroundToken_.reset();
}

void HelpChecker::handleDidEnterBackground() {
    if (notifyTimer_) notifyTimer_->invalidate();
    notifyTimer_ = platform::RunLoop::main().postDelayed(kDelay, [this] { showHelpNotify(); });
}

void HelpChecker::showHelpNotify() {
    auto& defaults = platform::UserDefaults::standard();
    if (platform::ui::ApplicationLoop::instance().state() == platform::ui::ApplicationState::Active) return;
    if (!defaults.objectForKey(kLastHelpNotifyDateKey).isNull()) return;
    if (localNty_) platform::LocalNotificationCenter::cancelLocalNotification(localNty_);
    defaults.setObject(platform::Value(platform::currentDate()), kLastHelpNotifyDateKey);
    auto notification = std::make_shared<platform::LocalNotification>();
    // Once, without a repeat interval: the reminder is not worth a daily notice that never ends.
    notification->repeatInterval = platform::LocalNotification::Repeat::None;
    notification->alertBody = kAlertBody;
    notification->alertAction = "新手指引";
    notification->soundName = platform::UILocalNotificationDefaultSoundName;
    notification->userInfo.set("LocalNotificationAction", platform::Value(std::int64_t{3}));
    localNty_ = notification;
    platform::LocalNotificationCenter::scheduleLocalNotification(notification);
    stopObserving();
}

// --- The manager.

HelpManager& HelpManager::instance() {
    static auto* const manager = new std::shared_ptr<HelpManager>(std::make_shared<HelpManager>());   // never destroyed
    return **manager;
}

HelpManager::HelpManager() : helpChecker_(std::make_unique<HelpChecker>()) {}

void HelpManager::startHelpCheck() { helpChecker_->startHelpCheck(); }

void HelpManager::showHelpViewWithVersionCheck(bool versionCheck, const std::shared_ptr<platform::ui::View>& snapshot) {
    bNty_ = versionCheck;
    if (platform::Device::isTablet()) {
        HelpViewFinish(snapshot);
        return;
    }
    if (isHelpActive_) return;
    isHelpActive_ = true;
    bNty_ = versionCheck;
    if (versionCheck) {
        auto& defaults = platform::UserDefaults::standard();
        const bool mustShow = platform::Bundle::main().objectForInfoDictionaryKey(kHelpViewMustShowKey).toBool(false);
        if (!mustShow && !defaults.objectForKey(kHelpAppVerKey).isNull()) {
            HelpViewFinish(snapshot);
            return;
        }
        defaults.setObject(platform::Value(Util::getAppVersion()), kHelpAppVerKey);
    }
    const auto root = Util::rootViewController();
    if (!root) {
        HelpViewFinish(snapshot);
        return;
    }
    if (!helpViewCtrl_) {
        helpViewCtrl_ = HelpViewController::initWithDelegate(shared_from_this());
        helpViewCtrl_->setModalPresentationStyle(platform::ui::ModalPresentationStyle::FullScreen);
        navCtrl_ = CustomBarNavationController::load(nullptr);
        if (navCtrl_) navCtrl_->setViewControllers({helpViewCtrl_}, false);
    }
    if (!navCtrl_) {
        HelpViewFinish(snapshot);
        return;
    }
    helpViewCtrl_->bAppearAnimated = !versionCheck;
    std::shared_ptr<platform::ui::ImageView> backdrop;
    if (!snapshot && root->view()) {
        const auto bounds = root->view()->bounds();
        backdrop = std::make_shared<platform::ui::ImageView>(
            UIUtil::imageWithColor(platform::Color::rgb(248, 248, 248), bounds.size));
        backdrop->setFrame(bounds);
        root->view()->addSubview(backdrop);
    }
    root->presentViewController(navCtrl_, false, [backdrop, snapshot] {
        if (backdrop) backdrop->removeFromSuperview();
        if (snapshot) snapshot->removeFromSuperview();
    });
}

void HelpManager::HelpViewFinish(const std::shared_ptr<platform::ui::View>& snapshot) {
    isHelpActive_ = false;
    if (!bNty_) return;
    bNty_ = false;
    std::shared_ptr<platform::ui::View> latest = snapshot;
    if (helpViewCtrl_ && helpViewCtrl_->snapShot) latest = helpViewCtrl_->snapShot;
    postGuidanceFinish(0, latest);
}
