// The phone's user menu that slides in from the left over the main screen: the signed-in user
// (avatar, name, membership badge, used and total space), the daily sign-in, a now-playing row,
// the entries (my shares, music, messages, settings) and sign-out behind a confirmation. A tap on
// the dimmed area beside the panel reports to the delegate, which closes the menu. It is the
// content controller of the phone main controller's drawer. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CloudAPI/Classes/CAUserInfoTasks.h"
#include "platform/foundation/notification_center.h"
#include "discovery/screens/ActivityMaskViewController.h"
#include "shell/base/MaskLayerInfoViewController.h"
#include "shell/tabs/AvatarRefresh.h"

class CARespUserInfo;
class CARespUserInfoExt;
class IconTitleConfirmViewController;
class RemoteImageView;
class ActivityMaskViewController;
class MessageCenterTips;

namespace platform::ui {
class Button;
class ImageView;
class Label;
class ProgressView;
}  // namespace platform::ui

class LeftMaskViewControllerDelegate {
public:
    virtual ~LeftMaskViewControllerDelegate() = default;
    virtual void didClickMask() = 0;
};

class LeftMaskViewController : public MaskLayerInfoViewController,
                               public CADelegateGetUserInfo,
                               public CADelegateGetUserInfoExt,
                               public ActivityMaskViewDelegate {
public:
    // Sign-in states of changeSignedInState().
    enum SignState : int { SignUnknown = 0, SignFirstLogin = 1, SignNotYet = 2, SignDone = 3 };
    static constexpr const char* kSignNotYetText = "今天签到,可以获得奖品哦~";
    static constexpr const char* kSignDoneText = "今天已完成签到,明天继续领好礼";
    static constexpr double kPanelWidth = 270;
    static constexpr double kNameMaxWidth = 180;

    LeftMaskViewController();
    ~LeftMaskViewController() override;
    static std::shared_ptr<LeftMaskViewController> initLeftMaskView();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void clickShare();
    void clickMusic();
    void clickMsgCenter();
    void clickSetting();
    // "扫一扫": the scanner over the main frame's current screen.
    void clickQrScan();
    void clickActivity();
    void Exit_Click() { showLogoutAlertView(); }
    void signedIn_Click();

    void clickMask() override;
    void showLogoutAlertView();
    void confirmToLogout();
    void checkSignState();
    void changeSignedInState(int state);
    // The gift page, opened signed in only when it is on one of the service's own hosts.
    void showGiftWebView(const std::string& address) override;
    void initUserInfo(const std::shared_ptr<CARespUserInfoExt>& info);
    void setUserInfo(const std::shared_ptr<CARespUserInfo>& info);
    void changePersonRect();
    void updateIcon();
    void getUserInfoExtResponse(CloudAPITask& task, std::shared_ptr<CARespUserInfoExt> userInfoExt,
                                const CloudAPIError& error) override;
    void getUserInfoResponse(CloudAPITask& task, std::shared_ptr<CARespUserInfo> userInfo,
                             const CloudAPIError& error) override;
    void audioItemStateChangedNotification(const platform::Notification& notification);
    void getPlayMusicChangedIndex(const platform::Notification& notification);

    // The badge image for an order amount; empty for none.
    static std::string badgeImageName(std::int64_t orderAmount);
    // The space text: used and capacity in gigabytes, a used amount below 0.01G shown as 0.01G.
    static std::string capacityText(std::int64_t capacity, std::int64_t available);

    std::weak_ptr<LeftMaskViewControllerDelegate> leftMaskViewDelegate;
    std::shared_ptr<RemoteImageView> headImage;
    std::shared_ptr<platform::ui::Label> NameLable, capacityLable, signedInLab, playingMusicNameLabel;
    std::shared_ptr<platform::ui::Label> lblShare, lblMusic, lblMsg, lblActivity, lblQr, lblSetting;
    std::shared_ptr<platform::ui::ImageView> VipImage, msgIcon, signedInPrompt, playingAniIconView;
    std::shared_ptr<platform::ui::ProgressView> progressView;
    std::shared_ptr<platform::ui::Button> exitBtn, signedInBtn;
    std::shared_ptr<platform::ui::View> musicPlayingInfoView;
    std::weak_ptr<platform::ui::View> menuView;
    std::shared_ptr<MessageCenterTips> messageCenterTips;
    std::shared_ptr<IconTitleConfirmViewController> logoutConfirm;
    std::shared_ptr<ActivityMaskViewController> activityMask;
    bool bTranMenuView = false;
    bool bAddNty = false;

    // What the panel shows, for the screen's own checks.
    int signedInState() const { return signState_; }
    const std::string& badgeImage() const { return badgeImage_; }
    std::string signButtonImage() const { return signButtonImage_; }
    const AvatarRefresh& avatar() const { return avatar_; }

private:
    void addNotifications();
    void removeNotifications();
    std::shared_ptr<LeftMaskViewController> self();

    int signState_ = SignUnknown;
    bool askedTips_ = false;
    std::string badgeImage_;
    std::string signButtonImage_;
    AvatarRefresh avatar_;
    std::shared_ptr<platform::NotificationCenter::Token> logoutObserver_;
    std::vector<std::shared_ptr<platform::NotificationCenter::Token>> musicObservers_;
};
