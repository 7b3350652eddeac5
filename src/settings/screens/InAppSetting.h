// The one controller object behind the settings screen: it makes the screen, pushes it on a phone
// (transition 4 on the frame's animated navigation) or shows it as a custom modal on a tablet, and
// serves it as table, screen and navigation delegate. Its button rows (tags 1 to 17 by row key)
// clear the cache, sign out, bind the safe mobile or the microblog, open the feedback, about,
// transfer, sort, account-security, referral and space-card screens, the review page, the version
// check and the web site. On every appearance it fills the user rows (account, space figures,
// avatar) from the user records. clearAppData() clears the user's cached files and downloads for
// sign-out. Main thread, but for the cloud answers, which arrive on the API threads.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CloudAPI/Classes/CAMicroblogTasks.h"
#include "CloudAPI/Classes/CAUserInfoTasks.h"
#include "discovery/web/CustomWebViewController.h"
#include "platform/foundation/object.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/navigation_controller.h"
#include "security/screens/SecurityModifyViewController.h"
#include "settings/screens/CloudSettingsViewController.h"

namespace platform {
class Timer;
}
namespace platform::ui {
class Button;
class Label;
}
class CloudWaitProgress;
class IconTitleConfirmViewController;
class SettingWeiboBindCell;
class ShowMyInfoCell;
class CARespUserInfo;
class CARespUserInfoExt;

// The prompts of the app shell that two button rows reach (the review page, the version check by
// hand); the shell installs them at launch.
struct SettingPrompts {
    std::function<void()> goToScrore;
    std::function<void()> handUpgradeAlert;
};

