// The guide pages of the first-run chain: shown once per installation on phones (at every launch
// when the bundle switch "HelpView_must_show" is on; never on tablets), again on request from the
// settings screen. At launch their end posts the chain's next step 0 (the service terms). The
// help checker schedules, the first time the application goes to the background, one reminder
// that points the user to the guide, and never again. Main thread.
#pragma once

#include <memory>

#include "platform/ui/image_view.h"

#include "platform/foundation/notification_center.h"

namespace platform {
struct LocalNotification;
class Timer;
}  // namespace platform
namespace platform::ui {
class NavigationController;
class View;
}  // namespace platform::ui
class HelpViewController;

inline constexpr const char* kHelpAppVerKey = "helpAppVer";
inline constexpr const char* kHelpViewMustShowKey = "HelpView_must_show";
inline constexpr const char* kLastHelpNotifyDateKey = "LastHelpNotifyDateKey";

class HelpViewDelegate {
public:
    virtual ~HelpViewDelegate() = default;
    virtual void HelpViewFinish(const std::shared_ptr<platform::ui::View>& snapshot) = 0;
};

class HelpChecker {
public:
    static constexpr double kDelay = 5;
    static constexpr const char* kAlertBody =
        "【你有系统提醒未读取】新手速成攻略，3亿用户推荐\n隐藏菜单？看看这些你不知道的功能！";

    ~HelpChecker();
    // Observes the did-enter-background notification.
    void startHelpCheck();
    void handleDidEnterBackground();
    void showHelpNotify();
    const std::shared_ptr<platform::LocalNotification>& localNty() const { return localNty_; }

private:
    void stopObserving();

    std::shared_ptr<platform::LocalNotification> localNty_;
    std::shared_ptr<platform::NotificationCenter::Token> backgroundToken_;
    std::shared_ptr<platform::Timer> notifyTimer_;
};

class HelpManager : public HelpViewDelegate, public std::enable_shared_from_this<HelpManager> {
public:
    // The app's, made at its first use in the launch; a manager is held by a shared pointer.
    static HelpManager& instance();
    HelpManager();

    // The settings screen shows no help button.
    static bool isHelpEnabled() { return false; }
    void startHelpCheck();
    // YES at launch (the version check, the end announced), NO from the settings screen.
    void showHelpViewWithVersionCheck(bool versionCheck, const std::shared_ptr<platform::ui::View>& snapshot);
    bool isHelpActive() const { return isHelpActive_; }
    void setIsHelpActive(bool active) { isHelpActive_ = active; }
    void HelpViewFinish(const std::shared_ptr<platform::ui::View>& snapshot) override;

    const std::shared_ptr<HelpViewController>& helpViewCtrl() const { return helpViewCtrl_; }
    HelpChecker& helpChecker() { return *helpChecker_; }

private:

    bool isHelpActive_ = false;
    bool bNty_ = false;
    std::shared_ptr<HelpViewController> helpViewCtrl_;
    std::shared_ptr<platform::ui::NavigationController> navCtrl_;
    std::unique_ptr<HelpChecker> helpChecker_;
};
