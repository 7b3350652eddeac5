// The application's settings screen: the "Root" settings table styled for the app, its title (a
// "返回" button over a tablet's modal), the mail-notice switch, and the referral flow: when the
// server says the user has no referrer yet the invitation-code row is offered; the code panel
// claims the referral space and the result shows as a toast or the success panel. Main thread.
#pragma once

#include <functional>
#include <memory>

#include "platform/foundation/notification_center.h"
#include "settings/screens/SettingTableViewController_iOS7.h"

namespace platform::ui {
class ActivityIndicatorView;
class Label;
}  // namespace platform::ui
class RecommendCommit;
class RecommendInput;
class RecommendManager;
class CloudSettingsViewController;

inline constexpr const char* kSettingToggleSwitchSpecifier = "kSettingToggleSwitchSpecifier";

class CloudSettingsViewDelegate {
public:
    virtual ~CloudSettingsViewDelegate() = default;
    virtual void cloudSettingsViewWillAppear(bool /*animated*/) {}
    virtual void cloudSettingsViewDidSelectTableView(platform::ui::TableView& /*tableView*/,
                                                     const platform::ui::IndexPath& /*indexPath*/) {}
};

class CloudSettingsViewController : public SettingTableViewController_iOS7 {
public:
    static constexpr const char* kTitle = "设置";
    static constexpr const char* kInvitePrompt = "输入推荐信息中附带的邀请码\n推荐人与您都将获赠500M空间";
    static constexpr const char* kSuccessTitle = "推荐人与您已成功获赠500M空间";
    static constexpr double kToastSeconds = 2;
    static constexpr platform::Size kPopoverSize{450, 400};

    // initWithDelegate: the table of "SettingTableView", credits and done button on.
    explicit CloudSettingsViewController(std::shared_ptr<CloudSettingsViewDelegate> delegate);
    ~CloudSettingsViewController() override;

    void viewDidUnload();
    void viewWillAppear(bool animated) override;

    std::shared_ptr<platform::ui::Label> getTitleView() const;
    void navBackPoppverViewController();

    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& tableView,
                                          const platform::ui::IndexPath& indexPath) override;
    // Only the mail-notice switch stores anything: its state and the time of the change.
    void toggledValue(SettingSwitch& toggle) override;

    // Opens the QR-code scanner over this screen.
    void qrCodeAction();
    // What opens the scanner (the QR scanning's OpenQrCodeScanner:); none until it is installed.
    using QrCodeScannerOpener = std::function<void(platform::ui::ViewController& presenter)>;
    static void setQrCodeScannerOpener(QrCodeScannerOpener opener);

    void inputRecommender();
    void recommendConfirmAction();
    void cancelAction();
    void confirmAction();
    void hasRecomenderNotification(const platform::Notification& notification);
    void getSpaceNotification(const platform::Notification& notification);

    const std::shared_ptr<CloudSettingsViewDelegate>& settingDelegate() const { return settingDelegate_; }
    bool canShowInviteScoreBtn() const { return canShowInviteScoreBtn_; }
    void setCanShowInviteScoreBtn(bool can) { canShowInviteScoreBtn_ = can; }
    const std::shared_ptr<RecommendInput>& inputView() const { return inputView_; }
    const std::shared_ptr<RecommendCommit>& confirmView() const { return confirmView_; }
    const std::shared_ptr<RecommendManager>& recommendMgr() const { return recommendMgr_; }
    void setRecommendMgr(std::shared_ptr<RecommendManager> manager) { recommendMgr_ = std::move(manager); }
    const std::shared_ptr<platform::ui::ActivityIndicatorView>& indicatorView() const { return indicatorView_; }

private:
    std::shared_ptr<platform::ui::View> panelHost() const;
    void stopObservingReferrals();

    std::shared_ptr<CloudSettingsViewDelegate> settingDelegate_;
    bool canShowInviteScoreBtn_ = false;
    std::shared_ptr<RecommendInput> inputView_;
    std::shared_ptr<RecommendCommit> confirmView_;
    std::shared_ptr<RecommendManager> recommendMgr_;
    std::shared_ptr<platform::ui::ActivityIndicatorView> indicatorView_;
    std::shared_ptr<platform::NotificationCenter::Token> hasRecommenderToken_, getSpaceToken_;
};
