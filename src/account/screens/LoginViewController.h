// The login screen: an operator account name and a password, handed to the session manager, which
// signs in and announces the user; the screen waits under the kit's loading view and closes itself
// 1.0 s after the announcement. It opens registration and password recovery, slides its form out
// of the keyboard's way, and keeps no password of its own. Its controls come from the layouts
// "LoginViewController" (phones) and "LoginViewController_iPad" (tablets); made without a layout it
// shows the cloud service's web sign-in page instead. The session manager makes it once and
// presents it whenever the user must sign in. Main thread.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "CloudAPI/Classes/CAUserInfoTasks.h"
#include "CloudAPI/Classes/TobraLoginWebView.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/text_field.h"
#include "platform/ui/view_controller.h"

class CARespUserInfo;
class UIColorButton;
class UserManager;
struct KestoLayoutConstraint;
namespace platform::ui {
class Button;
class GestureRecognizer;
class ImageView;
class LongPressGestureRecognizer;
class NavigationController;
}  // namespace platform::ui

class LoginViewControllerDelegate {
public:
    virtual ~LoginViewControllerDelegate() = default;
    virtual void loginSuccess(const std::shared_ptr<CARespUserInfo>& userInfo) = 0;
};

class LoginViewController : public platform::ui::ViewController,
                            public CADelegateTobraLogin,
                            public CADelegateGetUserInfo,
                            public platform::ui::ProgressHUDDelegate,
                            public platform::ui::TextFieldDelegate,
                            public platform::ui::AlertViewDelegate {
public:
    static constexpr const char* kUnreadableSignInText = "保存的登录信息无法读取，请重新登录";
    static constexpr const char* kPhoneNibName = "LoginViewController";
    static constexpr const char* kTabletNibName = "LoginViewController_iPad";
    static constexpr double kCloseDelay = 1.0;       // from the sign-in announcement to the close
    static constexpr double kSlideDuration = 0.3;    // the form's and the logo's moves

    // Makes this the session manager's login screen (the manager sits below the screens).
    static void install();

    // `nibName` empty: web sign-in mode. `manager`: the session manager that signs in (none: the
    // process's).
    explicit LoginViewController(std::string nibName, std::weak_ptr<UserManager> manager = {});
    ~LoginViewController() override;

    // Held weakly; optional.
    void setDelegate(const std::shared_ptr<LoginViewControllerDelegate>& delegate) { delegate_ = delegate; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;
    unsigned supportedInterfaceOrientations() const override;

    // Actions.
    void click_Login();
    void click_register();
    void getPassword();
    virtual void MessageLogin_Click() {}
    void pwdChanged();
    void btnClickEvent();
    void handleLongPress(platform::ui::GestureRecognizer& recognizer);

    void showWaitProgress();
    void hideWaitProgress();
    bool checkLegalUserName(const std::string& name) const { return true; }
    // Main thread: the outcome of a sign-in announcement.
    void processOnMainThread(const std::shared_ptr<CARespUserInfo>& userInfo);
    void dissmiss();
    void boardWillShow();
    void boardWillHide();
    double getViewHeight() const;
    // Sets the logo constraints for the keyboard hidden (yes) or shown, on the main queue.
    void updateLayout(bool keyboardHidden);
    void ShowHidelogoIconAnimation(bool show);
    void ShowLogingAnimation(bool down);
    // The address in the shared navigation layout around an in-app web page.
    void openURLByWebBrowser(const std::string& url);
    void dismissSquare();
    std::optional<std::string> getShowWebUrl(const std::optional<std::string>& url) const;
    // The client's app key of the device kind, from the bundle's settings.
    static std::string appKey();

    // TextFieldDelegate
    bool textFieldShouldReturn(platform::ui::TextField& field) override;
    // CADelegateTobraLogin
    void tobraLoginResponse(TobraLoginWebView& view, std::shared_ptr<CARespUserInfo> userInfo,
                            const CloudAPIError& error) override;
    // CADelegateGetUserInfo: handed to the session manager.
    void getUserInfoResponse(CloudAPITask& task, std::shared_ptr<CARespUserInfo> userInfo,
                             const CloudAPIError& error) override;
    // ProgressHUDDelegate
    void hudWasHidden(platform::ui::ProgressHUD& hud) override;
    // AlertViewDelegate: buttons 1 and 2 open the registration pages of the bundle settings.
    void alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, std::int64_t buttonIndex) override;

    bool isBoardWillShow() const { return isBoardWillShow_; }
    bool bAppear() const { return bAppear_; }
    const std::shared_ptr<TobraLoginWebView>& tobraLoginView() const { return tobraLoginView_; }
    const std::shared_ptr<platform::ui::LongPressGestureRecognizer>& maskShortPressGesture() const {
        return maskShortPressGesture_;
    }

    // Outlets of the layouts.
    std::shared_ptr<platform::ui::TextField> text_UserName, text_Password;
    std::shared_ptr<UIColorButton> login_Button, register_Button;
    std::shared_ptr<platform::ui::Button> getPWord, msgLongBtn, button_AutoLogin;
    std::shared_ptr<platform::ui::View> logingView, maskView, logobgView, logoView, loginView, lineView;
    std::shared_ptr<platform::ui::ImageView> logoIcon;
    std::shared_ptr<KestoLayoutConstraint> logoLayout, cloudLayout, logoIconLayout;
    std::shared_ptr<platform::ui::ProgressHUD> progressHUD;

protected:
    std::shared_ptr<UserManager> manager() const;
    // The phone look of the login button: one-colour backgrounds of its size (orange, darker
    // orange, light grey when disabled), white titles (grey when disabled), rounded corners.
    void styleLoginButton(double cornerRadius);
    // The navigation layout around `screen`, presented over the screens on top.
    std::shared_ptr<platform::ui::NavigationController> presentInNavigation(
        const std::shared_ptr<platform::ui::ViewController>& screen);
    std::shared_ptr<LoginViewController> selfRef() {
        return std::static_pointer_cast<LoginViewController>(shared_from_this());
    }

private:
    // The logo that hides while the keyboard shows: the tablet's background, the phone's icon.
    std::shared_ptr<platform::ui::View> logoTarget() const;
    void moveForm(double dy);
    void showAlert(const std::string& message, const std::shared_ptr<platform::ui::TextField>& focus);

    std::weak_ptr<UserManager> manager_;
    std::weak_ptr<LoginViewControllerDelegate> delegate_;
    std::shared_ptr<platform::ui::LongPressGestureRecognizer> maskShortPressGesture_;
    std::shared_ptr<TobraLoginWebView> tobraLoginView_;
    std::weak_ptr<platform::ui::NavigationController> webNavigation_;   // of openURLByWebBrowser
    std::vector<std::shared_ptr<platform::NotificationCenter::Token>> observers_;
    bool isBoardWillShow_ = false;
    bool bAppear_ = false;
};
