// The phone screen of the sign-in by the mobile network's identity: it trades the operator token
// for a cloud session, fetches the extended user record and shows the recognised identity on a
// button that continues the sign-in. Without a token from the network it hands over to its
// delegate, the session manager. Main thread; the cloud API's replies are moved there.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "CloudAPI/Classes/CAUserInfoTasks.h"
#include "account/QuickLoginViewDelegate.h"
#include "platform/ui/view_controller.h"

class UIColorButton;
class UserManager;
namespace platform::ui {
class ImageView;
class Label;
class View;
}  // namespace platform::ui

class QuickLoginViewController : public platform::ui::ViewController,
                                 public CADelegateGetUserInfoExt {
public:
    // The layout "QuickLoginViewController"; the delegate is held weakly. An empty token: the
    // network identity is asked for one when the view loads.
    static std::shared_ptr<QuickLoginViewController> initQuickLoginView(std::weak_ptr<QuickLoginViewDelegate> delegate,
                                                                        std::string token);

    // Makes the session manager present this screen. Runs when this file is linked in; the
    // program calls it at start-up so that the linker keeps it.
    static void install();

    std::weak_ptr<QuickLoginViewDelegate> delegate;
    std::string quickLoginToken;
    bool bClickSwitchAccount = false;

    // Outlets of the layout.
    std::shared_ptr<UIColorButton> quickLoginBtn;
    std::shared_ptr<platform::ui::Label> promptLab;
    std::shared_ptr<platform::ui::ImageView> LoginImage;
    std::shared_ptr<platform::ui::View> contentView;

    // Takes the token the session manager holds (when the delegate is one and holds one), then
    // starts at checking: the network identity without a token, the session exchange with one.
    void viewDidLoad() override;
    // Checking: the button hidden, "帐号安全检测中...", the animation running.
    void viewWillAppear(bool animated) override;

    void checkQuickLogin();
    void quickLogin();
    void getUserInfoExtResponse(CloudAPITask& task, std::shared_ptr<CARespUserInfoExt> userInfoExt,
                                const CloudAPIError& error) override;
    // "登录身份：<name>" from the extended user record; none without a record.
    std::optional<std::string> getCurUserName() const;
    void initLoginImageAnimating();

    // Actions of the layout.
    void quickLogin_Click();
    void switchAccount_Click();

    bool shouldAutorotate() const override { return true; }
    unsigned supportedInterfaceOrientations() const override;

private:
    QuickLoginViewController();
    // The delegate when it is a session manager, else the shared one.
    std::shared_ptr<UserManager> sessionManager() const;
    void showIdentity();
};