class InAppSetting : public platform::Object,
                     public SettingTableDelegate,
                     public CloudSettingsViewDelegate,
                     public platform::ui::NavigationControllerDelegate,
                     public platform::ui::AlertViewDelegate,
                     public CADelegateGetUserInfo,
                     public CADelegateGetUserInfoExt,
                     public CADelegateCheckMicroblogBind,
                     public CADelegateListMicroblogBind,
                     public CADelegateUnbindMicroblog,
                     public SecurityModifyViewDelegate,
                     public CustomWebViewDelegate,
                     public std::enable_shared_from_this<InAppSetting> {
public:
    static constexpr const char* kClassName = "InAppSetting";
    static constexpr const char* kFeedbackTitle = "意见反馈";
    static constexpr const char* kCacheCleared = "成功清除缓存";
    static constexpr const char* kWebSitePath = "main.action?menu=true";
    static constexpr double kHeaderHeight = 48;
    static constexpr std::int64_t kHeaderLabelTag = 1001;

    // The app's, made at its first use; a setting is held by a shared pointer.
    static InAppSetting& instance();
    InAppSetting() = default;
    // Stops the clearing's pending steps.
    ~InAppSetting() override;
    static void setPrompts(SettingPrompts prompts);
    static SettingPrompts prompts();

    bool isSettingActive() const { return isSettingActive_; }
    bool isPopup() const { return isPopup_; }
    std::int64_t nTag() const { return nTag_; }
    std::int64_t nState() const { return nState_; }

    // Made on first use, then kept.
    std::shared_ptr<CloudSettingsViewController> appSettingsViewController();
    // Once until the user leaves the screen; on an animated navigation with transition 4.
    void pushSettingToNavigationController(const std::shared_ptr<platform::ui::NavigationController>& navigation,
                                           bool animated);
    // The screen in a "CustomBarNavationController" navigation presented from the root screen.
    void popupSetting(bool animated);
    // Tablets: the screen in a "CustomBarNavationController" navigation, as a custom modal.
    void popoverSetting(bool animated);
    void cancelPopup(bool animated);
    void click_cancel() { cancelPopup(true); }
    void click_help() { showHelp(); }

    void clearAppData();
    // The caches: released downloads, cached pages, cached files, image tiles, the image cache.
    void clearCache();
    void showHelp();

    // The action of a button row's tag; a tag outside 1 to 17 does nothing. Runs through the
    // interceptors under "InAppSetting::click_cellBtn".
    void click_cellBtn(platform::ui::Button& button);
    // The tag of a button row's key; none for another key.
    static std::optional<std::int64_t> tagForKey(const std::string& key);

    // Alerts: 1 clear cache, 2 sign out, 3 and 4 unbind the microblog; index 1 confirms.
    void alertViewDidDismissWithButtonIndex(platform::ui::AlertView& alert, std::int64_t buttonIndex) override;

    // Microblog binding.
    void setBlogState(std::int64_t state);
    void bindMicroblog();
    void unbindMicroblog();
    void weiboBindRelease();
    void showBingMicroblogView();
    void checkMicroblogBindResponse(CloudAPITask& task, const CloudAPIError& error) override;
    void listMicroblogBindResponse(CloudAPITask& task, const std::optional<CAMicroblogBindList>& list,
                                   const CloudAPIError& error) override;
    void unbindMicroblogResponse(CloudAPITask& task, const CloudAPIError& error) override;

    // User rows.
    void getUserInfoResponse(CloudAPITask& task, std::shared_ptr<CARespUserInfo> userInfo,
                             const CloudAPIError& error) override;
    void getUserInfoExtResponse(CloudAPITask& task, std::shared_ptr<CARespUserInfoExt> userInfoExt,
                                const CloudAPIError& error) override;
    void setUserInfo(const std::shared_ptr<CARespUserInfo>& userInfo);
    void setUserInfoExtOnMain(const std::shared_ptr<CARespUserInfoExt>& userInfoExt);
    std::shared_ptr<platform::ui::View> headerViewForKey(const std::string& key);

    // Table delegate.
    void settingsViewControllerDidEnd(SettingTableViewController&) override {}
    std::optional<double> tableViewHeightForHeaderForKey(platform::ui::TableView&, const std::string& key) override;
    std::shared_ptr<platform::ui::View> tableViewViewForHeaderForKey(platform::ui::TableView&,
                                                                    const std::string& key) override;
    std::optional<double> tableViewHeightForSpecifier(platform::ui::TableView&, SettingSpecifier& specifier) override;
    bool implementsCellForSpecifier() const override { return true; }
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForSpecifier(platform::ui::TableView& tableView,
                                                                           SettingSpecifier& specifier) override;
    std::shared_ptr<platform::ui::TableViewCell> tableViewCustomCellForSpecifier(platform::ui::TableView& tableView,
                                                                                 SettingSpecifier& specifier) override;

    // Settings-screen delegate.
    void cloudSettingsViewWillAppear(bool animated) override;
    void cloudSettingsViewDidSelectTableView(platform::ui::TableView& tableView,
                                             const platform::ui::IndexPath& indexPath) override;

    // Navigation delegate: leaving for a screen that is not a settings table ends "active".
    void navigationControllerWillShowViewController(platform::ui::NavigationController&,
                                                   platform::ui::ViewController& controller, bool) override;

    void SecurityModifyViewReturn(bool) override {}

    // The feedback page's back address closes the page and is not loaded.
    std::optional<bool> handleCustomURI(const std::string& url) override;

    const std::shared_ptr<SecurityModifyViewController>& securityModifyViewController() const {
        return securityModifyViewController_;
    }
    const std::shared_ptr<ShowMyInfoCell>& userInfoCell() const { return userInfoCell_; }
    const std::shared_ptr<SettingWeiboBindCell>& blogCell() const { return blogCell_; }

private:

    void showClearCacheAlertView();
    void clearCacheConfirmed();
    void showWaitProgress(const std::optional<std::string>& message);
    void hideWaitProgress();
    void showFeedback();
    void signOut();
    void setRowText(const std::string& key, const std::string& text);
    static void showStateToast(const std::string& text);
    static void showOKToast(const std::string& text);
    static void showFailToast(const std::string& text);
    std::shared_ptr<platform::ui::NavigationController> settingsNavigation();

    bool isSettingActive_ = false;
    bool isPopup_ = false;
    std::int64_t nTag_ = 0;
    std::int64_t nState_ = 0;
    // The bind checks sent on appearance whose answers have not come yet (main thread).
    std::vector<std::shared_ptr<CloudAPITask>> blogStateChecks_;
    std::shared_ptr<CloudSettingsViewController> appSettingsViewController_;
    std::shared_ptr<SecurityModifyViewController> securityModifyViewController_;
    std::map<std::string, std::shared_ptr<platform::ui::View>> headerViews_;
    std::shared_ptr<SettingWeiboBindCell> blogCell_;
    std::shared_ptr<ShowMyInfoCell> userInfoCell_;
    std::shared_ptr<CloudWaitProgress> waitProgress_;
    std::shared_ptr<IconTitleConfirmViewController> clearCacheConfirmView_;
    std::vector<std::shared_ptr<platform::Timer>> clearTimers_;
};
